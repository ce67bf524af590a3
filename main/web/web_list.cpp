#include "main/web/web_list.h"

#include "common/textfile.h"
#include "main/browser/file_list_window.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "main/web/address_editor.h"
#include "main/web/link_harvest.h"
#include "main/web/link_harvester.h"
#include "main/web/page_fetch.h"
#include "main/web/web_list_rules.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace quillon {

WebList::WebList(FileListWindow& window, const Settings& settings, const AppPaths& paths,
                 Services services, PageFetcher& fetcher, LinkHarvester& harvester, QObject* parent)
    : QObject(parent), w_(window), settings_(settings), paths_(paths), services_(services),
      fetcher_(fetcher), harvester_(harvester) {
    buildMenu();
    connect(w_.Command8, &QPushButton::clicked, this, &WebList::addFromAddressBox);
    connect(w_.Command9, &QPushButton::clicked, this, [this] { w_.clearLists(); });
    w_.Command8->installEventFilter(this);
}

WebList::~WebList() {
    if (editor_)
        delete editor_.data();
}

void WebList::buildMenu() {
    migiclickwebmode = new QMenu(&w_);
    const auto add = [this](const QString& caption, auto slot) {
        QAction* a = migiclickwebmode->addAction(caption);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    namemenu2 = add(QString(), [this] { copyRow(); });
    namemenu21 = add(QString(), [this] { copyRow(); });
    websen5 = migiclickwebmode->addSeparator();
    WebListMake = add(QStringLiteral("リンクを取得"), [this] {
        harvester_.rightClickedRow = row_;
        harvester_.enterLinkView(false);
    });
    WebFileDivision = add(QStringLiteral("[*-*] を分割"), [this] {
        harvester_.rightClickedRow = row_;
        harvester_.enterLinkView(true);
    });
    websen4 = migiclickwebmode->addSeparator();
    download =
        add(QStringLiteral("ダウンロード"), [this] { fetcher_.launchDownloadTool(rowAddress()); });
    Alldownload = add(QStringLiteral("全てダウンロード"), [this] { downloadAll(); });
    websen1 = migiclickwebmode->addSeparator();
    AdressRename = add(QStringLiteral("アドレス編集"), [this] { openEditor(); });
    adresssen = migiclickwebmode->addSeparator();
    WebBrowser0 = add(QStringLiteral("ブラウザコントロールで開く"), [this] {
        if (openInBrowser)
            openInBrowser(rowAddress());
    });
    webopen0 = add(QStringLiteral("開く"), [this] {
        if (services_.shell)
            services_.shell->open(rowAddress());
    });
    webopen1 = add(QStringLiteral("上のディレクトリを開く"), [this] {
        const QString folder = folderAboveAddress(rowAddress());
        if (services_.shell && !folder.isEmpty())
            services_.shell->open(folder);
    });
    WebJpegListSen = migiclickwebmode->addSeparator();
    WebJpegList = add(QStringLiteral("画像ファイル全てをサムネール表示"), [this] {
        if (showThumbnailPages)
            showThumbnailPages();
    });
    websen2 = migiclickwebmode->addSeparator();
    websakuzyo = add(QStringLiteral("リストから削除"), [this] { removeRow(); });

    addMenu = new QMenu(&w_);
    migiclickListAllAdd1 = addMenu->addAction(QStringLiteral("複数追加"));
    connect(migiclickListAllAdd1, &QAction::triggered, this, &WebList::openEditor);
}

QString WebList::filePath() const {
    return paths_.dataDir + QStringLiteral("WebList.lst");
}

void WebList::load() {
    textfile::ReadStatus status = textfile::ReadStatus::Ok;
    const QStringList lines = textfile::readLines(filePath(), &status);
    unread_ = status != textfile::ReadStatus::Ok && status != textfile::ReadStatus::Missing;
    if (unread_) {
        if (!unreadReported_ && services_.dialogs)
            services_.dialogs->message(QStringLiteral("Webリスト WebList.lst を読み込めません。\n") +
                                           textfile::describe(status) +
                                           QStringLiteral("\nこのファイルは書き換えません。"),
                                       QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning,
                                       &w_);
        unreadReported_ = true;
        return;
    }
    if (status == textfile::ReadStatus::Missing)
        return;
    const QStringList entries = webListEntries(lines);
    w_.List1->setUpdatesEnabled(false);
    for (const QString& e : entries)
        w_.insertSortedPair(e, e);
    w_.mirrorPathList();
    w_.List1->setUpdatesEnabled(true);
}

bool WebList::saveQuietly(QString* error) {
    // The list on disk was never shown, so what the lists hold now is not it.
    if (unread_)
        return true;
    QStringList rows;
    const int n = std::min(w_.List1->count(), w_.List2->count());
    for (int i = 0; i < n; ++i)
        rows << w_.List2->item(i)->text();
    return textfile::replaceFile(filePath(), textfile::encode(webListText(rows)), error);
}

bool WebList::save() {
    QString why;
    if (saveQuietly(&why))
        return true;
    if (services_.dialogs)
        services_.dialogs->message(QStringLiteral("Webリスト WebList.lst を保存できません。\n") + why +
                                       QStringLiteral("\n前回の内容をそのまま残します。"),
                                   QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning, &w_);
    return false;
}

void WebList::addFromAddressBox() {
    const QString t = w_.Text2->text();
    if (!isWebAddress(t)) {
        if (services_.dialogs)
            services_.dialogs->message(QStringLiteral("アドレスを入力してください。"),
                                       QStringLiteral("Quillon"), MsgButtons::Ok, MsgIcon::None,
                                       &w_);
        return;
    }
    w_.insertSortedPair(t, t);
    w_.mirrorPathList();
}

bool WebList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.Command8 && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            addMenu->popup(me->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString WebList::rowText() const {
    return row_ >= 0 && row_ < w_.List1->count() ? w_.List1->item(row_)->text() : QString();
}

QString WebList::rowAddress() const {
    return row_ >= 0 && row_ < w_.List2->count() ? w_.List2->item(row_)->text() : QString();
}

bool WebList::prepareMenu(int row) {
    const int count = w_.List1->count();
    if (count == 0)
        return false;
    row_ = row < 0 || row >= count ? count - 1 : row;
    const QString r = rowText();
    if (r.isEmpty())
        return false;
    const bool harvest = offersLinkHarvest(r);
    WebListMake->setVisible(harvest);
    websen5->setVisible(harvest);
    if (isNumberedRange(r)) {
        WebFileDivision->setVisible(true);
        websen5->setVisible(true);
    } else {
        WebFileDivision->setVisible(false);
    }
    const bool tool = !settings_.DLPrgFile.isEmpty();
    download->setVisible(tool);
    Alldownload->setVisible(tool);
    websen4->setVisible(tool);
    const MenuHeader h = webMenuHeader(r);
    namemenu2->setText(h.first);
    namemenu21->setText(h.second);
    namemenu21->setVisible(!h.second.isEmpty());
    return true;
}

void WebList::rightClick(int row, const QPoint& globalPos) {
    if (prepareMenu(row))
        migiclickwebmode->popup(globalPos);
}

void WebList::copyRow() {
    if (QClipboard* c = QGuiApplication::clipboard())
        c->setText(rowText());
}

void WebList::downloadAll() {
    QStringList rows;
    const int n = std::min(w_.List1->count(), w_.List2->count());
    for (int i = 0; i < n; ++i)
        rows << w_.List2->item(i)->text();
    const QString file = paths_.dataDir + QStringLiteral("ALLDL.txt");
    textfile::write(file, webListText(rows));
    fetcher_.launchDownloadTool(file);
}

void WebList::removeRow() {
    if (row_ < 0 || row_ >= w_.List1->count())
        return;
    delete w_.List1->takeItem(row_);
    if (row_ < w_.List2->count())
        delete w_.List2->takeItem(row_);
}

void WebList::openEditor() {
    if (editor_) {
        editor_->raise();
        editor_->activateWindow();
        return;
    }
    editor_ = new AddressEditor(w_.List1->texts(), &w_);
    editor_->onAccept = [this](const QStringList& lines) { replaceWithLines(lines); };
    editor_->show();
}

void WebList::replaceWithLines(const QStringList& lines) {
    w_.List1->clear();
    w_.List2->clear();
    for (const QString& l : lines)
        if (!l.isEmpty())
            w_.insertSortedPair(l, l);
    w_.mirrorPathList();
}

} // namespace quillon
