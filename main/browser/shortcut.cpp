#include "main/browser/shortcut.h"

#include "common/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace quillon {

namespace {

// Little-endian reads that refuse to run past the end of the buffer.
bool readU16(const QByteArray& b, qsizetype at, quint32* out) {
    if (at < 0 || at + 2 > b.size())
        return false;
    *out = quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
    return true;
}

bool readU32(const QByteArray& b, qsizetype at, quint32* out) {
    if (at < 0 || at + 4 > b.size())
        return false;
    *out = quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
    return true;
}

// A NUL-terminated string of the code page inside [at, end).
QString ansiString(const QByteArray& b, qsizetype at, qsizetype end) {
    if (at < 0 || at >= end)
        return {};
    const qsizetype nul = b.indexOf('\0', at);
    const qsizetype stop = (nul < 0 || nul > end) ? end : nul;
    return textfile::decode(b.mid(at, stop - at));
}

// A NUL-terminated UTF-16LE string inside [at, end).
QString unicodeString(const QByteArray& b, qsizetype at, qsizetype end) {
    QString s;
    for (qsizetype i = at; i + 2 <= end; i += 2) {
        const char16_t c = char16_t(quint8(b[i]) | quint8(b[i + 1]) << 8);
        if (c == 0)
            break;
        s.append(QChar(c));
    }
    return s;
}

constexpr quint32 kHeaderSize = 0x4C;
constexpr quint32 kHasIdList = 0x1;
constexpr quint32 kHasLinkInfo = 0x2;
constexpr quint32 kVolumeAndLocalPath = 0x1;

// Unquotes the first word of an Exec line (desktop entry rules: double quotes, backslash
// escapes inside them).
QString firstExecWord(const QString& exec) {
    QString word;
    qsizetype i = 0;
    while (i < exec.size() && exec[i].isSpace())
        ++i;
    if (i < exec.size() && exec[i] == u'"') {
        for (++i; i < exec.size() && exec[i] != u'"'; ++i) {
            if (exec[i] == u'\\' && i + 1 < exec.size())
                ++i;
            word.append(exec[i]);
        }
        return word;
    }
    for (; i < exec.size() && !exec[i].isSpace(); ++i)
        word.append(exec[i]);
    return word;
}

// Value escapes of desktop entries: \s \n \t \r \\.
QString unescapeValue(const QString& v) {
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == u'\\' && i + 1 < v.size()) {
            const QChar n = v[++i];
            out.append(n == u's'   ? QChar(u' ')
                       : n == u'n' ? QChar(u'\n')
                       : n == u't' ? QChar(u'\t')
                       : n == u'r' ? QChar(u'\r')
                                   : n);
        } else {
            out.append(v[i]);
        }
    }
    return out;
}

} // namespace

bool isShortcutName(const QString& name) {
    const QString lower = name.toLower();
    return lower.endsWith(QStringLiteral(".lnk")) || lower.endsWith(QStringLiteral(".desktop"));
}

QString lnkTargetPath(const QByteArray& b) {
    quint32 headerSize = 0, flags = 0;
    if (!readU32(b, 0, &headerSize) || headerSize != kHeaderSize || !readU32(b, 20, &flags))
        return {};
    qsizetype at = kHeaderSize;
    if (flags & kHasIdList) {
        quint32 idListSize = 0;
        if (!readU16(b, at, &idListSize))
            return {};
        at += 2 + idListSize;
    }
    if (!(flags & kHasLinkInfo))
        return {};
    const qsizetype info = at;
    quint32 infoSize = 0, infoHeaderSize = 0, infoFlags = 0, localOffset = 0, suffixOffset = 0;
    if (!readU32(b, info, &infoSize) || !readU32(b, info + 4, &infoHeaderSize) ||
        !readU32(b, info + 8, &infoFlags) || !readU32(b, info + 16, &localOffset) ||
        !readU32(b, info + 24, &suffixOffset))
        return {};
    const qsizetype end = info + qsizetype(infoSize);
    if (infoSize < 28 || end > b.size() || !(infoFlags & kVolumeAndLocalPath))
        return {};
    // Newer links carry the same paths in UTF-16 as well; prefer those.
    quint32 localOffsetW = 0, suffixOffsetW = 0;
    if (infoHeaderSize >= 0x24 && readU32(b, info + 28, &localOffsetW) &&
        readU32(b, info + 32, &suffixOffsetW) && localOffsetW != 0) {
        const QString base = unicodeString(b, info + localOffsetW, end);
        const QString suffix =
            suffixOffsetW ? unicodeString(b, info + suffixOffsetW, end) : QString();
        if (!base.isEmpty())
            return base + suffix;
    }
    const QString base = ansiString(b, info + localOffset, end);
    if (base.isEmpty())
        return {};
    return base + (suffixOffset ? ansiString(b, info + suffixOffset, end) : QString());
}

QString desktopEntryTarget(const QByteArray& bytes) {
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    bool inEntry = false;
    QString type, url, exec;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescapeValue(line.mid(eq + 1).trimmed());
        if (key == QStringLiteral("Type"))
            type = value;
        else if (key == QStringLiteral("URL"))
            url = value;
        else if (key == QStringLiteral("Exec"))
            exec = value;
    }
    if (type == QStringLiteral("Link")) {
        // Links to local files are file URLs; the program opens paths.
        const QUrl u(url);
        return u.isLocalFile() ? u.toLocalFile() : url;
    }
    if (type == QStringLiteral("Application"))
        return firstExecWord(exec);
    return {};
}

bool isApplicationLauncher(const QString& path) {
    if (!path.toLower().endsWith(QStringLiteral(".desktop")) || !QFileInfo(path).isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool inEntry = false;
    for (QString line : QString::fromUtf8(f.read(1 << 20)).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inEntry && eq > 0 && line.left(eq).trimmed() == QStringLiteral("Type"))
            return line.mid(eq + 1).trimmed() == QStringLiteral("Application");
    }
    return false;
}

QString resolveShortcut(const QString& path) {
    const QString lower = path.toLower();
    const bool lnk = lower.endsWith(QStringLiteral(".lnk"));
    if (!lnk && !lower.endsWith(QStringLiteral(".desktop")))
        return path;
    // Only regular files: opening a named pipe would wait for a writer and freeze the caller.
    if (!QFileInfo(path).isFile())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Shortcuts are small; a huge file is not one.
    const QByteArray bytes = f.read(1 << 20);
    return lnk ? lnkTargetPath(bytes) : desktopEntryTarget(bytes);
}

} // namespace quillon
