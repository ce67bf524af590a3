#include "archive-helpers/archive_reading.h"
#include "archive-helpers/archive_command.h"
#include "common/file_names.h"

#include <QStringDecoder>

#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace quillon::archive_helper {
namespace {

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

// RAR names without the Unicode flag come from the archive library with every "\" byte made
// a "/", also where "\" is the second byte of a Shift-JIS character (表, ソ, 能, ...). Such a
// "/" right after a lead byte is put back before the name is decoded.
QByteArray repairShiftJisSeparators(QByteArray raw) {
    for (qsizetype i = 0; i + 1 < raw.size(); ++i) {
        const auto b = static_cast<unsigned char>(raw[i]);
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            if (raw[i + 1] == '/')
                raw[i + 1] = '\\';
            ++i;
        }
    }
    return raw;
}

// Whether the bytes are UTF-8 (line breaks and all).
bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

// ASCII without line breaks: a name that is its own text.
bool isPlainAscii(const char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 || b == '\r' || b == '\n')
            return false;
    }
    return true;
}

// listingLine(entryName(...)) of a plain ASCII name in one pass: the "/" separated steps
// without empty and "." ones, joined by backslashes, a folder's line ending in one.
QString asciiListingLine(const char* bytes, size_t size, bool folder) {
    QString line(qsizetype(size) + 1, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(line.data());
    qsizetype n = 0;
    for (size_t start = 0; start <= size;) {
        const auto* slash = static_cast<const char*>(std::memchr(bytes + start, '/', size - start));
        const size_t end = slash ? size_t(slash - bytes) : size;
        const size_t len = end - start;
        if (len > 0 && !(len == 1 && bytes[start] == '.')) {
            if (n > 0)
                out[n++] = u'\\';
            for (size_t i = start; i < end; ++i)
                out[n++] = char16_t(static_cast<unsigned char>(bytes[i]));
        }
        start = end + 1;
    }
    if (n == 0)
        return {};
    if (folder && out[n - 1] != u'\\')
        out[n++] = u'\\';
    line.truncate(n);
    return line;
}

// The steps of a "/" separated path without empty and "." steps, joined by "/" again.
QString withoutEmptySteps(const QString& path) {
    QString out;
    out.reserve(path.size());
    const qsizetype n = path.size();
    for (qsizetype start = 0; start <= n;) {
        qsizetype end = path.indexOf(u'/', start);
        if (end < 0)
            end = n;
        const qsizetype len = end - start;
        if (len > 0 && !(len == 1 && path[start] == u'.')) {
            if (!out.isEmpty())
                out += u'/';
            out += QStringView(path).mid(start, len);
        }
        start = end + 1;
    }
    if (out.isEmpty())
        return {};
    return out;
}

// Whether the rar library would call the entry's packed size 0 (folders and empty files are
// not listed). A RAR 4 link's packed data is its target; RAR 5 keeps the target in a record of
// the header and packs nothing.
bool rarPackedEmpty(struct archive* a, struct archive_entry* e) {
    const unsigned type = archive_entry_filetype(e);
    if (type == AE_IFDIR)
        return true;
    if (type == AE_IFLNK) {
        if (archive_format(a) == ARCHIVE_FORMAT_RAR_V5)
            return true;
        const char* target = archive_entry_symlink(e);
        return !target || !*target;
    }
    return archive_entry_size(e) == 0;
}

// Adds the entry's line to lines when it is listed.
void addListingLine(const HelperFormat& f, struct archive* a, struct archive_entry* e,
                    QStringList& lines) {
    const bool folder = archive_entry_filetype(e) == AE_IFDIR;
    const char* bytes = archive_entry_pathname(e);
    const size_t size = bytes ? std::strlen(bytes) : 0;
    QString line;
    if (size > 0 && isPlainAscii(bytes, size)) {
        line = asciiListingLine(bytes, size, folder);
    } else {
        const QString name = entryName(f, e);
        if (!name.isEmpty())
            line = listingLine(name, folder);
    }
    // An unreadable name cannot be asked for later; it is left out.
    if (line.isEmpty())
        return;
    if (f.flavor == Flavor::Rar && rarPackedEmpty(a, e))
        return;
    lines << line;
}

} // namespace

void setUpReading() {
    // libarchive converts entry names to the locale's character set: make that UTF-8.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // Each entry's time goes through localtime(); without TZ, glibc reads /etc/localtime
    // again for every call, which made listing a large ZIP three times slower. Same zone.
    setenv("TZ", ":/etc/localtime", 0);
}

const HelperFormat* helperFormat(const char* program) {
    for (const HelperFormat& f : kFormats)
        if (std::strcmp(f.program, program) == 0)
            return &f;
    return nullptr;
}

void ArchiveCloser::operator()(struct archive* a) const {
    archive_read_free(a);
}

ArchivePtr openArchive(const HelperFormat& f, const QString& path) {
    if (!f.enableFormat)
        return {};
    ArchivePtr a(archive_read_new());
    if (!a || f.enableFormat(a.get()) != ARCHIVE_OK)
        return {};
    if (f.filters)
        archive_read_support_filter_all(a.get());
    // LZH archives made on Japanese systems hold Shift-JIS names and do not say so; without
    // the option the library stops at the first such name.
    if (std::strcmp(f.program, "lzh") == 0)
        archive_read_set_format_option(a.get(), "lha", "hdrcharset", "CP932");
    if (archive_read_open_filename(a.get(), file_names::resolve(path).constData(), 64 * 1024) !=
        ARCHIVE_OK)
        return {};
    return a;
}

bool nextHeader(struct archive* a, struct archive_entry** e) {
    const int r = archive_read_next_header(a, e);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN;
}

QString entryName(const HelperFormat& f, struct archive_entry* e) {
    const char* bytes = archive_entry_pathname(e);
    if (!bytes || !*bytes)
        return {};
    const size_t size = std::strlen(bytes);
    // Plain ASCII names (most of them) are their own text.
    if (isPlainAscii(bytes, size))
        return withoutEmptySteps(QString::fromLatin1(bytes, qsizetype(size)));
    // Line breaks come out of the file-name mapping escaped, like bytes that are no text:
    // such a name is one listing line and can be asked for by that line.
    QByteArray raw(bytes, qsizetype(size));
    if (f.flavor == Flavor::Rar && !isUtf8(raw))
        raw = repairShiftJisSeparators(raw);
    return withoutEmptySteps(file_names::fromBytes(raw));
}

QString decodeName(const char* bytes) {
    return bytes ? file_names::fromBytes(QByteArray(bytes)) : QString();
}

QStringList listingLines(const HelperFormat& f, const QString& path) {
    QStringList lines;
    if (ArchivePtr a = openArchive(f, path)) {
        struct archive_entry* e = nullptr;
        while (nextHeader(a.get(), &e)) {
            addListingLine(f, a.get(), e, lines);
            if (archive_read_data_skip(a.get()) == ARCHIVE_FATAL)
                break;
        }
    }
    return lines;
}

} // namespace quillon::archive_helper
