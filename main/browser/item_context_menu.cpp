#include "main/browser/item_context_menu.h"

#include "main/browser/file_list_window.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "main/mediainfo/media_info_reader.h"
#include "platform/dialogs.h"
#include "platform/file_shell.h"
#include "platform/processes.h"
#include "platform/shell.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>

namespace quillon {

ItemContextMenu::ItemContextMenu(FileListWindow& window, const Settings& settings,
                                 const AppPaths& paths, Services services, QObject* parent)
    : QObject(parent), m_w(window), m_settings(settings), m_paths(paths), m_services(services) {
    buildMenu();
}

ItemContextMenu::~ItemContextMenu() {
    delete migiclick;
}

void ItemContextMenu::buildMenu() {
    migiclick = new QMenu(QStringLiteral("右クリック1"));
    QMenu* m = migiclick;
    namemenu1 = m->addAction(QString());
    namemenu11 = m->addAction(QString());
    sen0 = m->addSeparator();
    Filezyouhou = m->addAction(QStringLiteral("? x ?"));
    zyouhousen = m->addSeparator();
    folderopen = m->addAction(QStringLiteral("フォルダを開く"));
    clickMenu0 = m->addAction(QStringLiteral("関連付けされたプログラムで開く"));
    OpenMenu0 = m->addMenu(QStringLiteral("開く"));
    SendtoMenu0 = m->addMenu(QStringLiteral("送る"));
    for (int k = 2; k < kProgramSubmenuSize + 2; ++k) {
        OpenMenu[k] = OpenMenu0->addAction(QString());
        SendtoMenu[k] = SendtoMenu0->addAction(QString());
        connect(OpenMenu[k], &QAction::triggered, this, [this, k] { openWith(k); });
        connect(SendtoMenu[k], &QAction::triggered, this, [this, k] { sendTo(k); });
        OpenMenu[k]->setVisible(k == 2);
        SendtoMenu[k]->setVisible(k == 2);
    }
    OpenMenu[2]->setText(QStringLiteral("(なし)"));
    OpenMenu[2]->setEnabled(false);
    SendtoMenu[2]->setText(QStringLiteral("(なし)"));
    SendtoMenu[2]->setEnabled(false);
    sen1 = m->addSeparator();
    clickMenu1 = m->addAction(QStringLiteral("リネーム"));
    zyouhouRename = m->addAction(QStringLiteral("情報をファイル名に追加"));
    zyouhouALLRename = m->addAction(QStringLiteral("全動画ファイルに情報をファイル名に追加"));
    clickMenu3 = m->addAction(QStringLiteral("ごみ箱に捨てる"));
    sen2 = m->addSeparator();
    BinaryOpen = m->addAction(QStringLiteral("バイナリプレビュー"));
    MenuCRCGet = m->addMenu(QStringLiteral("CRC取得"));
    CRCGet[16] = MenuCRCGet->addAction(QStringLiteral("16bit計算"));
    CRCGet[32] = MenuCRCGet->addAction(QStringLiteral("32bit計算"));
    MoveList1 = m->addAction(QStringLiteral("サムネールの表示"));
    clickMenu2sen = m->addSeparator();
    clickMenu2 = m->addAction(QStringLiteral("プロパティ"));

    connect(namemenu1, &QAction::triggered, this, &ItemContextMenu::copyName);
    connect(namemenu11, &QAction::triggered, this, &ItemContextMenu::copyName);
    connect(folderopen, &QAction::triggered, this, &ItemContextMenu::openFolder);
    connect(clickMenu0, &QAction::triggered, this, &ItemContextMenu::openWithAssociatedProgram);
    connect(clickMenu1, &QAction::triggered, this, [this] { renameFile(0); });
    connect(zyouhouRename, &QAction::triggered, this, [this] { renameFile(1); });
    connect(zyouhouALLRename, &QAction::triggered, this, &ItemContextMenu::renameAllFiles);
    connect(clickMenu3, &QAction::triggered, this, &ItemContextMenu::moveToTrash);
    connect(BinaryOpen, &QAction::triggered, this, &ItemContextMenu::openBinaryPreview);
    connect(CRCGet[16], &QAction::triggered, this, [this] { computeCrc(16); });
    connect(CRCGet[32], &QAction::triggered, this, [this] { computeCrc(32); });
    connect(MoveList1, &QAction::triggered, this, &ItemContextMenu::showThumbnails);
    connect(clickMenu2, &QAction::triggered, this, &ItemContextMenu::showProperties);
}

// --- Preparing ----------------------------------------------------------------------------

void ItemContextMenu::setHeader(const MenuHeader& header) {
    namemenu1->setText(menuText(header.first));
    namemenu11->setText(menuText(header.second));
    namemenu11->setVisible(header.twoLines);
}

bool ItemContextMenu::prepareForFileRow(int row) {
    if (row < 0 || row >= m_w.List1->count())
        return false;
    const QString text = m_w.List1->item(row)->text();
    if (text.isEmpty())
        return false;
    m_row = row;

    const MediaInfo info = readMediaInfo(targetPathOfRow(row));
    Filezyouhou->setText(menuText(info.text));
    Filezyouhou->setVisible(info.showEntries);
    zyouhousen->setVisible(info.showEntries);
    zyouhouRename->setVisible(info.showEntries);

    setHeader(fileHeader(text));
    MoveList1->setVisible(offersThumbnails(text));
    m_thumbnailSourceMode = 0;
    buildProgramSubmenus(true);
    m_source = Source::FileList;
    zyouhouALLRename->setVisible(true);
    return true;
}

bool ItemContextMenu::prepareForFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    m_folder = folder;
    setHeader(folderHeader(folder));
    buildProgramSubmenus(false);
    m_source = Source::FolderTree;
    m_thumbnailSourceMode = 1;
    MoveList1->setVisible(true);
    Filezyouhou->setVisible(false);
    zyouhousen->setVisible(false);
    zyouhouRename->setVisible(false);
    zyouhouALLRename->setVisible(false);
    return true;
}

