#include "main/web/link_harvester.h"

#include "common/textfile.h"
#include "main/browser/file_list_window.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "main/web/page_fetch.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace quillon {
namespace {

constexpr int kReadRetries = 20; // 100 ms apart

const QString kAllFiles = QStringLiteral("(すべてのファイル)");

CategoryPatterns everything() {
    return {QStringLiteral("*"), QString(), QString(), QString(), QString()};
}

bool isLocalPath(const QString& address) {
    return address.startsWith(u'/');
}

} // namespace

LinkHarvester::LinkHarvester(FileListWindow& window, const Settings& settings,
                             const AppPaths& paths, Services services, PageFetcher& fetcher,
                             QObject* parent)
    : QObject(parent), w_(window), settings_(settings), paths_(paths), services_(services),
      fetcher_(fetcher) {
    // The box shows its items, and "分割ファイル" while a range is expanded; only a pick of
    // an item by the user harvests again.
    w_.Combo4->setEditable(true);
    w_.Combo4->lineEdit()->setReadOnly(true);
    w_.Combo4->addItems(categoryItems());
    w_.Combo4->setEditText(kAllFiles);
    connect(w_.Combo4, &QComboBox::activated, this,
            [this](int index) { categoryChanged(w_.Combo4->itemText(index)); });
    connect(w_.Command10, &QPushButton::clicked, this, &LinkHarvester::leaveLinkView);
}

HarvestRules LinkHarvester::rules() const {
    HarvestRules r;
    r.bareAddresses = settings_.LinkOpen1 == 1;
    r.hrefPass = settings_.LinkOpen2 == 1;
    r.srcPass = settings_.LinkOpen3 == 1;
    r.expandRanges = settings_.LinkOpen4 == 1;
    r.dropRedirect2 = settings_.LinkOpen5 == 1;
    r.redirectHost1 = settings_.LinkRedirectHost1;
    r.redirectHost2 = settings_.LinkRedirectHost2;
    r.pageAddress = w_.Text4->text();
    return r;
}

void LinkHarvester::setHarvestControlsEnabled(bool enabled) {
    for (QWidget* c :
         std::initializer_list<QWidget*>{w_.Combo4, w_.Text4, w_.Command8, w_.Command9,
                                         w_.Command10, w_.Option1, w_.Option2, w_.Option3})
        c->setEnabled(enabled);
}

void LinkHarvester::showLinkViewControls(const QString& page) {
    for (QWidget* c : std::initializer_list<QWidget*>{w_.Option1, w_.Option2, w_.Option3, w_.Text2,
                                                      w_.Command8, w_.Command9})
        c->hide();
    if (hooks.setHarvestMenuVisible)
        hooks.setHarvestMenuVisible(false);
    // Positions in twips; the window's layout arranges the rest.
    w_.Command10->move(w_.toPixels(100), w_.toPixels(100));
    w_.Command10->show();
    w_.Text4->move(w_.toPixels(50), w_.toPixels(800));
    w_.Text4->setText(page);
    w_.Text4->show();
    w_.Combo4->move(w_.toPixels(100), w_.toPixels(2100));
    w_.layoutControls();
    w_.Combo4->show();
}

void LinkHarvester::openLinkView(const QString& page) {
    showLinkViewControls(page);
    w_.Combo4->setEnabled(true);
    w_.Combo4->setEditText(kAllFiles);
    if (!linkViewFlag && hooks.saveWebList)
        hooks.saveWebList();
    linkViewFlag = true;
}

void LinkHarvester::enterLinkView(bool split) {
    QString address = oneShotAddress;
    oneShotAddress.clear();
    if (address.isEmpty() && rightClickedRow >= 0 && rightClickedRow < w_.List2->count())
        address = w_.List2->item(rightClickedRow)->text();
    if (address.isEmpty())
        return;
    showLinkViewControls(address);
    if (!linkViewFlag && hooks.saveWebList)
        hooks.saveWebList();
    linkViewFlag = true;
    if (split) {
        w_.repaint();
        w_.clearLists();
        w_.Combo4->setEnabled(false);
        w_.Combo4->setEditText(QStringLiteral("分割ファイル"));
        mergeIntoLists(expandNumberedRange(address));
    } else {
        w_.Combo4->setEnabled(true);
        w_.Combo4->setEditText(kAllFiles);
        harvestPage(everything(), address);
    }
    if (settings_.WebJpgFileCheck == 1 && hooks.writeCachePages)
        hooks.writeCachePages();
    FileListWindow::setHorizontalExtent(w_.List1);
}

void LinkHarvester::leaveLinkView() {
    for (QWidget* c : std::initializer_list<QWidget*>{w_.Combo4, w_.Command10, w_.Text4})
        c->hide();
    for (QWidget* c : std::initializer_list<QWidget*>{w_.Option1, w_.Option2, w_.Option3, w_.Text2,
                                                      w_.Command8, w_.Command9})
        c->show();
    if (hooks.setHarvestMenuVisible)
        hooks.setHarvestMenuVisible(true);
    if (hooks.closePreReading)
        hooks.closePreReading();
    w_.clearLists();
    if (hooks.loadWebList)
        hooks.loadWebList();
    w_.Timer2->stop();
    fetcher_.closeDownloader();
    linkViewFlag = false;
}

