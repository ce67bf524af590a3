#include "main/browser/folder_browser.h"

#include "main/browser/drives.h"
#include "main/browser/file_list_window.h"
#include "main/browser/folder_listing.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "platform/processes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace quillon {

FolderBrowser::FolderBrowser(FileListWindow& window, Settings& settings, const AppPaths& paths,
                             const Services& services, ItemState& item, QObject* parent)
    : QObject(parent), m_w(window), m_settings(settings), m_paths(paths), m_services(services),
      m_item(item) {
    fillDriveBox();
    connectControls();
    installFilters();
}

void FolderBrowser::processEvents() {
    if (m_services.clock)
        m_services.clock->processEvents();
}

void FolderBrowser::connectControls() {
    connect(m_w.Dir1, &FolderTree::pathChanged, this, &FolderBrowser::folderTreeChanged);
    connect(m_w.Drive1, qOverload<int>(&QComboBox::activated), this,
            &FolderBrowser::driveBoxChosen);
    // A row counts as chosen when it becomes selected. The current row alone is not enough:
    // the view makes the first row current, unselected, whenever it gets the focus.
    connect(m_w.List1, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = m_w.List1->selectedItems();
        fileListRowChanged(selected.isEmpty() ? -1 : m_w.List1->row(selected.first()));
    });
    connect(m_w.Command2, &QPushButton::clicked, this, &FolderBrowser::selectPreviousItem);
    connect(m_w.Command1, &QPushButton::clicked, this, &FolderBrowser::selectNextItem);
    connect(m_w.Command3, &QPushButton::clicked, this, &FolderBrowser::showSelection);
    connect(m_w.Command4, &QPushButton::clicked, this, &FolderBrowser::search);
    // Enter in the search box searches as the button does.
    if (QLineEdit* edit = m_w.Combo1->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, &FolderBrowser::search);
    connect(m_w.Command5, &QPushButton::clicked, this, [this] {
        if (onOpenSettingsDialog)
            onOpenSettingsDialog();
    });
    connect(m_w.Command7, &QPushButton::clicked, this, &FolderBrowser::startListExport);
    ImageButton* images[4] = {m_w.Image1, m_w.Image2, m_w.Image3, m_w.Image4};
    for (int i = 0; i < 4; ++i)
        connect(images[i], &ImageButton::released, this, [this, i] { quickFolder(i); });
    for (int i = 0; i < 6; ++i)
        connect(m_w.ListFontMenu01[i], &QAction::triggered, this, [this, i] { chooseListFont(i); });
    connect(m_w.restoreSizeAction, &QAction::triggered, this, [this] {
        if (onRestoreDefaultWidths)
            onRestoreDefaultWidths();
    });
    QRadioButton* options[3] = {m_w.Option1, m_w.Option2, m_w.Option3};
    for (int i = 0; i < 3; ++i)
        connect(options[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            switch (i) {
            case 0:
                modeToFile();
                break;
            case 1:
                modeToWeb();
                break;
            default:
                modeToVirtual();
                break;
            }
        });
}

// --- Drives -------------------------------------------------------------------------------

void FolderBrowser::fillDriveBox() {
    m_w.Drive1->clear();
    m_w.Drive1->addItems(drives::mountPoints());
    m_shownDrive = m_w.Drive1->currentText();
}

void FolderBrowser::setDriveBoxTo(const QString& path) {
    QStringList entries;
    for (int i = 0; i < m_w.Drive1->count(); ++i)
        entries << m_w.Drive1->itemText(i);
    const QString drive = drives::driveOf(path, entries);
    const int index = m_w.Drive1->findText(drive);
    if (index >= 0)
        m_w.Drive1->setCurrentIndex(index);
    m_w.Dir1->setDriveRoot(drive);
    m_shownDrive = drive;
}

void FolderBrowser::driveBoxChosen(int index) {
    const QString drive = m_w.Drive1->itemText(index);
    if (m_w.Dir1->path() == drive || m_w.Dir1->setPath(drive)) {
        m_w.Dir1->setDriveRoot(drive);
        m_shownDrive = drive;
        return;
    }
    const int back = m_w.Drive1->findText(m_shownDrive);
    if (back >= 0)
        m_w.Drive1->setCurrentIndex(back);
    if (m_services.dialogs)
        m_services.dialogs->message(QStringLiteral("パスが存在しません。"), QStringLiteral("注意"),
                                    MsgButtons::Ok, MsgIcon::None, &m_w);
}

// --- Start-up -----------------------------------------------------------------------------

