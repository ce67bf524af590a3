#include "main/archive/archive_listing.h"

#include "common/paths.h"
#include "main/core/app_paths.h"
#include "main/playback/item_opener_rules.h"

#include <QSet>

#include <algorithm>

namespace quillon::archive {
namespace {

struct TypeRow {
    const char* kind;
    const char* library;
    const char* helper;
};

const TypeRow kTypes[] = {
    {"zip", "UNZIP32.DLL", "prg/zip/zip"},
    {"lzh", "UNLHA32.DLL", "prg/lzh/lzh"},
    {"rar", "UNRAR.DLL", "prg/rar/rar"},
    {"cab", "CAB32.DLL", "prg/cab/cab"},
    {"gca", "UNGCA32.DLL", "prg/gca/gca"},
    {"tar", "TAR32.DLL", "prg/tar/tar"},
    {"m3u", "", ""},
};

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

qsizetype lastSeparator(const QString& line, bool playList) {
    const qsizetype back = line.lastIndexOf(u'\\');
    return playList ? std::max(back, line.lastIndexOf(u'/')) : back;
}

// True when a path inside the work folder stays there: no "..", not absolute, not empty.
bool staysInside(const QString& relative) {
    if (relative.isEmpty() || relative.startsWith(u'/') || relative.startsWith(u'\\'))
        return false;
    QString p = relative;
    p.replace(u'\\', u'/');
    for (const QString& step : p.split(u'/'))
        if (step == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

std::optional<ArchiveType> archiveTypeOf(const QString& path) {
    const QString key = path.toLower();
    if (opener::isUrl(key))
        return std::nullopt;
    const QString kind = opener::archiveKindOf(key);
    for (const TypeRow& row : kTypes)
        if (kind == QLatin1String(row.kind))
            return ArchiveType{kind, QString::fromLatin1(row.library),
                               QString::fromLatin1(row.helper)};
    return std::nullopt;
}

bool isPlayList(const ArchiveType& type) {
    return type.kind == QLatin1String("m3u");
}

QString extractionHelper(const QString& kind, const LibraryPresence& present) {
    if (kind == QLatin1String("rar")) {
        if (present(QStringLiteral("UNRAR32.DLL")))
            return QStringLiteral("prg/unrar/unrar");
        if (present(QStringLiteral("UNRAR.DLL")))
            return QStringLiteral("prg/rar/rar");
        return {};
    }
    for (const TypeRow& row : kTypes)
        if (kind == QLatin1String(row.kind))
            return QString::fromLatin1(row.helper);
    return {};
}

QString listingArgument(const QString& archivePath) {
    return quoted(archivePath);
}

QString extractionArgument(const QString& archivePath, const QString& entryPath,
                           const QString& outputFolder) {
    return quoted(archivePath + u'\\' + entryPath + u'/' + outputFolder + QStringLiteral("/ Arc"));
}

ListingLine splitListingLine(const QString& line, bool playList) {
    const qsizetype cut = lastSeparator(line, playList);
    if (cut < 0)
        return {QString(), line};
    return {line.left(cut + 1), line.mid(cut + 1)};
}

QStringList folderEntries(const QStringList& lines, bool playList) {
    QStringList folders;
    QSet<QString> seen; // listings of big archives hold thousands of folders
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        QString folder = splitListingLine(line, playList).folder;
        if (folder.isEmpty())
            folder = kTopFolder;
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders << folder;
        }
    }
    return folders;
}

QStringList entriesOfFolder(const QStringList& lines, const QString& folder, bool playList) {
    QStringList rows;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const ListingLine parts = splitListingLine(line, playList);
        if (parts.folder == folder && !parts.name.isEmpty())
            rows << parts.name;
        else if (folder == kTopFolder && parts.folder.isEmpty())
            rows << line;
    }
    return rows;
}

QString playListFile(const QString& listFolder, const QString& chosenFolder, const QString& entry) {
    // An absolute folder, or an address ("http://host/dir/"), is taken as it is.
    if (chosenFolder.startsWith(u'/') || chosenFolder.contains(QLatin1String("://")))
        return chosenFolder + entry;
    if (chosenFolder == kTopFolder)
        return listFolder + entry;
    QString folder = chosenFolder;
    folder.replace(u'\\', u'/');
    return listFolder + folder + entry;
}

std::optional<Extraction> extractionFor(const QString& archivePath, const QString& arcTempDir,
                                        const QString& chosenFolder, const QString& entry) {
    const QString work = AppPaths::archiveWorkFolder(arcTempDir);
    const bool top = chosenFolder == kTopFolder;
    Extraction x;
    x.entryPath = top ? entry : chosenFolder + entry;
    if (entry.isEmpty() || !staysInside(x.entryPath))
        return std::nullopt;
    if (top) {
        QString base = paths::fileNameOf(archivePath);
        const qsizetype dot = base.lastIndexOf(u'.');
        if (dot >= 0)
            base.truncate(dot);
        if (base == QLatin1String(".."))
            return std::nullopt;
        x.outputFolder = work + base + u'/';
        x.extractedFile = x.outputFolder + entry;
    } else {
        QString folder = chosenFolder;
        folder.replace(u'\\', u'/');
        x.outputFolder = work;
        x.extractedFile = work + folder + entry;
    }
    return x;
}

QStringList libraryReport(const LibraryPresence& present) {
    QStringList rows;
    for (const char* name : {"UNLHA32.DLL", "UNZIP32.DLL", "UNRAR.DLL", "UNRAR32.DLL", "CAB32.DLL",
                             "UNGCA32.DLL", "TAR32.DLL"}) {
        const QString library = QString::fromLatin1(name);
        rows << library + (present(library) ? QStringLiteral(" ○") : QStringLiteral(" ×"));
    }
    return rows;
}

} // namespace quillon::archive
