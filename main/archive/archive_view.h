#pragma once
#include "main/archive/archive_listing.h"
#include "platform/services.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QListWidget;
class QListWidgetItem;

namespace quillon {

class FileListWindow;
struct AppPaths;
struct Settings;

// The archive view inside the file-list window: the archive frame `Frame1` with the folder
// box `Combo5` and the entry list `List4`. An archive is listed by its helper program into
// "ramdl.tmp"; an ".m3u" play list is its own listing. A chosen entry is extracted into the
// archive work folder (once: a file already there is opened at once) and handed to the item
// opener as an archive-list item. Helpers run through the process service and are waited
// for without processing window events, so the listing is never read half written.
//
// Connects to the frame's controls in its constructor; every reference must outlive it.
// GUI thread only. Failing steps have no effect and the next step runs; the helpers show
// their own messages about bad archives.
class ArchiveView : public QObject {
    Q_OBJECT
public:
    ArchiveView(FileListWindow& window, const Settings& settings, const AppPaths& paths,
                Services services, QObject* parent = nullptr);

    // --- Hooks, filled by App ---
    // The item opener: opens an extracted entry or a play-list file (origin 1).
    std::function<void(const QString& path, const QString& name, int origin)> openItem;
    // Whether an archive library is there; empty: the platform's answer.
    archive::LibraryPresence libraryPresent;
    // Hover works only while the player window or the file-list window is active.
    std::function<bool()> isPlayerWindowActive;
    // Hover in web mode: the player window's caption shows the row.
    std::function<void(const QString& rowText)> onWebRowHover;

    // --- Operations ---
    // Whether the library an archive kind ("zip", ...) needs for listing is there; a play
    // list needs none. For the item opener's library test.
    bool libraryPresentFor(const QString& kind) const;
    // Opens the view for an archive or play list the opener accepted: shows the frame below
    // the shortened file list, lists the archive, fills both boxes and puts the file list's
    // selection back without opening it again. Replaces a view already open.
    void open(const QString& path);
    // Hides the frame, empties both boxes and gives the file list its full height back. The
    // one request made while an entry of the view is being opened is ignored.
    void close();
    bool isOpen() const;
    // Reads a listing file into the folder box and chooses its first folder. A missing file
    // leaves both boxes empty.
    void fill(const QString& listingFile);
    // Fills the entry list with the chosen folder's entries ("*" is the top level).
    void chooseFolder(const QString& folder);
    // Opens the entry list's selected row: the play-list file it names, or the archive entry
    // extracted into the work folder. Nothing while start-up restores an archive item.
    void chooseEntry();
    // Start-up's restore: selects the row with exactly this text without opening it.
    void selectEntryAtStartup(const QString& entry);
    // Start-up's resume of an entry stored by selectedEntryPath(): chooses the entry's folder,
    // selects its row and opens it as a click would. An entry without a folder that is not at
    // the top level is looked for in the folders in their order (how an entry was stored
    // before its folder was kept). An entry that is not listed selects nothing.
    void openEntryAtStartup(const QString& entryPath);
    // End of item: whether the entry list has a row after the selected one, and moving there
    // (which opens it).
    bool canSelectNextEntry() const;
    void selectNextEntry();
    // Hover over the entry list at a viewport position; returns the tooltip set.
    QString entryListHover(const QPoint& viewportPos);

    // The exit sequence's resume state.
    QString openArchivePath() const { return m_archivePath; }
    QString selectedEntry() const;
    // The selected entry with the chosen folder in front of it ("sub\\b.mpg"), as the listing
    // names it; only the entry at the top level. Empty without a selection.
    QString selectedEntryPath() const;
    // The folder plays lists take relative lines from (ends in "/").
    QString listingFolder() const { return m_listingFolder; }

    // The settings dialog's library list: emptied, then one row per library.
    void reportArchiveLibraries(QListWidget& list) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool present(const QString& library) const;
    int selectedRow() const;
    void entryRowChanged(int row);
    void entryClicked(QListWidgetItem* item);
    void reselectFileListRow();
    void openExtracted(const QString& entry);
    void handOver(const QString& file, const QString& entry);

    FileListWindow& m_w;
    const Settings& m_settings;
    const AppPaths& m_paths;
    Services m_services;
    QString m_archivePath;
    QString m_kind;
    QString m_listingFolder;
    QStringList m_lines; // the listing as read right after the helper ended
    bool m_startupSelecting = false;
    int m_unopenedRow = -1;      // a row selected while start-up held the list
};

} // namespace quillon
