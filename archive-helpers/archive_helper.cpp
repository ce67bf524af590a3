// The archive helper programs: one source, built once per format (QUILLON_HELPER_FORMAT names
// the row of the table below). Each run does one job: list an archive into "ramdl.tmp" of the
// application directory, or extract one entry below an output folder.
#include "archive-helpers/archive_command.h"
#include "archive-helpers/archive_reading.h"
#include "archive-helpers/safe_write.h"
#include "common/file_names.h"
#include "common/ini.h"
#include "common/args.h"
#include "common/textfile.h"
#include "platform/archive_libraries.h"
#include "platform/dialogs.h"

#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QUILLON_HELPER_FORMAT
#error "QUILLON_HELPER_FORMAT must name the helper's format"
#endif

namespace {

using namespace quillon;
using namespace quillon::archive_helper;

const HelperFormat& thisFormat() {
    static const HelperFormat* const format = helperFormat(QUILLON_HELPER_FORMAT);
    if (!format)
        std::abort();
    return *format;
}

// ---------------------------------------------------------------------------------------------
// Messages

int g_argc = 0;
char** g_argv = nullptr;

QString ownFolder();

// The helper's messages are shown by prg/ArcMsg/ArcMsg, which the helper waits for: only a run
// with something to show pays for the GUI libraries. Without that program the message goes to
// stderr as it would without a display.
void showMessage(const QString& text, const QString& title, MsgIcon icon) {
    const QByteArray program = file_names::toBytes(ownFolder() + QStringLiteral("../ArcMsg/ArcMsg"));
    const QByteArray caption = QByteArray(thisFormat().caption);
    const QByteArray iconArg = QByteArray::number(int(icon));
    const QByteArray titleArg = title.toUtf8();
    const QByteArray textArg = text.toUtf8();
    char* const args[] = {const_cast<char*>(program.constData()),
                          const_cast<char*>(caption.constData()),
                          const_cast<char*>(iconArg.constData()),
                          const_cast<char*>(titleArg.constData()),
                          const_cast<char*>(textArg.constData()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, args, environ) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return;
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray line = (title + QStringLiteral(": ") + shown + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void reportBadArchive(const QString& archivePath) {
    showMessage(archivePath + QStringLiteral("\r\n") +
                    QString::fromUtf8(thisFormat().badArchiveMessage),
                QStringLiteral("解凍エラー"), MsgIcon::Information);
}

QString entryName(struct archive_entry* e) {
    return archive_helper::entryName(thisFormat(), e);
}

ArchivePtr openArchive(const QString& path) {
    return archive_helper::openArchive(thisFormat(), path);
}

// ---------------------------------------------------------------------------------------------
// Listing

QString ownFolder() {
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).absolutePath() + u'/';
    return QFileInfo(QString::fromLocal8Bit(g_argv[0])).absolutePath() + u'/';
}

bool writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            return false;
    }
    return true;
}

// Puts the listing file in place whole (a reader never finds half of one, a crash leaves
// none), without waiting for the disk: it is an exchange file the main program reads as soon
// as the helper has ended. The old file is removed first: the main program removes it before
// it starts a helper anyway, and replacing a file's data in place or by renaming over it
// makes the file system write the new data out at once, which cost more than the rest of a
// short listing.
bool writeListingFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = file_names::toBytes(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    // An unnamed file that gets its name once it is complete.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        bool ok = writeAll(fd, bytes);
        if (ok) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            ::unlink(target.constData());
            ok = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(),
                          AT_SYMLINK_FOLLOW) == 0;
        }
        ok = ::close(fd) == 0 && ok;
        return ok;
    }
    // A file system without unnamed files: a named one beside it, renamed when complete.
    const QByteArray temp = target + '.' + QByteArray::number(getpid());
    ::unlink(temp.constData()); // left by an earlier run of the same process number
    const int tfd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (tfd < 0)
        return false;
    bool ok = writeAll(tfd, bytes);
    ok = ::close(tfd) == 0 && ok;
    if (ok) {
        ::unlink(target.constData());
        if (::rename(temp.constData(), target.constData()) == 0)
            return true;
    }
    ::unlink(temp.constData());
    return false;
}

void list(const QString& archivePath) {
    QStringList lines = listingLines(thisFormat(), archivePath);
    sortListing(lines);
    // Beside the main program, or in the folder it keeps its files in when it names one (an
    // installed program whose application directory is not writable).
    const QString dataDir = qEnvironmentVariable("QUILLON_DATA_DIR");
    const QString folder = dataDir.isEmpty() ? ownFolder() + QStringLiteral("../../")
                                             : (dataDir.endsWith(u'/') ? dataDir : dataDir + u'/');
    writeListingFile(folder + QStringLiteral("ramdl.tmp"), textfile::encode(listingText(lines)));
}

