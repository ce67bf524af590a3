#include "main/archive/archive_view.h"

#include "main/archive/play_list_guard.h"

#include "common/file_names.h"
#include "common/textfile.h"
#include "main/browser/file_list_window.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "platform/archive_libraries.h"
#include "platform/dialogs.h"
#include "platform/processes.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace quillon {

ArchiveView::ArchiveView(FileListWindow& window, const Settings& settings, const AppPaths& paths,
                         Services services, QObject* parent)
    : QObject(parent), m_w(window), m_settings(settings), m_paths(paths), m_services(services) {
    connect(m_w.Combo5, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { chooseFolder(m_w.Combo5->itemText(index)); });
    // A row is chosen when it becomes selected: the view makes the first row current,
    // unselected, whenever it gets the focus.
    connect(m_w.List4, &QListWidget::itemSelectionChanged, this,
            [this] { entryRowChanged(selectedRow()); });
    connect(m_w.List4, &QListWidget::itemClicked, this, &ArchiveView::entryClicked);
    m_w.List4->viewport()->installEventFilter(this);
    m_w.List4->viewport()->setMouseTracking(true);
}

bool ArchiveView::present(const QString& library) const {
    return libraryPresent ? libraryPresent(library) : archive_libraries::isPresent(library);
}

bool ArchiveView::libraryPresentFor(const QString& kind) const {
    const std::optional<archive::ArchiveType> type =
        archive::archiveTypeOf(QStringLiteral("x.") + kind);
    if (!type)
        return false;
    return archive::isPlayList(*type) || present(type->library);
}

bool ArchiveView::isOpen() const {
    return m_w.archiveFrameShown();
}

void ArchiveView::open(const QString& path) {
    const std::optional<archive::ArchiveType> type = archive::archiveTypeOf(path);
    if (!type) {
        close();
        return;
    }
    m_w.Frame1->show();
    m_w.layoutControls();
    m_archivePath = path;
    m_kind = type->kind;

    QString listing;
    if (archive::isPlayList(*type)) {
        listing = path;
    } else {
        listing = m_paths.resultFilePath();
        // The listing file is shared with the downloader: a helper that fails to start must
        // not leave the last archive's or page's lines to be read as this archive's.
        QFile::remove(listing);
        if (m_services.processes)
            m_services.processes->runAndWait(m_paths.program(type->listingHelper),
                                             {archive::listingArgument(path)}, false,
                                             m_paths.appDir);
    }
    m_listingFolder = listing.left(listing.lastIndexOf(u'/') + 1);
    fill(listing);
    m_w.Frame1->setToolTip(path);
    reselectFileListRow();
}

void ArchiveView::reselectFileListRow() {
    const QList<QListWidgetItem*> selected = m_w.List1->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = m_w.List1->row(selected.first());
    m_w.ignoreNextClick = true;
    m_w.List1->setCurrentRow(-1);
    m_w.List1->setCurrentRow(row);
    m_w.ignoreNextClick = false;
}

void ArchiveView::close() {
    m_w.Frame1->hide();
    m_w.Combo5->clear();
    m_w.List4->clear();
    m_lines.clear();
    m_archivePath.clear();
    m_kind.clear();
    m_listingFolder.clear();
    m_unopenedRow = -1;
    m_w.layoutControls();
}

void ArchiveView::fill(const QString& listingFile) {
    m_w.Combo5->clear();
    m_w.List4->clear();
    m_lines.clear();
    m_unopenedRow = -1;
    if (!QFileInfo(listingFile).isFile())
        return;
    m_lines = textfile::readLines(listingFile);
    QStringList folders = archive::folderEntries(m_lines, m_kind == QLatin1String("m3u"));
    std::stable_sort(folders.begin(), folders.end(), listTextLess);
    m_w.Combo5->addItems(folders);
    if (m_w.Combo5->count() > 0 && !m_w.Combo5->itemText(0).isEmpty()) {
        m_w.Combo5->setCurrentIndex(0);
        chooseFolder(m_w.Combo5->itemText(0));
    }
}

