// The archive helper programs: one source, built once per format (QUILLON_HELPER_FORMAT names
// the row of the table below). Each run does one job: list an archive into "ramdl.tmp" of the
// application directory, or extract one entry below an output folder.
#include "archive-helpers/archive_command.h"
#include "common/args.h"
#include "common/textfile.h"
#include "platform/archive_libraries.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextCodec>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QUILLON_HELPER_FORMAT
#error "QUILLON_HELPER_FORMAT must name the helper's format"
#endif

namespace {

using namespace quillon;
using namespace quillon::archive_helper;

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

int enableRar(struct archive* a) {
    const int r = archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    return r;
}

const HelperFormat kFormats[] = {
    {"zip", "zip", "Quillon_ZIP", "unzip32.dll", "UNZIP32.DLLが見つかりません!!",
     "はZIP書庫ではない、または壊れています。", Flavor::Family, false,
     archive_read_support_format_zip, false},
    {"tar", "tar", "Quillon_TAR", "tar32.dll", "TAR32.DLLが見つかりません!!",
     "はTAR書庫ではない、または壊れています。", Flavor::Family, true,
     archive_read_support_format_tar, true},
    {"lzh", "lzh", "Quillon_LZH", "Unlha32.dll", "UNLHA32.DLLが見つかりません!!",
     "はLZH書庫ではない、または壊れています。", Flavor::Family, true,
     archive_read_support_format_lha, false},
    {"gca", "gca", "Quillon_GCA", "ungca32.dll", "UNGCA32.DLLが見つかりません!!",
     "はGCA書庫ではない、または壊れています。", Flavor::Family, true, nullptr, false},
    {"cab", "cab", "Quillon_CAB", "cab32.dll", "CAB32.DLLが見つかりません!!",
     "はCAB書庫ではない、または壊れています。", Flavor::Family, true,
     archive_read_support_format_cab, false},
    {"rar", "rar", "Quillon RAR", nullptr, nullptr, "はRAR書庫ではない、または壊れています。",
     Flavor::Rar, true, enableRar, false},
    {"unrar", "rar", "Quillon UNRAR", nullptr, nullptr, "はRAR書庫ではない、または壊れています。",
     Flavor::Rar, true, enableRar, false},
};

const HelperFormat& thisFormat() {
    for (const HelperFormat& f : kFormats)
        if (std::strcmp(f.program, QUILLON_HELPER_FORMAT) == 0)
            return f;
    std::abort();
}

// ---------------------------------------------------------------------------------------------
// Messages

int g_argc = 0;
char** g_argv = nullptr;

void showMessage(const QString& text, const QString& title, MsgIcon icon) {
    // A GUI application only when a box is shown (a listing run never pays for one); without
    // a display the message goes to stderr.
    QCoreApplication::setApplicationName(QString::fromUtf8(thisFormat().caption));
    showCompanionMessage(g_argc, g_argv, text, title, icon);
}

void reportBadArchive(const QString& archivePath) {
    showMessage(archivePath + QStringLiteral("\r\n") +
                    QString::fromUtf8(thisFormat().badArchiveMessage),
                QStringLiteral("解凍エラー"), MsgIcon::Information);
}

// ---------------------------------------------------------------------------------------------
// Reading archives

// Entry names are bytes: UTF-8 from archives that say so (or that libarchive converted), else
// the Japanese Windows code page they were most likely written in.
QString decodeName(const char* bytes) {
    if (!bytes)
        return {};
    const QByteArray raw(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (!utf8.hasError())
        return text;
    if (QTextCodec* c = QTextCodec::codecForName("Windows-31J"))
        return c->toUnicode(raw);
    return QString::fromLatin1(raw);
}

QString entryName(struct archive_entry* e) {
    return decodeName(archive_entry_pathname(e));
}

struct ArchiveCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveCloser>;

ArchivePtr openArchive(const QString& path) {
    const HelperFormat& f = thisFormat();
    if (!f.enableFormat)
        return {};
    ArchivePtr a(archive_read_new());
    if (!a || f.enableFormat(a.get()) != ARCHIVE_OK)
        return {};
    if (f.filters)
        archive_read_support_filter_all(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 64 * 1024) !=
        ARCHIVE_OK)
        return {};
    return a;
}

// Next header; false at the end or on a fault (either ends the enumeration).
bool nextHeader(struct archive* a, struct archive_entry** e) {
    const int r = archive_read_next_header(a, e);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN;
}

// ---------------------------------------------------------------------------------------------
// Listing

QString ownFolder() {
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).absolutePath() + u'/';
    return QFileInfo(QString::fromLocal8Bit(g_argv[0])).absolutePath() + u'/';
}

