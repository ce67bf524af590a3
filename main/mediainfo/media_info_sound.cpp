#include "main/mediainfo/media_info_reader.h"

#include <charconv>

namespace quillon {
namespace {

// Hexadecimal without leading zero, capital letters: 0x0B -> "B", 0 -> "0".
QString shortHex(quint8 b) {
    return QString::number(b, 16).toUpper();
}

// Fewest digits that give back the same single-precision value: 44.1, 22.05, 48, 0.
QString singleText(float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString kbps(int rate) {
    return QStringLiteral(" %1kbps").arg(rate);
}

// Indexed by the bit-rate digit 1..14 (index 0 unused).
constexpr int kMpeg1Layer3[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kMpeg2Layer3[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

} // namespace

SoundTexts analyseSoundHeader(quint8 b2, quint8 b3, quint8 b4) {
    SoundTexts out;
    const QString third = shortHex(b3);

    float sampleRate = 0.0f;
    const QChar rateDigit = third.back();
    if (rateDigit == u'8')
        sampleRate = 16.0f;
    else if (rateDigit == u'0' || rateDigit == u'2')
        sampleRate = 22.05f;
    else if (rateDigit == u'4' || rateDigit == u'6')
        sampleRate = 24.0f;

    const QString version = shortHex(b2);
    const bool mpeg2 = version == QLatin1String("F3");
    const bool mpeg1 = version == QLatin1String("FA") || version == QLatin1String("FB");
    if (mpeg2)
        out.rate = u' ' + singleText(sampleRate) + QStringLiteral("kHz");
    else if (mpeg1)
        out.rate = u' ' + singleText(sampleRate * 2.0f) + QStringLiteral("kHz");

    // The first hex digit of the third byte; "0" and "F" lie outside every bit-rate row.
    const int digit = third.front().isDigit() ? third.front().unicode() - u'0'
                                              : third.front().unicode() - u'A' + 10;
    const bool inRows = digit >= 1 && digit <= 14;
    const QString mode = shortHex(b4);
    const QString vbr = QStringLiteral(" VBR");

    if (mpeg2) {
        if (inRows)
            out.bitRate = kbps(kMpeg2Layer3[digit]);
    } else if (mpeg1) {
        if (mode == QLatin1String("C4")) {
            // Single-channel header: only the five lowest rates are told apart.
            out.bitRate = digit >= 1 && digit <= 5 ? kbps(kMpeg1Layer3[digit]) : vbr;
        } else if (mode == QLatin1String("0") || mode == QLatin1String("4")) {
            out.bitRate = digit >= 10 && digit <= 14 ? kbps(kMpeg1Layer3[digit]) : vbr;
        } else if (inRows) {
            out.bitRate = kbps(kMpeg1Layer3[digit]);
        }
    }
    return out;
}

} // namespace quillon