void LinkHarvester::harvestPage(const CategoryPatterns& patterns, const QString& address) {
    Clock* clock = services_.clock;
    setHarvestControlsEnabled(false);
    w_.clearLists();
    w_.repaint();
    const QString page = paths_.resultFilePath();
    const auto finish = [&] {
        fetcher_.closeDownloader();
        setHarvestControlsEnabled(true);
    };

    const auto sayTooLarge = [&] {
        if (services_.dialogs)
            services_.dialogs->message(
                QStringLiteral("ページが大きすぎるため、リンクを取得できません（%1 MB まで）。")
                    .arg(textfile::kMaxReadBytes >> 20),
                QStringLiteral("Quillon"), MsgButtons::Ok, MsgIcon::None, &w_);
        finish();
    };

    bool failed = false;
    if (isLocalPath(address)) {
        const QFileInfo local(address);
        // A file too large to read is not copied first; a pipe or a device is never copied
        // (the copy would wait on it for good).
        if (local.isFile() && local.size() > textfile::kMaxReadBytes) {
            sayTooLarge();
            return;
        }
        // The page file itself needs no copy (and removing it first would lose it).
        if (!local.isFile() || local.canonicalFilePath() != QFileInfo(page).canonicalFilePath()) {
            QFile::remove(page);
            failed = !local.isFile() || !QFile::copy(address, page);
        }
    } else {
        failed = fetcher_.pageFetch(address, page);
    }
    if (failed && services_.dialogs)
        services_.dialogs->message(QStringLiteral("ファイルを読み込めませんでした。"),
                                   QStringLiteral("Quillon"), MsgButtons::Ok, MsgIcon::None, &w_);
    fetcher_.setPhase(PageFetcher::LinkHarvest);
    fetcher_.startProgress();
    // A page that never arrived (or a file that could not be copied) lists nothing.
    if (!QFileInfo::exists(page)) {
        finish();
        return;
    }
    // A page still being written may not be readable yet; one too large never will be.
    const auto mayComeRight = [](textfile::ReadStatus s) {
        return s == textfile::ReadStatus::Missing || s == textfile::ReadStatus::Unreadable;
    };
    QByteArray bytes;
    textfile::ReadStatus status = textfile::readBytes(page, &bytes);
    for (int i = 0; mayComeRight(status) && i < kReadRetries && clock; ++i) {
        clock->waitWithEvents(100);
        status = textfile::readBytes(page, &bytes);
    }
    if (status == textfile::ReadStatus::TooLarge) {
        sayTooLarge();
        return;
    }
    const QString text = joinPageLines(decodePage(bytes));

    QString base = baseAddressOf(address);
    if (isLocalPath(address)) {
        const QString example = QStringLiteral("(例:") + exampleAddress() + u')';
        const QString answer =
            services_.dialogs
                ? services_.dialogs->input(QStringLiteral("ハードディスク上のhtmのリンク列挙は元の"
                                                          "アドレスを入力する必要があります。") +
                                               example,
                                           QStringLiteral("アドレス入力"),
                                           QStringLiteral("http://"), &w_)
                : QString();
        if (answer.isEmpty()) {
            finish();
            return;
        }
        if (isLocalPath(answer)) {
            services_.dialogs->message(
                QStringLiteral("ハードディスク上のファイルは指定出来ません｡ ") + example,
                QStringLiteral("Quillon"), MsgButtons::Ok, MsgIcon::None, &w_);
            finish();
            return;
        }
        base = answer;
    }

    w_.List1->hide();
    w_.List1->setUpdatesEnabled(false);
    const QStringList links = harvestText(text, base, patterns, rules(), [clock] {
        if (clock)
            clock->processEvents();
    });
    fillLists(links);
    w_.List1->setUpdatesEnabled(true);
    w_.List1->show();
    finish();
}

void LinkHarvester::categoryChanged(const QString& item) {
    w_.Timer2->stop();
    fetcher_.closeDownloader();
    CategoryPatterns patterns;
    if (!categoryPatterns(item, &patterns))
        return;
    harvestPage(patterns, w_.Text4->text());
    FileListWindow::setHorizontalExtent(w_.List1);
}

bool LinkHarvester::expandIntoLists(const QString& text) {
    if (!isNumberedRange(text))
        return false;
    mergeIntoLists(expandNumberedRange(text));
    return true;
}

void LinkHarvester::fillLists(const QStringList& links) {
    w_.List1->clear();
    w_.List1->addItems(links);
    w_.mirrorPathList();
}

void LinkHarvester::mergeIntoLists(const QStringList& expansions) {
    w_.List1->setUpdatesEnabled(false);
    fillLists(mergeExpansions(w_.List1->texts(), expansions));
    w_.List1->setUpdatesEnabled(true);
}

} // namespace quillon