void list(const QString& archivePath) {
    const HelperFormat& f = thisFormat();
    QStringList lines;
    if (ArchivePtr a = openArchive(archivePath)) {
        struct archive_entry* e = nullptr;
        while (nextHeader(a.get(), &e)) {
            const bool folder = archive_entry_filetype(e) == AE_IFDIR;
            // An unreadable name cannot be asked for later; it is left out.
            const QString name = entryName(e);
            bool listed = !name.isEmpty();
            if (f.flavor == Flavor::Rar)
                listed = listed && !folder && archive_entry_size(e) != 0;
            if (listed)
                lines << listingLine(name, folder);
            if (archive_read_data_skip(a.get()) == ARCHIVE_FATAL)
                break;
        }
    }
    sortListing(lines);
    textfile::write(ownFolder() + QStringLiteral("../../ramdl.tmp"), listingText(lines));
}

// ---------------------------------------------------------------------------------------------
// Extraction

QByteArray fsPath(const QString& p) {
    return QFile::encodeName(p);
}

// The output folder and, when missing too, its parent; nothing deeper.
bool makeOutputFolder(const QString& folder) {
    struct stat st {};
    if (stat(fsPath(folder).constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash > 0) {
        const QString parent = folder.left(slash);
        if (stat(fsPath(parent).constData(), &st) != 0)
            mkdir(fsPath(parent).constData(), 0777);
    }
    return mkdir(fsPath(folder).constData(), 0777) == 0;
}

// Creates (or accepts) the real folders of the given steps below base. A step that is a
// symbolic link is refused: following it could lead out of the output folder.
bool makeFoldersBelow(const QString& base, const QStringList& steps) {
    QString path = base;
    for (const QString& step : steps) {
        path += u'/' + step;
        struct stat st {};
        if (lstat(fsPath(path).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (mkdir(fsPath(path).constData(), 0777) != 0 && errno != EEXIST)
            return false;
        if (lstat(fsPath(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

// The entry's data into a new file beside target, then renamed over it: the rename replaces
// whatever link sat there instead of writing through it, and a failed read leaves no half file.
bool writeData(struct archive* a, struct archive_entry* e, const QString& target) {
    QByteArray tmp = fsPath(target + QStringLiteral(".quillon-XXXXXX"));
    const int fd = mkstemp(tmp.data());
    if (fd < 0)
        return false;
    bool ok = true;
    const void* buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    off_t written = 0;
    for (;;) {
        const int r = archive_read_data_block(a, &buffer, &size, &offset);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN) {
            ok = false;
            break;
        }
        // Sparse entries leave holes between blocks.
        if (offset > written && lseek(fd, offset, SEEK_SET) < 0) {
            ok = false;
            break;
        }
        const char* p = static_cast<const char*>(buffer);
        size_t left = size;
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
        if (!ok)
            break;
        written = offset + static_cast<off_t>(size);
    }
    // A hole at the end of a sparse entry shows only in its size.
    if (ok && archive_entry_size_is_set(e) && archive_entry_size(e) > written)
        written = static_cast<off_t>(archive_entry_size(e));
    if (ok && ftruncate(fd, written) != 0)
        ok = false;
    // mkstemp makes the file private; an extracted file gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(tmp.constData(), fsPath(target).constData()) != 0)
        ok = false;
    if (!ok)
        ::unlink(tmp.constData());
    return ok;
}

bool pathExists(const QString& path, struct stat* st) {
    return lstat(fsPath(path).constData(), st) == 0;
}

// Makes room for a new entry at target. False when the entry must not or cannot go there.
// keep is set when an existing entry stays as it is (a helper that never overwrites).
bool prepareTarget(const QString& target, bool* keep) {
    *keep = false;
    struct stat st {};
    if (!pathExists(target, &st))
        return true;
    if (!thisFormat().overwrite) {
        *keep = true;
        return true;
    }
    if (S_ISDIR(st.st_mode))
        return false;
    return true;
}

// Finds the entry named linkName again (a hard link's data sits with its first name) and
// writes its data to target.
bool writeLinkedData(const QString& archivePath, const QString& linkName, const QString& target) {
    ArchivePtr a = openArchive(archivePath);
    if (!a)
        return false;
    const QString wanted = listingLine(linkName, false);
    struct archive_entry* e = nullptr;
    while (nextHeader(a.get(), &e)) {
        if (listingLine(entryName(e), false) == wanted && archive_entry_filetype(e) == AE_IFREG &&
            !archive_entry_hardlink(e))
            return writeData(a.get(), e, target);
        if (archive_read_data_skip(a.get()) == ARCHIVE_FATAL)
            return false;
    }
    return false;
}

// Writes the current entry below the output folder at its path inside the archive.
bool extractEntry(struct archive* a, struct archive_entry* e, const QString& archivePath,
                  const QString& outputFolder) {
    const std::optional<QStringList> steps = safeEntryComponents(entryName(e));
    if (!steps)
        return false;
    const unsigned type = archive_entry_filetype(e);
    if (type == AE_IFDIR)
        return makeFoldersBelow(outputFolder, *steps);
    if (!makeFoldersBelow(outputFolder, steps->mid(0, steps->size() - 1)))
        return false;
    const QString target = outputFolder + u'/' + steps->join(u'/');
    bool keep = false;
    if (!prepareTarget(target, &keep))
        return false;
    if (keep)
        return true;

    if (const char* link = archive_entry_hardlink(e)) {
        const QString linkName = decodeName(link);
        if (!safeEntryComponents(linkName))
            return false;
        return writeLinkedData(archivePath, linkName, target);
    }
    if (type == AE_IFLNK) {
        const QString linkTarget = decodeName(archive_entry_symlink(e));
        if (!linkStaysInside(*steps, linkTarget))
            return false;
        ::unlink(fsPath(target).constData());
        return ::symlink(fsPath(linkTarget).constData(), fsPath(target).constData()) == 0;
    }
    if (type != AE_IFREG)
        return false; // devices, pipes and sockets are not files to play
    return writeData(a, e, target);
}

// Extracts the entry (or, for the rar helper, every entry of that name, or all for "*.*").
// True on success.
bool extract(const ExtractionCommand& c) {
    const HelperFormat& f = thisFormat();
    if (!makeOutputFolder(c.outputFolder))
        return false;
    ArchivePtr a = openArchive(c.archivePath);
    if (!a)
        return false;
    const bool all = f.flavor == Flavor::Rar && c.entryPath == QLatin1String("*.*");
    QString wanted = listingLine(c.entryPath, false);
    if (wanted.endsWith(u'\\'))
        wanted.chop(1);
    bool found = false;
    struct archive_entry* e = nullptr;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return false;
        // Folder entries end in "/" inside the archive, never in the command.
        QString name = listingLine(entryName(e), false);
        if (name.endsWith(u'\\'))
            name.chop(1);
        const bool match =
            all || (f.flavor == Flavor::Rar ? sameEntryIgnoringCase(name, wanted) : name == wanted);
        if (match) {
            found = true;
            if (!extractEntry(a.get(), e, c.archivePath, c.outputFolder))
                return false;
            if (f.flavor == Flavor::Family)
                return true;
        } else if (archive_read_data_skip(a.get()) == ARCHIVE_FATAL) {
            return false;
        }
    }
    // The rar library reports nothing for a name it does not hold; the family's command
    // fails, which is what a user asking for that entry should hear.
    return found || f.flavor == Flavor::Rar;
}

} // namespace

int main(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
    // libarchive converts entry names to the locale's character set: make that UTF-8.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // Each entry's time goes through localtime(); without TZ, glibc reads /etc/localtime
    // again for every call, which made listing a large ZIP three times slower. Same zone.
    setenv("TZ", ":/etc/localtime", 0);

    const HelperFormat& f = thisFormat();
    if (f.library && !archive_libraries::isPresent(QString::fromLatin1(f.library))) {
        showMessage(QString::fromUtf8(f.missingMessage), QStringLiteral("Error"),
                    MsgIcon::Critical);
        return 1;
    }

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString argument = companionArgument(args);
    if (argument.isEmpty())
        return 0;

    if (!isExtractionCommand(argument)) {
        list(argument);
        return 0;
    }
    const std::optional<ExtractionCommand> command =
        decomposeExtraction(argument, QString::fromLatin1(f.extension));
    if (!command) {
        reportBadArchive(argument.left(argument.size() - 5));
        return 1;
    }
    if (!extract(*command)) {
        reportBadArchive(command->archivePath);
        return 1;
    }
    return 0;
}