// ---------------------------------------------------------------------------------------------
// Extraction

QByteArray fsPath(const QString& p) {
    return file_names::resolve(p);
}

// Why an extraction failed: a damaged or hostile archive, or an entry too large to write.
enum class Failure { None, BadArchive, TooLarge };

struct Outcome {
    Failure failure = Failure::None;
    QString entry;       // the entry that was too large
    int64_t limit = 0;   // the limit it ran into, in bytes
};

// The output folder and, when missing too, its parent; nothing deeper.
bool makeOutputFolder(const QString& folder) {
    struct stat st {};
    if (lstat(fsPath(folder).constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash > 0) {
        const QString parent = folder.left(slash);
        if (lstat(fsPath(parent).constData(), &st) != 0)
            mkdir(fsPath(parent).constData(), 0777);
    }
    return mkdir(fsPath(folder).constData(), 0777) == 0;
}

// The most one entry may write before the helper gives up on it: the setting CONTROL
// ArcExtractLimit of "Quillon.ini" in MiB (default 4 GiB), or the free space of the work
// folder less 5 %, whichever is smaller.
int64_t extractionLimit(const FolderFd& out) {
    int64_t limit = int64_t(4096) << 20;
    bool ok = false;
    const qint64 mib = ini::read(ownFolder() + QStringLiteral("../../Quillon.ini"),
                                 QStringLiteral("CONTROL"), QStringLiteral("ArcExtractLimit"))
                           .trimmed()
                           .toLongLong(&ok);
    if (ok && mib > 0 && mib < (int64_t(1) << 40))
        limit = mib << 20;
    return writeLimit(limit, freeBytes(out));
}

// The entry's data blocks. Any warning of the library on the data (a CRC that does not
// match, damaged packing) makes the data bad: nothing of it is kept.
DataSource entryData(struct archive* a) {
    return [a](const std::function<bool(int64_t, const void*, size_t)>& sink) {
        for (;;) {
            const void* buffer = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int r = archive_read_data_block(a, &buffer, &size, &offset);
            if (r == ARCHIVE_EOF)
                return true;
            if (r != ARCHIVE_OK)
                return false;
            if (!sink(offset, buffer, size))
                return false;
        }
    };
}

// expectedCrc: the CRC the archive stores for the entry, where the archive library does not
// check it itself (RAR 4).
Outcome writeEntryData(struct archive* a, struct archive_entry* e, const FolderFd& folder,
                       const QString& leaf, const QString& name, int64_t limit,
                       std::optional<uint32_t> expected = std::nullopt) {
    const int64_t finalSize = archive_entry_size_is_set(e) ? archive_entry_size(e) : 0;
    uint32_t crc = 0;
    const DataSource data = entryData(a);
    const DataSource counted = [&](const std::function<bool(int64_t, const void*, size_t)>& sink) {
        return data([&](int64_t offset, const void* bytes, size_t size) {
            crc = crc32Update(crc, bytes, size);
            return sink(offset, bytes, size);
        });
    };
    const WriteResult r =
        writeFileAt(folder, file_names::toBytes(leaf), counted, finalSize, limit,
                    [&] { return !expected || *expected == crc; });
    if (r == WriteResult::Ok)
        return {};
    if (r == WriteResult::TooLarge)
        return {Failure::TooLarge, name, limit};
    return {Failure::BadArchive, {}, 0};
}

// Finds the entry named linkName again (a hard link's data sits with its first name) and
// writes its data to leaf in folder.
Outcome writeLinkedData(const QString& archivePath, const QString& linkName,
                        const FolderFd& folder, const QString& leaf, const QString& name,
                        int64_t limit) {
    ArchivePtr a = openArchive(archivePath);
    if (!a)
        return {Failure::BadArchive, {}, 0};
    const QString wanted = listingLine(linkName, false);
    struct archive_entry* e = nullptr;
    while (nextHeader(a.get(), &e)) {
        if (listingLine(entryName(e), false) == wanted && archive_entry_filetype(e) == AE_IFREG &&
            !archive_entry_hardlink(e))
            return writeEntryData(a.get(), e, folder, leaf, name, limit);
        if (archive_read_data_skip(a.get()) == ARCHIVE_FATAL)
            break;
    }
    return {Failure::BadArchive, {}, 0};
}

// Writes the current entry below the output folder at its path inside the archive. Every
// folder on the way is opened without following links, and no link entry is ever made:
// links, once on disk, would let a later entry's path lead anywhere.
Outcome extractEntry(struct archive* a, struct archive_entry* e, const QString& archivePath,
                     const FolderFd& out, std::optional<uint32_t> expectedCrc) {
    const Outcome bad{Failure::BadArchive, {}, 0};
    const QString name = entryName(e);
    const std::optional<QStringList> steps = safeEntryComponents(name);
    if (!steps)
        return bad;
    const unsigned type = archive_entry_filetype(e);
    if (type == AE_IFLNK)
        return bad;
    if (type == AE_IFDIR)
        return openFoldersBelow(out, *steps).valid() ? Outcome{} : bad;
    if (type != AE_IFREG && !archive_entry_hardlink(e))
        return bad; // devices, pipes and sockets are not files to play
    const FolderFd folder = openFoldersBelow(out, steps->mid(0, steps->size() - 1));
    if (!folder.valid())
        return bad;
    const QString leaf = steps->last();
    switch (entryKindAt(folder, file_names::toBytes(leaf))) {
    case 1: // a file of that name is already there
        if (!thisFormat().overwrite)
            return {};
        break;
    case 2:
        return bad;
    default:
        break;
    }
    // The size the entry says it has must fit before anything is written.
    const int64_t limit = extractionLimit(out);
    if (archive_entry_size_is_set(e) && archive_entry_size(e) > limit)
        return {Failure::TooLarge, name, limit};
    if (const char* link = archive_entry_hardlink(e)) {
        const std::optional<QStringList> linkSteps = safeEntryComponents(decodeName(link));
        if (!linkSteps)
            return bad;
        return writeLinkedData(archivePath, linkSteps->join(u'/'), folder, leaf, name, limit);
    }
    return writeEntryData(a, e, folder, leaf, name, limit, expectedCrc);
}

// Extracts the entry (or, for the rar helper, every entry of that name, or all for "*.*").
Outcome extract(const ExtractionCommand& c) {
    const HelperFormat& f = thisFormat();
    const Outcome bad{Failure::BadArchive, {}, 0};
    if (!makeOutputFolder(c.outputFolder))
        return bad;
    // The output folder itself must be a real folder, not a link to one.
    const FolderFd out = openOutputFolder(fsPath(c.outputFolder));
    if (!out.valid())
        return bad;
    ArchivePtr a = openArchive(c.archivePath);
    if (!a)
        return bad;
    const bool all = f.flavor == Flavor::Rar && c.entryPath == QLatin1String("*.*");
    QString wanted;
    if (const auto steps = safeEntryComponents(c.entryPath))
        wanted = steps->join(u'\\');
    else if (!all)
        return bad;
    bool found = false;
    struct archive_entry* e = nullptr;
    std::vector<std::optional<uint32_t>> rarCrcs;
    bool rarCrcsRead = false;
    for (size_t ordinal = 0;; ++ordinal) {
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return bad;
        if (archive_format(a.get()) == ARCHIVE_FORMAT_RAR && !rarCrcsRead) {
            rarCrcs = rar4FileCrcs(fsPath(c.archivePath));
            rarCrcsRead = true;
        }
        const std::optional<uint32_t> crc =
            ordinal < rarCrcs.size() ? rarCrcs[ordinal] : std::nullopt;
        QString name = listingLine(entryName(e), false);
        if (name.endsWith(u'\\'))
            name.chop(1);
        const bool match =
            all || (!name.isEmpty() &&
                    (f.flavor == Flavor::Rar ? sameEntryIgnoringCase(name, wanted) : name == wanted));
        if (match) {
            found = true;
            const Outcome o = extractEntry(a.get(), e, c.archivePath, out, crc);
            if (o.failure != Failure::None)
                return o;
            if (f.flavor == Flavor::Family)
                return {};
        } else if (archive_read_data_skip(a.get()) == ARCHIVE_FATAL) {
            return bad;
        }
    }
    // The rar library reports nothing for a name it does not hold; the family's command
    // fails, which is what a user asking for that entry should hear.
    return (found || f.flavor == Flavor::Rar) ? Outcome{} : bad;
}

} // namespace

int main(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
    setUpReading();

    const HelperFormat& f = thisFormat();
    if (f.library && !archive_libraries::isPresent(QString::fromLatin1(f.library))) {
        showMessage(QString::fromUtf8(f.missingMessage), QStringLiteral("Error"),
                    MsgIcon::Critical);
        return 1;
    }

    // File names in the argument keep their bytes (a name that is not UTF-8 included).
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << file_names::argumentText(QByteArray(argv[i]));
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
    const Outcome o = extract(*command);
    if (o.failure == Failure::TooLarge) {
        showMessage(command->archivePath + QStringLiteral("\r\n") + o.entry +
                        QStringLiteral("\r\nは展開すると %1 MB を超えるため、解凍を中止しました。")
                            .arg(o.limit >> 20),
                    QStringLiteral("解凍エラー"), MsgIcon::Information);
        return 1;
    }
    if (o.failure != Failure::None) {
        reportBadArchive(command->archivePath);
        return 1;
    }
    return 0;
}