void ItemContextMenu::fillSubmenu(std::array<QAction*, kProgramSubmenuSize + 2>& entries,
                                  std::array<QString, kProgramSubmenuSize>& table,
                                  std::array<QString, kProgramSubmenuSize>& launchers,
                                  const QString& folder) {
    const QList<ProgramShortcut> shortcuts = readShortcutCollection(folder);
    // Entries left over from a larger collection are hidden again, and an empty collection
    // shows "(なし)" rather than the last program it had.
    table.fill(QString());
    launchers.fill(QString());
    for (int n = 0; n < kProgramSubmenuSize; ++n) {
        QAction* entry = entries[n + 2];
        if (n < shortcuts.size()) {
            table[n] = shortcuts[n].target;
            launchers[n] = shortcuts[n].launcher;
            entry->setText(menuText(shortcuts[n].title));
            entry->setVisible(true);
            entry->setEnabled(true);
        } else if (n == 0) {
            entry->setText(QStringLiteral("(なし)"));
            entry->setVisible(true);
            entry->setEnabled(false);
        } else {
            entry->setText(QString());
            entry->setVisible(false);
        }
    }
}

void ItemContextMenu::buildProgramSubmenus(bool isFile) {
    fillSubmenu(OpenMenu, m_openTable, m_openLaunchers, m_paths.appDir + QStringLiteral("shortcut"));
    fillSubmenu(SendtoMenu, m_sendTable, m_sendLaunchers, m_paths.sendToDir);
    for (QAction* a :
         {BinaryOpen, MenuCRCGet->menuAction(), sen1, clickMenu0, clickMenu1, clickMenu3})
        a->setVisible(isFile);
    folderopen->setVisible(!isFile);
    if (!isFile)
        zyouhouRename->setVisible(false);
}

void ItemContextMenu::popup(const QPoint& globalPos) {
    migiclick->popup(globalPos);
}

// --- The target ---------------------------------------------------------------------------

QString ItemContextMenu::targetPathOfRow(int row) const {
    return row >= 0 && row < m_w.List2->count() ? m_w.List2->item(row)->text() : QString();
}

QString ItemContextMenu::targetItem() const {
    switch (m_source) {
    case Source::FileList:
        return targetPathOfRow(m_row);
    case Source::FolderTree:
        return m_folder;
    default:
        return {};
    }
}

// --- Actions ------------------------------------------------------------------------------

void ItemContextMenu::startProgram(const QString& program, const QStringList& arguments) {
    if (program.isEmpty() || !m_services.processes)
        return;
    m_services.processes->startDetached(program, arguments);
}

void ItemContextMenu::startEntry(const QString& launcher, const QString& program,
                                 const QString& item) {
    if (launcher.isEmpty()) {
        startProgram(program, {item});
        return;
    }
    if (m_services.processes)
        m_services.processes->launchDesktopEntry(launcher, {item});
}

void ItemContextMenu::openWith(int k) {
    if (k < 2 || k >= kProgramSubmenuSize + 2)
        return;
    if (hooks.pauseOlderEngine)
        hooks.pauseOlderEngine();
    const QString item = targetItem();
    if (item.isEmpty())
        return;
    // The program gets the item as one argument of its own, blanks and all.
    startEntry(m_openLaunchers[k - 2], m_openTable[k - 2], item);
}