void FolderBrowser::initialise(const QString& commandLinePath) {
    loadSearchBox();
    m_w.Image4->setToolTip(m_settings.Folder);

    QString start = commandLinePath;
    if (start.isEmpty()) {
        const qsizetype cut = m_settings.StartFile.lastIndexOf(QLatin1Char('/'));
        start = cut >= 0 ? m_settings.StartFile.left(cut) : QString();
    }
    // No start file yet (the first start) or its folder is gone: the application folder.
    if (start.isEmpty())
        start = m_paths.appDir;
    start = listing::pathPrefix(start);
    if (!QFileInfo(start).isDir() || !start.startsWith(QLatin1Char('/')))
        start = m_paths.appDir;

    const QString drive = m_w.Drive1->currentText();
    if (!drive.isEmpty() && start.toLower().startsWith(drive.toLower()))
        driveBoxChosen(m_w.Drive1->currentIndex());
    setDriveBoxTo(start);

    if (m_settings.FontSize != 4)
        chooseListFont(m_settings.FontSize);

    m_w.Dir1->setPath(start);
    const QString label = listing::folderLabel(m_w.Dir1->path());
    m_w.Label1->setText(label);
    m_w.Label1->setToolTip(label);
}

// --- Listing ------------------------------------------------------------------------------

void FolderBrowser::listFolder() {
    m_w.clearLists();
    if (listFolderFiles(m_w.Dir1->path()))
        completeFolderListing();
}

bool FolderBrowser::listFolderFiles(const QString& folder) {
    m_scan.reset();
    m_listedRows.clear();
    if (m_services.keys && m_services.keys->shiftDown())
        return true;
    m_w.Dir1->setEnabled(false);
    m_w.TreeView1->setEnabled(false);
    const bool wasShown = !m_w.List1->isHidden();
    m_w.List1->hide();
    m_w.List1->setUpdatesEnabled(false);
    m_w.update();

    m_total = 0;
    const quint64 listing = ++m_listings;
    std::shared_ptr<listing::FolderScan> scan =
        listing::scanFiles(folder, [this] { processEvents(); });
    // A folder chosen while the events ran (a quick-folder button, the drive box) has been
    // listed in full meanwhile; these rows would pair with its paths.
    const bool current = listing == m_listings;
    if (current) {
        m_listedRows = m_w.setFileListNames(scan->names());
        FileListWindow::setHorizontalExtent(m_w.List1, m_listedRows);
        m_scan = std::move(scan);
    }

    m_w.List1->setUpdatesEnabled(true);
    if (wasShown)
        m_w.List1->show();
    m_w.Dir1->setEnabled(true);
    m_w.TreeView1->setEnabled(true);
    return current;
}

bool FolderBrowser::completeFolderListing() {
    const QString prefix = listing::pathPrefix(m_w.Dir1->path());
    const QStringList rows = std::exchange(m_listedRows, {});
    if (rows.size() == m_w.List1->count())
        m_w.fillPathListFromFileList(prefix, rows);
    else
        m_w.fillPathListFromFileList(prefix);
    if (const std::shared_ptr<listing::FolderScan> scan = std::exchange(m_scan, {})) {
        // Both lists are complete; only the totals wait for the sizes, with the events running.
        const quint64 listing = m_listings;
        const double total = scan->totalBytes([this] { processEvents(); });
        if (listing != m_listings)
            return false;
        m_total = total;
    }
    m_w.Label2->setToolTip(listing::totalsText(m_total, m_w.List1->count()));
    return true;
}

QString FolderBrowser::totalsTextShown() const {
    return m_w.Label2->toolTip();
}

void FolderBrowser::folderTreeChanged(const QString& folder) {
    m_w.Combo1->setEditText(QString());
    if (onFolderHistoryAdd)
        onFolderHistoryAdd(folder);
    if (const int row = m_w.List1->selectedRow(); m_w.listMode == 0 && row >= 0)
        m_item.currentName = m_w.List1->item(row)->text();
    const QString label = listing::folderLabel(folder);
    m_w.Label1->setText(label);
    m_w.Label1->setToolTip(label);

    m_w.clearLists();
    if (!listFolderFiles(folder) || !completeFolderListing())
        return;

    if (m_w.listMode == 0 && !m_item.currentFolder.isEmpty() &&
        FolderTree::normalised(m_item.currentFolder) == folder) {
        m_w.folderMatch = true;
        const int row = m_w.fileRowOfText(m_item.currentName);
        if (row >= 0)
            m_w.List1->setCurrentRow(row);
        else
            m_w.folderMatch = false;
    }
}

// --- Selection ----------------------------------------------------------------------------

