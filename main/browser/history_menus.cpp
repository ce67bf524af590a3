#include "main/browser/history_menus.h"

#include "common/ini.h"
#include "main/browser/history_captions.h"

#include <QAction>
#include <QMenu>

namespace quillon {
namespace {

// A menu text treats "&" as a mnemonic mark; paths show it as it is.
QString menuText(const QString& caption) {
    QString t = caption;
    return t.replace(u'&', QStringLiteral("&&"));
}

void fill(std::array<QAction*, 10>& actions, const QStringList& captions) {
    for (int i = 0; i < history::kEntries; ++i)
        actions[i]->setText(menuText(captions.value(i)));
}

} // namespace

HistoryMenus::HistoryMenus()
    : root_(std::make_unique<QMenu>(QStringLiteral("履歴"))), files_(history::emptyCaptions()),
      folders_(history::emptyCaptions()) {
    FormMenu5 = root_.get();
    FormMenu5->setObjectName(QStringLiteral("FormMenu5"));

    FormMenu51 = FormMenu5->addMenu(QStringLiteral("ファイル"));
    FormMenu51->setObjectName(QStringLiteral("FormMenu51"));
    FormMenu510 = FormMenu51->addAction(QStringLiteral("表示→"));
    FormMenu510->setObjectName(QStringLiteral("FormMenu510"));

    FormMenu52 = FormMenu5->addMenu(QStringLiteral("フォルダ"));
    FormMenu52->setObjectName(QStringLiteral("FormMenu52"));
    FormMenu520 = FormMenu52->addAction(QStringLiteral("表示→"));
    FormMenu520->setObjectName(QStringLiteral("FormMenu520"));

    for (int i = 0; i < history::kEntries; ++i) {
        FormMenu511[i] = FormMenu51->addAction(QString());
        FormMenu511[i]->setObjectName(QStringLiteral("FormMenu511"));
        FormMenu511[i]->setProperty("index", i);
        QObject::connect(FormMenu511[i], &QAction::triggered, FormMenu51,
                         [this, i] { chooseFileEntry(i); });
        FormMenu521[i] = FormMenu52->addAction(QString());
        FormMenu521[i]->setObjectName(QStringLiteral("FormMenu521"));
        FormMenu521[i]->setProperty("index", i);
        QObject::connect(FormMenu521[i], &QAction::triggered, FormMenu52,
                         [this, i] { chooseFolderEntry(i); });
    }
    fill(FormMenu511, files_);
    fill(FormMenu521, folders_);
}

HistoryMenus::~HistoryMenus() = default;

void HistoryMenus::setFiles(QStringList captions) {
    files_ = std::move(captions);
    fill(FormMenu511, files_);
}

void HistoryMenus::setFolders(QStringList captions) {
    folders_ = std::move(captions);
    fill(FormMenu521, folders_);
}

void HistoryMenus::addToFileHistory(const QString& value) {
    setFiles(history::add(files_, value));
}

void HistoryMenus::addToFolderHistory(const QString& folder) {
    setFolders(history::add(folders_, folder));
}

void HistoryMenus::loadHistories(const SettingsLineTable& table, const QString& currentFolder) {
    setFiles(history::loadFiles(files_, table));
    setFolders(history::loadFolders(folders_, table, currentFolder));
}

bool HistoryMenus::saveHistories(const ini::Module& settings) const {
    bool ok = true;
    for (const auto& [key, value] : history::savedPairs(files_))
        ok = settings.write(QStringLiteral("FILELOG"), key, value) && ok;
    for (const auto& [key, value] : history::savedPairs(folders_))
        ok = settings.write(QStringLiteral("DIRLOG"), key, value) && ok;
    return ok;
}

void HistoryMenus::choose(const QStringList& captions, int index) {
    if (index < 0 || index >= captions.size())
        return;
    const QString value = history::valueOf(captions[index]);
    if (value == history::emptyValue() || !onOpenFromOutside)
        return;
    onOpenFromOutside(value);
}

void HistoryMenus::chooseFileEntry(int index) {
    choose(files_, index);
}

void HistoryMenus::chooseFolderEntry(int index) {
    choose(folders_, index);
}

} // namespace quillon
