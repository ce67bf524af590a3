#include "common/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextCodec>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::textfile {
namespace {

QTextCodec* cp932Codec() {
    static QTextCodec* codec = [] {
        QTextCodec* c = QTextCodec::codecForName("Windows-31J");
        if (!c)
            c = QTextCodec::codecForName("Shift_JIS");
        return c;
    }();
    return codec;
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeCp932(const QByteArray& bytes) {
    if (QTextCodec* c = cp932Codec())
        return c->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace

CodePage systemCodePage() {
    const QByteArray cp = qgetenv("QUILLON_CODEPAGE").toLower();
    if (cp == "cp932" || cp == "shift_jis" || cp == "sjis")
        return CodePage::Cp932;
    return CodePage::Utf8;
}

QByteArray encode(const QString& text) {
    if (systemCodePage() == CodePage::Cp932) {
        if (QTextCodec* c = cp932Codec())
            return c->fromUnicode(text);
    }
    return text.toUtf8();
}

bool isUtf16(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QString decodeLine(const QByteArray& line) {
    if (systemCodePage() == CodePage::Utf8 && isValidUtf8(line))
        return QString::fromUtf8(line);
    return decodeCp932(line);
}

QString decode(const QByteArray& bytes) {
    if (isUtf16(bytes)) {
        // The mark is taken off here; a second one after it is text (U+FEFF), not a mark the
        // decoder may drop as well, or a file written back would lose one at every save.
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                       : QStringDecoder::Utf16BE,
                         QStringConverter::Flag::ConvertInitialBom);
        return QString(d.decode(bytes.mid(2)));
    }
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    if (systemCodePage() == CodePage::Cp932)
        return decodeCp932(b);
    if (isValidUtf8(b))
        return QString::fromUtf8(b);
    // Line by line: only the lines that are not UTF-8 are CP932.
    QString out;
    qsizetype start = 0;
    while (start <= b.size()) {
        qsizetype nl = b.indexOf('\n', start);
        const qsizetype end = nl < 0 ? b.size() : nl;
        out += decodeLine(b.mid(start, end - start));
        if (nl < 0)
            break;
        out += u'\n';
        start = nl + 1;
    }
    return out;
}

QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

ReadStatus readBytes(const QString& path, QByteArray* out, qint64 maxBytes) {
    out->clear();
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    struct stat st {};
    ReadStatus status = ReadStatus::Ok;
    if (::fstat(fd, &st) != 0)
        status = ReadStatus::Unreadable;
    else if (!S_ISREG(st.st_mode))
        status = ReadStatus::NotRegular;
    else if (st.st_size > maxBytes)
        status = ReadStatus::TooLarge;
    if (status == ReadStatus::Ok) {
        // Read to the end, never past the limit (the file may grow while it is read).
        QByteArray data;
        data.reserve(qsizetype(st.st_size));
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                status = ReadStatus::Unreadable;
                break;
            }
            if (n == 0)
                break;
            if (data.size() + n > maxBytes) {
                status = ReadStatus::TooLarge;
                break;
            }
            data.append(buf, n);
        }
        if (status == ReadStatus::Ok)
            *out = std::move(data);
    }
    ::close(fd);
    return status;
}

QString describe(ReadStatus status) {
    switch (status) {
    case ReadStatus::Ok:
        return {};
    case ReadStatus::Missing:
        return QStringLiteral("ファイルがありません。");
    case ReadStatus::NotRegular:
        return QStringLiteral("通常のファイルではありません。");
    case ReadStatus::TooLarge:
        return QStringLiteral("ファイルが大きすぎます（%1 MB まで）。").arg(kMaxReadBytes >> 20);
    case ReadStatus::Unreadable:
        return QStringLiteral("ファイルを読み込めません。");
    }
    return {};
}

int cp932Width(const QString& text) {
    int width = 0;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (c.isLowSurrogate())
            continue;
        // ASCII and half-width katakana are one byte in CP932; everything else two.
        if (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F))
            width += 1;
        else
            width += 2;
    }
    return width;
}

QString read(const QString& path, ReadStatus* status) {
    QByteArray bytes;
    const ReadStatus r = readBytes(path, &bytes);
    if (status)
        *status = r;
    return r == ReadStatus::Ok ? decode(bytes) : QString();
}

QString read(const QString& path, bool* ok) {
    ReadStatus status = ReadStatus::Ok;
    QString text = read(path, &status);
    if (ok)
        *ok = status == ReadStatus::Ok;
    return text;
}

QStringList readLines(const QString& path, bool* ok) {
    ReadStatus status = ReadStatus::Ok;
    QStringList lines = readLines(path, &status);
    if (ok)
        *ok = status == ReadStatus::Ok;
    return lines;
}

QStringList readLines(const QString& path, ReadStatus* status) {
    QString text = read(path, status);
    if (text.isEmpty())
        return {};
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

// Why a write failed, in words for a message.
static QString writeFailure(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空き容量が足りません。");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("書き込みが許可されていません。");
    default:
        return QStringLiteral("ファイルに書き込めません。");
    }
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error,
                 QFileDevice::Permissions permissions) {
    QSaveFile f(path);
    const auto fail = [&] {
        const int err = errno;
        f.cancelWriting();
        if (error)
            *error = writeFailure(err);
        return false;
    };
    // Unbuffered, so that each write meets a full disk itself: the bytes of a small file would
    // otherwise wait in the buffer until commit(), whose flush failure does not stop it from
    // renaming the empty temporary file over the file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    if (permissions)
        f.setPermissions(permissions);
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail();
        done += n;
    }
    if (!f.flush() || f.error() != QFileDevice::NoError)
        return fail();
    // The bytes must be on the disk before the name points at them; commit() syncs too, but
    // does not look at the result. A file system that cannot sync has nothing to lose here.
    int synced;
    do
        synced = ::fsync(f.handle());
    while (synced != 0 && errno == EINTR);
    if (synced != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return fail();
    if (!f.commit()) {
        if (error)
            *error = writeFailure(errno);
        return false;
    }
    return true;
}

bool write(const QString& path, const QString& text, Write mode) {
    const QByteArray bytes = encode(text);
    if (mode == Write::Atomic)
        return replaceFile(path, bytes);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const bool written = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    return written && f.error() == QFileDevice::NoError;
}

bool writeLines(const QString& path, const QStringList& lines, Write mode) {
    QString text;
    for (const QString& l : lines) {
        text += l;
        text += QStringLiteral("\r\n");
    }
    return write(path, text, mode);
}

} // namespace quillon::textfile
