#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace quillon {

struct AppPaths;
struct ItemState;
struct Settings;
class HistoryMenus;
class KeyState;
namespace ini {
class Module;
}

// What the exit sequence reads from and asks of the other parts. App fills these; an empty
// reader counts as "not there" (an engine that is not loaded, a window that is gone) and an
// empty action is skipped.
struct ExitInputs {
    std::function<void()> releaseStatusDisplay;

    // File-list window.
    std::function<QStringList()> searchEntries; // the search box's entries in list order
    std::function<bool()> webMode;
    std::function<bool()> linkViewButtonVisible; // "<<Webモードにもどす"
    std::function<bool()> linkViewFlag;
    // Writes "WebList.lst"; false with *error (why, in words for a message) when it could not.
    std::function<bool(QString* error)> saveWebList;
    std::function<bool()> archiveFrameShown;
    std::function<QString()> archivePath;
    std::function<QString()> archiveSelectedEntry;
    std::function<QString()> playListSelectedText;
    std::function<QString()> playListSelectedPath;

    // Player window.
    std::function<int()> tilingFlag; // 0 margin tiling, 1 flush tiling
    std::function<QString()> olderFileName;
    std::function<double()> olderPosition;
    std::function<QString()> newerUrl;
    std::function<int()> newerPlaylistCount;
    std::function<double()> newerPosition;
    std::function<QString()> flashMovie;
    std::function<int()> flashFrame;
    std::function<QString()> browserLocation;
    std::function<double()> quickStartTime; // kept by the item opener
    // Clears the newer engine's current playlist and the older engine's file name.
    std::function<void()> unloadMedia;

    // Tells the user, once, which files the exit could not write (their previous contents are
    // kept); message is the whole text.
    std::function<void(const QString& message)> reportNotSaved;

    // The end: unload every window, release the player window, end the process.
    std::function<void()> unloadWindows;
    std::function<void()> endProcess;
};

// The player window's close request. Stores the resume item and position, writes every
// setting, saves the search history, the web list and the histories, removes the work files
// and the archive work folder, then ends the program. Every step carries on past a failure;
// a file that could not be written (a full disk) keeps its previous contents, and one message
// names all of them. GUI thread only (the hooks touch windows).
//
// The settings writes go to a copy of the settings file that replaces it in one rename once
// they are all made, so an exit killed half-way leaves the previous file whole.
class ExitSequence {
public:
    ExitSequence(const Settings& settings, const AppPaths& paths, const ItemState& item,
                 const KeyState& keys, const ini::Module& settingsFile, HistoryMenus* histories,
                 ExitInputs inputs);

    void run();

    // Where the settings writes are gathered before they replace the file.
    static QString stagingPath(const QString& settingsPath);

private:
    const Settings& settings_;
    const AppPaths& paths_;
    const ItemState& item_;
    const KeyState& keys_;
    const ini::Module& settingsFile_;
    HistoryMenus* histories_;
    ExitInputs in_;
};

// The message for files the exit could not write: their names, the first reason, and that
// the previous contents stay.
QString notSavedMessage(const QStringList& fileNames, const QString& reason);

// Deletes "QuillonTemp" inside the archive-temp folder with everything in it. Refuses (and
// returns false) unless the folder named is an absolute path whose last part is exactly
// "QuillonTemp" and is a real folder, not a link: a bad setting must never wipe a user's
// folder. Links inside are removed, never followed.
bool removeArchiveWorkFolder(const QString& arcTempDir);

// Deletes the work files of the application directory: "ALLDL.txt", "ramdl.tmp", "tmp.htm",
// "Mehwnd.tmp", "Temp.gif", then "WebCashTemp(1).htm", "WebCashTemp(2).htm", ... up to the
// first one missing.
void removeWorkFiles(const QString& appDir);

} // namespace quillon
