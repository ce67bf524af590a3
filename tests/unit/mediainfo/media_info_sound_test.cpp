// The sound part of the text, from bytes 2 to 4 of an MPEG audio frame header.
#include "main/mediainfo/media_info_reader.h"

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using quillon::analyseSoundHeader;

namespace {

struct SoundCase {
    int b2, b3, b4;
    const char* rate;
    const char* bitRate;
};

std::ostream& operator<<(std::ostream& os, const SoundCase& c) {
    return os << std::hex << c.b2 << ' ' << c.b3 << ' ' << c.b4;
}

class SoundHeader : public testing::TestWithParam<SoundCase> {};

TEST_P(SoundHeader, GivesRateAndBitRateTexts) {
    const SoundCase& c = GetParam();
    const auto t = analyseSoundHeader(quint8(c.b2), quint8(c.b3), quint8(c.b4));
    EXPECT_EQ(t.rate, QString::fromLatin1(c.rate));
    EXPECT_EQ(t.bitRate, QString::fromLatin1(c.bitRate));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoundHeader,
    testing::Values(
        // MPEG-1 Layer III, joint stereo (mode 64): the plain MPEG-1 column.
        SoundCase{0xFB, 0x90, 0x64, " 44.1kHz", " 128kbps"},
        SoundCase{0xFA, 0x90, 0x64, " 44.1kHz", " 128kbps"},
        SoundCase{0xFB, 0x92, 0x64, " 44.1kHz", " 128kbps"}, // padding bit
        SoundCase{0xFB, 0x14, 0x64, " 48kHz", " 32kbps"},
        SoundCase{0xFB, 0xE8, 0x64, " 32kHz", " 320kbps"},
        SoundCase{0xFB, 0xB0, 0x40, " 44.1kHz", " 192kbps"},
        SoundCase{0xFB, 0x60, 0xC0, " 44.1kHz", " 80kbps"}, // C0 is not C4
        SoundCase{0xFB, 0xF0, 0x64, " 44.1kHz", ""}, SoundCase{0xFB, 0x00, 0x64, " 44.1kHz", ""},
        // Sample-rate digit outside the table leaves the rate at 0.
        SoundCase{0xFB, 0x9A, 0x64, " 0kHz", " 128kbps"},
        SoundCase{0xFB, 0x9C, 0x64, " 0kHz", " 128kbps"},
        // Short form of a byte below 0x10 is one digit, both first and last.
        SoundCase{0xFB, 0x05, 0x64, " 0kHz", " 64kbps"},
        SoundCase{0xFB, 0x04, 0x64, " 48kHz", " 56kbps"},
        // Single-channel header (mode C4): five rates, VBR above and outside.
        SoundCase{0xFB, 0x50, 0xC4, " 44.1kHz", " 64kbps"},
        SoundCase{0xFB, 0x10, 0xC4, " 44.1kHz", " 32kbps"},
        SoundCase{0xFB, 0x60, 0xC4, " 44.1kHz", " VBR"},
        SoundCase{0xFB, 0xE0, 0xC4, " 44.1kHz", " VBR"},
        SoundCase{0xFB, 0xF0, 0xC4, " 44.1kHz", " VBR"},
        SoundCase{0xFB, 0x00, 0xC4, " 44.1kHz", " VBR"},
        // Two-channel codes 0 and 4: digits 1..9 read as VBR, A..E as rates.
        SoundCase{0xFB, 0x90, 0x04, " 44.1kHz", " VBR"},
        SoundCase{0xFB, 0x10, 0x00, " 44.1kHz", " VBR"},
        SoundCase{0xFB, 0xA4, 0x00, " 48kHz", " 160kbps"},
        SoundCase{0xFB, 0xE0, 0x04, " 44.1kHz", " 320kbps"},
        SoundCase{0xFB, 0xF0, 0x04, " 44.1kHz", " VBR"},
        // MPEG-2 Layer III (F3): half rates, own bit-rate table.
        SoundCase{0xF3, 0x80, 0x64, " 22.05kHz", " 64kbps"},
        SoundCase{0xF3, 0x14, 0xC4, " 24kHz", " 8kbps"},
        SoundCase{0xF3, 0xC8, 0x64, " 16kHz", " 128kbps"},
        SoundCase{0xF3, 0xD0, 0x64, " 22.05kHz", " 144kbps"},
        SoundCase{0xF3, 0xE6, 0x04, " 24kHz", " 160kbps"},
        SoundCase{0xF3, 0xF0, 0x64, " 22.05kHz", ""},
        SoundCase{0xF3, 0x0A, 0x64, " 0kHz", " 96kbps"},
        // Any other version code: no sound texts.
        SoundCase{0xF2, 0x90, 0x64, "", ""}, SoundCase{0xE3, 0x90, 0x64, "", ""},
        SoundCase{0x0F, 0x90, 0x64, "", ""}, SoundCase{0x00, 0x00, 0x00, "", ""}));

} // namespace
