#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct archive;
struct archive_entry;

// Reading archives through libarchive for the helper programs: which format each helper reads,
// entry names as the program shows them, and an archive's listing lines.
namespace quillon::archive_helper {

enum class Flavor {
    Family, // one entry matched exactly; folders and empty files listed
    Rar,    // entries matched without regard to case; folders and empty files not listed
};

struct HelperFormat {
    const char* program;   // the program's name and folder below "prg/"
    const char* extension; // where an extraction command's archive path ends
    const char* caption;
    const char* library; // checked at start; nullptr when the main program checks it instead
    const char* missingMessage;
    const char* badArchiveMessage;
    Flavor flavor;
    bool overwrite; // false: an entry already on disk is kept
    int (*enableFormat)(struct archive*);
    bool filters; // compressed streams (tar.gz and the like) accepted
};

// Sets the process up for reading archives (the locale names are converted to, the time zone);
// called once at the start, before any archive is opened.
void setUpReading();

// The row of a helper program ("zip", "rar", ...); nullptr for an unknown name.
const HelperFormat* helperFormat(const char* program);

struct ArchiveCloser {
    void operator()(struct archive* a) const;
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveCloser>;

// The archive opened for reading entry by entry; null when it cannot be read in the format.
// A ZIP archive is read through its central directory whenever the library finds one there (it
// offers both of its ZIP readers, and the one of the central directory wins the bid on a file
// it can seek in); one without is read header after header.
ArchivePtr openArchive(const HelperFormat& f, const QString& path);

// Next header; false at the end or on a fault (either ends the enumeration).
bool nextHeader(struct archive* a, struct archive_entry** e);

// An entry's name as the program shows it: the file-name mapping of its bytes, "." and empty
// steps dropped (so "./a" and "a" are one place); a line break inside is escaped like a
// stray byte, so the name stays on its listing line. A null string for no name at all.
QString entryName(const HelperFormat& f, struct archive_entry* e);

// A name of the archive library decoded like a file name (null for none).
QString decodeName(const char* bytes);

// The archive's listing lines (see listingLine) in the order the entries are read, unsorted.
// Entries that cannot be listed are left out; an archive that cannot be read to its end gives
// what was read before the fault (nothing when it cannot be opened).
QStringList listingLines(const HelperFormat& f, const QString& path);

} // namespace quillon::archive_helper