void ItemContextMenu::sendTo(int k) {
    if (k < 2 || k >= kProgramSubmenuSize + 2)
        return;
    if (hooks.pauseOlderEngine)
        hooks.pauseOlderEngine();
    const QString item = targetItem();
    if (item.isEmpty())
        return;
    startEntry(m_sendLaunchers[k - 2], m_sendTable[k - 2], item);
}

void ItemContextMenu::openWithAssociatedProgram() {
    const QString path = m_source == Source::FileList ? targetItem() : QString();
    if (!path.isEmpty() && m_services.shell)
        m_services.shell->open(path);
}

void ItemContextMenu::openFolder() {
    if (m_source == Source::FolderTree && !m_folder.isEmpty() && m_services.shell)
        m_services.shell->open(m_folder);
}

void showPropertiesOf(const QString& path, FileShell* fileShell, Dialogs* dialogs) {
    if (path.isEmpty() || !fileShell)
        return;
    fileShell->showProperties(path, [dialogs, path] {
        if (dialogs)
            dialogs->message(propertiesMessage(path), QStringLiteral("プロパティ"), MsgButtons::Ok,
                             MsgIcon::Information);
    });
}

void ItemContextMenu::showProperties() {
    showPropertiesOf(targetItem(), m_services.fileShell, m_services.dialogs);
}

void ItemContextMenu::moveToTrash() {
    if (m_source != Source::FileList || !m_services.fileShell)
        return;
    const int row = m_row;
    const QString path = targetPathOfRow(row);
    if (path.isEmpty())
        return;
    const bool wasSelected = m_w.List1->selectedRow() == row;
    if (wasSelected)
        m_w.List1->setCurrentRow(-1);
    const TrashOutcome outcome = m_services.fileShell->moveToTrash(path, &m_w);
    const bool gone = !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
    if (outcome.result == TrashOutcome::Result::Failed && !gone && m_services.dialogs)
        m_services.dialogs->message(
            QStringLiteral("ごみ箱に移動できませんでした。\n") + path +
                (outcome.reason.isEmpty() ? QString() : u'\n' + outcome.reason),
            QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning, &m_w);
    // A declined request leaves the selection cleared. A file that is gone is not chosen
    // again: that would open a file that no longer exists.
    if (wasSelected && outcome.result != TrashOutcome::Result::Declined && !gone &&
        row < m_w.List1->count())
        m_w.List1->setCurrentRow(row);
    if (gone)
        removeRow(row, path);
}

void ItemContextMenu::removeRow(int row, const QString& path) {
    // Only the row that still shows this path; an event during the confirmation may have
    // filled the list anew.
    if (row < 0 || row >= m_w.List1->count() || targetPathOfRow(row) != path)
        return;
    {
        // Rows below move up; that must not choose (and open) any of them.
        const QSignalBlocker blockNames(m_w.List1);
        const QSignalBlocker blockPaths(m_w.List2);
        delete m_w.List1->takeItem(row);
        delete m_w.List2->takeItem(row);
    }
    if (m_row == row)
        m_row = -1;
    m_w.List2->setCurrentRow(m_w.List1->currentRow());
    m_w.refreshLists();
}

void ItemContextMenu::copyName() {
    if (!m_services.fileShell)
        return;
    QString name;
    if (m_source == Source::FolderTree)
        name = folderCopyName(m_folder);
    else if (m_source == Source::FileList && m_row >= 0 && m_row < m_w.List1->count())
        name = m_w.List1->item(m_row)->text();
    else
        return;
    m_services.fileShell->setClipboardText(name);
}

void ItemContextMenu::computeCrc(int width) {
    const QString path = m_source == Source::FileList ? targetItem() : QString();
    if (path.isEmpty() || (width != 16 && width != 32))
        return;
    startProgram(m_paths.program(QStringLiteral("prg/CRC/Checkwell")),
                 {crcToolArgument(path, width, m_settings.CRCBuffSize)});
}

void ItemContextMenu::openBinaryPreview() {
    const QString path = m_source == Source::FileList ? targetItem() : QString();
    if (path.isEmpty())
        return;
    startProgram(m_paths.program(QStringLiteral("prg/Binary/Binary")),
                 {binaryPreviewArgument(path)});
}

void ItemContextMenu::showThumbnails() {
    const QString item = targetItem();
    if (!item.isEmpty() && hooks.showThumbnails)
        hooks.showThumbnails(m_thumbnailSourceMode, item);
}

void ItemContextMenu::renameFile(int mode) {
    if (m_source == Source::FileList && m_row >= 0 && hooks.renameOneFile)
        hooks.renameOneFile(m_row, mode);
}

void ItemContextMenu::renameAllFiles() {
    if (m_source == Source::FileList && hooks.openRenameWindow)
        hooks.openRenameWindow();
}

} // namespace quillon