void ArchiveView::chooseFolder(const QString& folder) {
    m_w.List4->clear();
    m_unopenedRow = -1;
    if (m_lines.isEmpty())
        return;
    QStringList rows = archive::entriesOfFolder(m_lines, folder, m_kind == QLatin1String("m3u"));
    std::stable_sort(rows.begin(), rows.end(), listTextLess);
    m_w.List4->addItems(rows);
    m_w.Combo5->setToolTip(folder);
    FileListWindow::setHorizontalExtent(m_w.List4);
}

void ArchiveView::entryRowChanged(int row) {
    if (row < 0)
        return;
    if (m_startupSelecting) {
        m_unopenedRow = row;
        return;
    }
    m_unopenedRow = -1;
    chooseEntry();
}

// A row that start-up selected without opening opens when it is clicked: the click does not
// change the selection, so no row change would tell.
void ArchiveView::entryClicked(QListWidgetItem* item) {
    if (!item || m_w.List4->row(item) != m_unopenedRow)
        return;
    m_unopenedRow = -1;
    chooseEntry();
}

void ArchiveView::chooseEntry() {
    if (m_startupSelecting)
        return;
    const int row = selectedRow();
    if (row < 0 || m_archivePath.isEmpty())
        return;
    const QString entry = m_w.List4->item(row)->text();
    if (m_kind == QLatin1String("m3u"))
        handOver(archive::playListFile(m_listingFolder, m_w.Combo5->currentText(), entry), entry);
    else
        openExtracted(entry);
    m_w.List4->update();
}

void ArchiveView::handOver(const QString& file, const QString& entry) {
    if (!openItem)
        return;
    // A list chosen from a list is played by the engine, which follows the lists inside it:
    // one that leads back to a list already open would be followed without end.
    if (m_kind == QLatin1String("m3u") && archive::isPlayListFile(file)) {
        const archive::NestedListCheck check = archive::checkNestedPlayList(m_archivePath, file);
        if (check != archive::NestedListCheck::Ok) {
            if (m_services.dialogs)
                m_services.dialogs->message(archive::nestedListMessage(check),
                                            QStringLiteral("注意"), MsgButtons::Ok,
                                            MsgIcon::Warning, &m_w);
            return;
        }
    }
    openItem(file, entry, 1);
}

void ArchiveView::openExtracted(const QString& entry) {
    // A play list packed in an archive names files by paths of the machine that wrote it, not
    // by entries of this archive, and the media engine given it alone plays nothing and never
    // ends. The entries it stands for are in the list already: say so and go on with the next.
    if (archive::isPlayListFile(entry)) {
        const bool next = canSelectNextEntry();
        if (m_services.dialogs)
            m_services.dialogs->message(
                entry + QStringLiteral("\n書庫の中のプレイリストは再生できません。") +
                    (next ? QStringLiteral("次の項目に進みます。") : QString()),
                QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Information, &m_w);
        if (next)
            selectNextEntry();
        return;
    }
    const std::optional<archive::Extraction> x = archive::extractionFor(
        m_archivePath, m_settings.ArcTempDir, m_w.Combo5->currentText(), entry);
    if (!x)
        return;
    if (!AppPaths::prepareArchiveWorkFolder(m_settings.ArcTempDir)) {
        if (m_services.dialogs)
            m_services.dialogs->message(
                QStringLiteral("一時解凍フォルダを使用できません。\n") +
                    AppPaths::archiveWorkFolder(m_settings.ArcTempDir),
                QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning, &m_w);
        return;
    }
    // By the bytes the name stands for: an entry name may hold escaped bytes or line breaks.
    if (!file_names::exists(x->extractedFile)) {
        const QString helper = archive::extractionHelper(
            m_kind, [this](const QString& library) { return present(library); });
        // Without a helper the extraction simply produces nothing; the opener reports the
        // missing file as it reports any other.
        if (!helper.isEmpty() && m_services.processes)
            m_services.processes->runAndWait(
                m_paths.program(helper),
                {archive::extractionArgument(m_archivePath, x->entryPath, x->outputFolder)}, false,
                m_paths.appDir);
    }
    handOver(x->extractedFile, entry);
}

