#pragma once
#include "main/core/item_state.h"

#include <QString>

#include <optional>

namespace quillon {

// What the exit sequence stores so the next start can bring the user back: which item
// (StartFile) and where in it (StartPlayTime). Pure rules over facts gathered at exit.

struct ResumeItemFacts {
    ItemKind kind = ItemKind::None;
    bool webMode = false;
    QString currentFolder; // the item opener's current folder and file name
    QString currentName;
    bool archiveFrameShown = false;
    QString archivePath;  // the open archive
    // The selected entry of the archive entry list with the chosen folder in front of it
    // (as the listing names it), so that the next start finds it in its folder.
    QString archiveEntry;
    QString olderFileName;
    QString newerUrl;
    QString playListSelectedText;
    QString playListSelectedPath;
    QString picturePath;    // kinds 2 and 3
    QString flashMovie;     // kind 4
    QString scriptPagePath; // kind 5
    QString browserLocation;
};

// StartFile by the first rule that applies: web mode, the archive frame, then by item kind.
// In web mode the list's entry is the address itself, stored as it is.
QString resumeStartFile(const ResumeItemFacts& facts);

// Whether a StartFile is a web address (resumed from the web list, not from a folder).
bool isWebStartFile(const QString& startFile);

// The embedded browser's location as something Open from outside can open again: a file URL
// becomes its local path; any other address is kept as it is.
QString locationToStartFile(const QString& location);

// Folder and name joined with one "/" (none added when the folder already ends in one).
QString folderAndName(const QString& folder, const QString& name);

struct ResumePositionFacts {
    ItemKind kind = ItemKind::None;
    bool olderHasFile = false;  // the older engine has a file name
    int newerPlaylistCount = 0; // items in the newer engine's current playlist
    double olderPosition = 0;   // seconds
    double newerPosition = 0;   // seconds
    double quickStartTime = 0;  // kept by the item opener under quick start
    int flashFrame = 0;
};

// The StartPlayTime text to write, or nullopt to leave the stored value S as it is: an item
// that was resumed (positioned at S − 5) and not played on keeps S.
std::optional<QString> resumePlayTime(const ResumePositionFacts& facts, double storedS);

// Start-up's split of a StartFile that points inside an archive: "/m/x.zip/a/b.mpg" gives
// the archive "/m/x.zip" and the entry "a/b.mpg". The extensions are tried in the order zip,
// lzh, rar, cab, gca, tar and then m3u (a play list open in the archive frame), each on the
// lower-cased text at its first "<ext>/"; no match
// leaves the whole text as the file and the entry empty.
struct ArchiveStartFile {
    QString file;
    QString entry;
};
ArchiveStartFile splitArchiveStartFile(const QString& startFile);

} // namespace quillon
