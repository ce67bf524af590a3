#pragma once
#include <QString>

// The address part of the downloader's exchange argument (address + "///" + target + "///" +
// mode), shared by the main program, which writes it, and the downloader, which reads it.
//
// A run of "/" inside the address would be taken for the separator (a harvested link such as
// "http://h/a////b.gif" would move the target file), so the address is written with every "/"
// that directly follows another "/" as "%2F", except the two of a leading "scheme://"; a "%"
// that would read as one of these escapes ("%2F" or "%25", either letter case) is written
// "%25". The written address never holds "//" after its scheme, so never the separator, and
// decodeExchangeAddress gives back exactly the address that was written.
namespace quillon {

// The length of a leading "scheme://" (a letter, then letters, digits, "+", "-" or "."), or 0.
inline qsizetype exchangeSchemeLength(const QString& text) {
    qsizetype i = 0;
    if (text.isEmpty() || !(text[0].isLetter() && text[0].unicode() < 0x80))
        return 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        const bool schemeChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                                (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!schemeChar)
            break;
        ++i;
    }
    if (text.mid(i, 3) != QLatin1StringView("://"))
        return 0;
    return i + 3;
}

inline QString encodeExchangeAddress(const QString& address) {
    const qsizetype keep = exchangeSchemeLength(address);
    QString out = address.left(keep);
    out.reserve(address.size() + 8);
    for (qsizetype i = keep; i < address.size(); ++i) {
        const QChar c = address[i];
        if (c == u'/' && i > 0 && address[i - 1] == u'/') {
            out += QLatin1StringView("%2F");
        } else if (c == u'%' && i + 2 < address.size() && address[i + 1] == u'2' &&
                   (address[i + 2] == u'5' || address[i + 2] == u'F' || address[i + 2] == u'f')) {
            out += QLatin1StringView("%25");
        } else {
            out += c;
        }
    }
    return out;
}

inline QString decodeExchangeAddress(const QString& encoded) {
    QString out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == u'%' && i + 2 < encoded.size() && encoded[i + 1] == u'2') {
            const QChar d = encoded[i + 2];
            if (d == u'5' || d == u'F' || d == u'f') {
                out += d == u'5' ? u'%' : u'/';
                i += 2;
                continue;
            }
        }
        out += encoded[i];
    }
    return out;
}

} // namespace quillon