void ArchiveView::selectEntryAtStartup(const QString& entry) {
    m_startupSelecting = true;
    for (int i = 0; i < m_w.List4->count(); ++i) {
        if (m_w.List4->item(i)->text() == entry) {
            m_w.List4->setCurrentRow(i);
            break;
        }
    }
    m_startupSelecting = false;
}

void ArchiveView::openEntryAtStartup(const QString& entryPath) {
    if (entryPath.isEmpty() || m_archivePath.isEmpty())
        return;
    const archive::ListingLine line =
        archive::splitListingLine(entryPath, m_kind == QLatin1String("m3u"));
    QStringList folders;
    if (!line.folder.isEmpty()) {
        folders << line.folder;
    } else {
        folders << archive::kTopFolder;
        for (int i = 0; i < m_w.Combo5->count(); ++i)
            if (m_w.Combo5->itemText(i) != archive::kTopFolder)
                folders << m_w.Combo5->itemText(i);
    }
    const int shownFolder = m_w.Combo5->currentIndex();
    for (const QString& folder : folders) {
        const int at = m_w.Combo5->findText(folder, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at < 0)
            continue;
        m_w.Combo5->setCurrentIndex(at);
        chooseFolder(folder);
        for (int i = 0; i < m_w.List4->count(); ++i) {
            if (m_w.List4->item(i)->text() == line.name) {
                m_w.List4->setCurrentRow(i); // a selection change opens the row
                return;
            }
        }
    }
    // Not listed: the view stays as it was opened.
    if (shownFolder >= 0 && m_w.Combo5->currentIndex() != shownFolder) {
        m_w.Combo5->setCurrentIndex(shownFolder);
        chooseFolder(m_w.Combo5->itemText(shownFolder));
    }
}

int ArchiveView::selectedRow() const {
    const QList<QListWidgetItem*> selected = m_w.List4->selectedItems();
    return selected.isEmpty() ? -1 : m_w.List4->row(selected.first());
}

bool ArchiveView::canSelectNextEntry() const {
    return isOpen() && selectedRow() < m_w.List4->count() - 1;
}

void ArchiveView::selectNextEntry() {
    if (canSelectNextEntry())
        m_w.List4->setCurrentRow(selectedRow() + 1);
}

QString ArchiveView::selectedEntry() const {
    const int row = selectedRow();
    return row < 0 ? QString() : m_w.List4->item(row)->text();
}

QString ArchiveView::selectedEntryPath() const {
    const QString entry = selectedEntry();
    if (entry.isEmpty())
        return {};
    const QString folder = m_w.Combo5->currentText();
    return folder.isEmpty() || folder == archive::kTopFolder ? entry : folder + entry;
}

QString ArchiveView::entryListHover(const QPoint& viewportPos) {
    QString tip;
    if (const QListWidgetItem* item = m_w.List4->itemAt(viewportPos)) {
        if (m_w.listMode == 1) {
            if (onWebRowHover)
                onWebRowHover(item->text());
        } else {
            tip = item->text();
        }
    }
    m_w.List4->setToolTip(tip);
    return tip;
}

bool ArchiveView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_w.List4->viewport())
        return false;
    if (event->type() == QEvent::MouseMove) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const bool active =
            m_w.isActiveWindow() || (isPlayerWindowActive && isPlayerWindowActive());
        if (me->buttons() == Qt::NoButton && active)
            entryListHover(me->position().toPoint());
        return false;
    }
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = m_w.List4->toolTip();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_w.List4->viewport());
        return true;
    }
    return false;
}

void ArchiveView::reportArchiveLibraries(QListWidget& list) const {
    list.clear();
    list.addItems(
        archive::libraryReport([this](const QString& library) { return present(library); }));
}

} // namespace quillon
