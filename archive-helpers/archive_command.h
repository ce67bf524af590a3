#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// The pure parts of the archive helpers: reading their one argument, the listing file's
// format and the checks that keep an extracted entry inside its output folder.
namespace quillon::archive_helper {

// An extraction command: archive path + "\" + entry path + "/" + output folder + "/ Arc".
// The entry path uses "\" and is relative to the archive's top.
struct ExtractionCommand {
    QString archivePath;  // up to and including "." + extension
    QString entryPath;    // as given, "\" separated
    QString outputFolder; // without its final separator
};

// True when the argument ends in "/ Arc"; every other argument is a listing command.
bool isExtractionCommand(const QString& argument);

// Splits an extraction command for the helper of the given extension ("zip", "rar", ...).
// The archive path ends at the first "." + extension + "\" (found without regard to letter
// case); the entry path runs from there to the next "/" (entry paths never hold "/", while
// the output folder is a path full of them). Empty when the command has no such parts.
std::optional<ExtractionCommand> decomposeExtraction(const QString& argument,
                                                     const QString& extension);

// An archive entry's name as a listing line: "/" becomes "\", a folder ends in "\".
QString listingLine(const QString& entryName, bool isFolder);

// Sorts listing lines alphabetically without regard to letter case; equal lines keep their
// order of appearance.
void sortListing(QStringList& lines);

// The listing file's text: each line followed by CR LF, then one more CR LF (so an empty
// listing is a single CR LF).
QString listingText(const QStringList& sortedLines);

// The components of an entry path ("\" or "/" separated) below the output folder, or
// nothing when the path would leave it: absolute paths, ".." steps, no name at all. "." and
// empty steps are dropped.
std::optional<QStringList> safeEntryComponents(const QString& entryPath);

// Whether a symbolic link stored at the entry with these components, pointing at target,
// resolves inside the output folder (judged on the text: absolute targets never do).
bool linkStaysInside(const QStringList& entryComponents, const QString& target);

// Case-insensitive comparison of entry paths as the rar helper matches them (both
// upper-cased, "/" and "\" alike).
bool sameEntryIgnoringCase(const QString& a, const QString& b);

} // namespace quillon::archive_helper