void FolderBrowser::fileListRowChanged(int row) {
    // Clearing the selection opens nothing and leaves the flag for the row that follows.
    if (row < 0)
        return;
    if (m_w.ignoreNextClick) {
        m_w.ignoreNextClick = false;
        return;
    }
    // A row selected to show where the current item is (file mode coming back, the folder
    // tree arriving at the item's folder) is not opened again: that would restart it.
    if (m_w.listMode == 0 && (m_w.reselectRequest || m_w.folderMatch)) {
        m_w.reselectRequest = false;
        m_w.folderMatch = false;
        return;
    }
    if (!onOpenItem)
        return;
    const QString path = row < m_w.List2->count() ? m_w.List2->item(row)->text() : QString();
    onOpenItem(path, m_w.List1->item(row)->text(), 0);
}

void FolderBrowser::selectPreviousItem() {
    ListBox* list = m_w.archiveFrameShown() ? m_w.List4 : m_w.List1;
    const int row = list->selectedRow();
    if (row > 0)
        list->setCurrentRow(row - 1);
}

void FolderBrowser::selectNextItem() {
    if (m_w.archiveFrameShown()) {
        ListBox* entries = m_w.List4;
        const int row = entries->selectedRow();
        if (row < entries->count() - 1) {
            entries->setCurrentRow(row + 1);
            return;
        }
    }
    ListBox* files = m_w.List1;
    if (files->count() == 0)
        return;
    const int row = files->selectedRow();
    files->setCurrentRow(row + 1 < files->count() ? row + 1 : 0);
}

bool FolderBrowser::selectFullPath(const QString& path) {
    const int row = m_w.pathRowOf(path);
    if (row < 0 || row >= m_w.List1->count())
        return false;
    // A row that is already selected (marked as the current item's) changes no selection,
    // yet choosing its path is meant to open it.
    if (m_w.List1->selectedRow() == row)
        fileListRowChanged(row);
    else
        m_w.List1->setCurrentRow(row);
    return true;
}

void FolderBrowser::showSelection() {
    const int row = m_w.List1->selectedRow();
    if (row < 0)
        return;
    m_w.ignoreNextClick = true;
    m_w.List1->setCurrentRow(-1);
    m_w.List1->setCurrentRow(row);
    m_w.ignoreNextClick = false;
    m_w.List1->scrollToItem(m_w.List1->item(row));
}

void FolderBrowser::selectRowOfText(const QString& text) {
    const int row = m_w.fileRowOfText(text);
    if (row >= 0)
        m_w.List1->setCurrentRow(row);
}

// --- Folders ------------------------------------------------------------------------------

void FolderBrowser::goToFolder(const QString& path) {
    // A folder that does not exist changes nothing, so the drive box keeps the tree's drive.
    const bool exists = QFileInfo(path).isDir();
    if (exists)
        setDriveBoxTo(path);
    const bool shown = exists && FolderTree::normalised(path) == m_w.Dir1->path();
    m_w.Dir1->setPath(path);
    // The folder already shown is listed anew: what it was handed over for (a file that
    // arrived since) shows only after a new listing.
    if (shown)
        folderTreeChanged(m_w.Dir1->path());
    m_w.List1->setFocus();
}

QString FolderBrowser::pickFolder(const QString& initialFolder, QWidget* owner,
                                  const QString& title) {
    if (!m_services.dialogs)
        return {};
    QString chosen = m_services.dialogs->pickFolder(initialFolder, owner, title);
    const qsizetype nul = chosen.indexOf(QChar(0));
    if (nul >= 0)
        chosen.truncate(nul);
    return chosen;
}

void FolderBrowser::quickFolder(int which) {
    switch (which) {
    case 0: {
        const QString gvfs = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/gvfs");
        const QString root =
            !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && QFileInfo(gvfs).isDir()
                ? gvfs
                : QStringLiteral("/");
        const QString chosen =
            pickFolder(root, &m_w, QStringLiteral("共有フォルダを選択してください"));
        if (!chosen.isEmpty()) {
            setDriveBoxTo(chosen);
            m_w.Dir1->setPath(chosen);
        }
        m_w.List1->setFocus();
        break;
    }
    case 1:
        goToFolder(m_paths.desktopDir);
        break;
    case 2:
        goToFolder(m_paths.documentsDir);
        break;
    default:
        goToFolder(m_settings.Folder);
        break;
    }
}

void FolderBrowser::startListExport() {
    const QString program = m_paths.program(QStringLiteral("prg/Rollcall/Rollcall"));
    const QString folder = m_w.Dir1->path();
    if (!m_services.processes || folder.isEmpty())
        return;
    m_services.processes->startDetached(program, {QLatin1Char('"') + folder + QLatin1Char('"')},
                                        m_paths.appDir);
}

void FolderBrowser::chooseListFont(int index) {
    if (index < 0 || index > 5)
        return;
    m_w.applyListFont(index);
    m_settings.FontSize = index;
    FileListWindow::setHorizontalExtent(m_w.List1);
    FileListWindow::setHorizontalExtent(m_w.List4);
}

} // namespace quillon
