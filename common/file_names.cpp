#include "common/file_names.h"

#include <QStringDecoder>

#include <QTextCodec>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <memory>

namespace quillon::file_names {
namespace {

bool isLineBreak(char32_t c) {
    return c == u'\n' || c == u'\r';
}

bool isEscape(char32_t c) {
    return (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) ||
           c == kEscapeBase + u'\n' || c == kEscapeBase + u'\r';
}

void appendEscape(QString& out, unsigned char b) {
    out += QChar(char16_t(kEscapeBase + b));
}

// Length of the valid UTF-8 sequence at p (1 to 4) and its code point; 0 when invalid.
int utf8Sequence(const unsigned char* p, qsizetype left, char32_t* cp) {
    const unsigned char b = p[0];
    int len = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b < 0x80) {
        *cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (left < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *cp = c;
    return len;
}

// Valid UTF-8 as text, a U+FEFF at the start kept (QString::fromUtf8 takes it for a byte
// order mark and drops it).
QString utf8Text(const QByteArray& bytes) {
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decode(bytes);
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

// The UTF-8 text, or a null string when the bytes are not UTF-8 or hold escape characters
// or (unless allowed) line breaks.
QString strictUtf8(const QByteArray& bytes, bool lineBreaksAllowed = false) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t c = 0;
        const int len = utf8Sequence(p + i, bytes.size() - i, &c);
        if (len == 0 || isEscape(c) || (!lineBreaksAllowed && isLineBreak(c)))
            return {};
        i += len;
    }
    return utf8Text(bytes);
}

QTextCodec* cp932() {
    static QTextCodec* codec = QTextCodec::codecForName("Windows-31J");
    return codec;
}

// The CP932 text when every byte decodes and the text encodes back to the same bytes.
QString strictCp932(const QByteArray& bytes) {
    QTextCodec* c = cp932();
    if (!c)
        return {};
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString text = c->toUnicode(bytes.constData(), int(bytes.size()), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return {};
    for (QChar ch : text)
        if (ch.unicode() == 0 || ch.unicode() == 0xFFFD || isEscape(ch.unicode()) ||
            isLineBreak(ch.unicode()))
            return {};
    if (c->fromUnicode(text) != bytes)
        return {};
    return text;
}

QString escaped(const QByteArray& bytes) {
    QString out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t c = 0;
        const int len = utf8Sequence(p + i, bytes.size() - i, &c);
        if (len == 0 || isEscape(c) || isLineBreak(c)) {
            // An escape character of a real name is escaped byte by byte as well.
            const int n = len == 0 ? 1 : len;
            for (int k = 0; k < n; ++k)
                appendEscape(out, p[i + k]);
            i += n;
            continue;
        }
        // One code point as it is: QString::fromUcs4 would drop a U+FEFF as a byte order mark.
        if (c > 0xFFFF) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
        i += len;
    }
    return out;
}

bool exists(const QByteArray& path) {
    struct stat st {};
    return lstat(path.constData(), &st) == 0;
}

} // namespace

QString fromBytes(const QByteArray& bytes) {
    QString text = strictUtf8(bytes);
    if (!text.isNull())
        return text;
    // A path is decoded component by component: a UTF-8 folder may hold a Shift-JIS name.
    if (bytes.contains('/')) {
        QString out;
        const QList<QByteArray> parts = bytes.split('/');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                out += u'/';
            out += fromBytes(parts[i]);
        }
        return out;
    }
    text = strictCp932(bytes);
    if (!text.isNull())
        return text;
    return escaped(bytes);
}

QByteArray toBytes(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (isEscape(u)) {
            out += text.mid(runStart, i - runStart).toUtf8();
            out += char(u - kEscapeBase);
            runStart = i + 1;
        }
    }
    out += text.mid(runStart).toUtf8();
    return out;
}

QString argumentText(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t c = 0;
        const int len = utf8Sequence(p + i, bytes.size() - i, &c);
        if (len == 0)
            return fromBytes(bytes);
        i += len;
    }
    return escapeLineBreaks(utf8Text(bytes));
}

QString escapeLineBreaks(QString text) {
    for (QChar& c : text)
        if (isLineBreak(c.unicode()))
            c = QChar(char16_t(kEscapeBase + c.unicode()));
    return text;
}

bool exists(const QString& path) {
    return !path.isEmpty() && exists(resolve(path));
}

bool hasEscapes(const QString& text) {
    for (QChar c : text)
        if (isEscape(c.unicode()))
            return true;
    return false;
}

QByteArray resolve(const QString& path) {
    const QByteArray direct = toBytes(path);
    if (direct.isEmpty() || exists(direct))
        return direct;
    const QStringList parts = path.split(u'/');
    QByteArray at = path.startsWith(u'/') ? QByteArray("/") : QByteArray();
    bool found = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty())
            continue;
        QByteArray next = at;
        if (!next.isEmpty() && !next.endsWith('/'))
            next += '/';
        QByteArray name = toBytes(part);
        if (!found || exists(next + name)) {
            at = next + name;
            continue;
        }
        // Look for the entry whose text is this component.
        std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(at.isEmpty() ? "." : at.constData()),
                                                closedir);
        bool matched = false;
        if (dir) {
            while (const dirent* e = readdir(dir.get())) {
                const QByteArray entry(e->d_name);
                if (entry != "." && entry != ".." && fromBytes(entry) == part) {
                    name = entry;
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            found = false;
        at = next + name;
    }
    return found ? at : direct;
}

bool isRegularFile(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(resolve(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool openForReading(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    if (path.isEmpty())
        return false;
    // Non-blocking open: a pipe under the name must not wait for a writer.
    const int fd = ::open(resolve(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QString qtPath(const QString& path) {
    return strictUtf8(resolve(path), true);
}

} // namespace quillon::file_names
