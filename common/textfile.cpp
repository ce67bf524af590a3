#include "common/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextCodec>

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

QString decode(const QByteArray& bytes) {
    if (systemCodePage() == CodePage::Utf8 && isValidUtf8(bytes)) {
        QString s = QString::fromUtf8(bytes);
        if (s.startsWith(QChar(0xFEFF)))
            s.remove(0, 1);
        return s;
    }
    return decodeCp932(bytes);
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

QString read(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    return decode(f.readAll());
}

QStringList readLines(const QString& path, bool* ok) {
    QString text = read(path, ok);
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

bool write(const QString& path, const QString& text, Write mode) {
    const QByteArray bytes = encode(text);
    if (mode == Write::Atomic) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        if (f.write(bytes) != bytes.size()) {
            f.cancelWriting();
            return false;
        }
        return f.commit();
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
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
