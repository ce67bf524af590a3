#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The archive view's logic without widgets: which items are archives, the helper programs
// and their argument texts, reading listing lines into folders and entries, where an entry
// is extracted to, and the archive library report.
namespace quillon::archive {

// Answers whether an archive library is there, by its classic name ("UNZIP32.DLL").
using LibraryPresence = std::function<bool(const QString& libraryName)>;

// One row of the type table. An ".m3u" play list has no library and no helper.
struct ArchiveType {
    QString kind;          // "zip", "lzh", "rar", "cab", "gca", "tar", "m3u"
    QString library;       // needed for listing; "" for a play list
    QString listingHelper; // below the application directory; "" for a play list
};

// The type of an item path (judged in lower case); nothing for addresses and other files.
std::optional<ArchiveType> archiveTypeOf(const QString& path);
bool isPlayList(const ArchiveType& type);

// The extraction helper for an archive kind, below the application directory. For RAR it
// depends on the libraries: "prg/unrar/unrar" with UNRAR32.DLL, else "prg/rar/rar" with
// UNRAR.DLL, else "" (no helper).
QString extractionHelper(const QString& kind, const LibraryPresence& present);

// The helpers' one argument: the archive path in double quotes (listing), or archive path +
// "\" + entry path + "/" + output folder + "/ Arc" in double quotes (extraction). The
// output folder keeps its final "/".
QString listingArgument(const QString& archivePath);
QString extractionArgument(const QString& archivePath, const QString& entryPath,
                           const QString& outputFolder);

// The folder box's top level.
inline const QString kTopFolder = QStringLiteral("*");

// A listing line's folder part (up to and including its last separator, "" without one)
// and its name part. Archive listings separate with "\" only; play-list lines are file
// paths and separate with "/" or "\".
struct ListingLine {
    QString folder;
    QString name;
};
ListingLine splitListingLine(const QString& line, bool playList);

// The folder box's entries: the distinct folder parts in the order they first occur, "*"
// for lines without one. Empty lines are skipped.
QStringList folderEntries(const QStringList& lines, bool playList);

// The entry list's rows for a chosen folder: the name parts of the lines in that folder
// (lines naming the folder itself add nothing); for "*" the lines without a folder part,
// whole. In listing order.
QStringList entriesOfFolder(const QStringList& lines, const QString& folder, bool playList);

// The file a play-list entry names: folder relative to the play list's own folder, or an
// absolute folder or a web address taken as it is. "\" in a relative folder becomes "/" (lists written on
// Windows).
QString playListFile(const QString& listFolder, const QString& chosenFolder, const QString& entry);

// Where an archive entry goes: its path inside the archive ("\" separated), the output
// folder handed to the helper and the file that is opened afterwards. Top-level entries go
// below a folder named after the archive; entries of a folder keep that folder below the
// work folder.
struct Extraction {
    QString entryPath;
    QString outputFolder; // ends in "/"
    QString extractedFile;
};
// Nothing when the entry's path would leave the work folder (".." steps, an absolute or
// empty path): such an entry is neither extracted nor opened.
std::optional<Extraction> extractionFor(const QString& archivePath, const QString& arcTempDir,
                                        const QString& chosenFolder, const QString& entry);

// The settings dialog's library rows: each library name followed by " ○" when present,
// " ×" when not, in the dialog's order.
QStringList libraryReport(const LibraryPresence& present);

} // namespace quillon::archive
