// The media information reader over small hand-made files.
#include "main/mediainfo/media_info_reader.h"

#include "crafted_media.h"

#include <QDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;
using namespace quillon::test;

namespace {

MediaInfo shown(const char* text) {
    return MediaInfo{QString::fromUtf8(text), true, true};
}
MediaInfo hidden(const char* text) {
    return MediaInfo{QString::fromUtf8(text), false, true};
}

MediaInfo readBytes(const QString& name, const Bytes& b) {
    CraftedFiles files;
    const QString path = files.write(name, b);
    EXPECT_FALSE(path.isEmpty());
    return readMediaInfo(path);
}

const QByteArray kFrameHeader = bytes({0xFF, 0xFB, 0x90, 0x64});

// An AVI whose movie list starts with a sound chunk holding data.
Bytes aviWithSound(const QByteArray& soundData, const QByteArray& before = {}) {
    Bytes b = aviStart();
    b.append(before);
    b.append(list("movi", chunk("01wb", soundData)));
    return b;
}

// ---- Flash ----

TEST(MediaInfoFlash, ShowsStoredFrameCountLessOne) {
    struct Case {
        int count;
        const char* text;
    } cases[] = {{100, "Flashムービー 99フレーム"},
                 {1, "Flashムービー 0フレーム"},
                 {0, "Flashムービー -1フレーム"},
                 {65535, "Flashムービー 65534フレーム"}};
    for (const Case& c : cases) {
        Bytes b(40);
        b.put(0, QByteArray("FWS")).put(19, {c.count & 0xFF, c.count >> 8});
        EXPECT_EQ(readBytes(QStringLiteral("movie.swf"), b), shown(c.text)) << c.count;
    }
}

TEST(MediaInfoFlash, UpperCaseNameAndShortFile) {
    Bytes b(21);
    b.put(0, QByteArray("FWS")).put(19, {100, 0});
    EXPECT_EQ(readBytes(QStringLiteral("MOVIE.SWF"), b), shown("Flashムービー 99フレーム"));
    // Bytes past the end read as zero.
    EXPECT_EQ(readBytes(QStringLiteral("tiny.swf"), Bytes(QByteArray("FWS"))),
              shown("Flashムービー -1フレーム"));
}

TEST(MediaInfoFlash, CompressedMovieIsUnknownAndHidesEntries) {
    Bytes b(40);
    b.put(0, QByteArray("CWS")).put(19, {100, 0});
    EXPECT_EQ(readBytes(QStringLiteral("movie.swf"), b), hidden("Unknown"));
}

TEST(MediaInfoFlash, FlashBytesWithAnotherExtensionAreNotFlash) {
    Bytes b(40);
    b.put(0, QByteArray("FWS")).put(19, {100, 0});
    EXPECT_EQ(readBytes(QStringLiteral("movie.dat"), b), hidden("Unknown"));
}

// ---- AVI codec table ----

struct CodecCase {
    const char* codec;
    const char* handler;
    const char* text;
};

class AviCodec : public testing::TestWithParam<CodecCase> {};

TEST_P(AviCodec, NamesTheCodecBeforeSizeAndRate) {
    const CodecCase& c = GetParam();
    AviHeader h;
    h.codec = c.codec;
    h.handler = c.handler;
    EXPECT_EQ(readBytes(QStringLiteral("clip.avi"), aviStart(h)), shown(c.text))
        << c.codec << '/' << c.handler;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AviCodec,
    testing::Values(CodecCase{"XVID", "DIB ", "無圧縮 640x480 25fps"},
                    CodecCase{"DIV3", "div3", "DivX3(Low) 640x480 25fps"},
                    CodecCase{"DIV3", "DIV3", "DivX3(Low) 640x480 25fps"},
                    CodecCase{"DIV3", "Div4", "DivX3(Fast) 640x480 25fps"},
                    CodecCase{"DIV3", "DIVX", "640x480 25fps"},
                    CodecCase{"DIVX", "xvid", "XviD(DivX4) 640x480 25fps"},
                    CodecCase{"DIVX", "XVID", "DivX4 640x480 25fps"},
                    CodecCase{"DX50", "xvid", "XviD(DivX5) 640x480 25fps"},
                    CodecCase{"DX50", "DX50", "DivX5 640x480 25fps"},
                    CodecCase{"XVID", "XVID", "XviD 640x480 25fps"},
                    CodecCase{"WMV3", "WMV3", "WMV9 640x480 25fps"},
                    CodecCase{"VP62", "VP62", "On2VP6Video 640x480 25fps"},
                    CodecCase{"VP31", "", "On2VP3Video 640x480 25fps"},
                    CodecCase{"AP41", "", "AngelPotion 640x480 25fps"},
                    CodecCase{"RMP4", "", "REALmagic 640x480 25fps"},
                    CodecCase{"I263", "", "Inteli263 640x480 25fps"},
                    CodecCase{"I420", "", "Inteli420 640x480 25fps"},
                    CodecCase{"MPG4", "", "Mpeg4v1 640x480 25fps"},
                    CodecCase{"MP42", "", "Mpeg4v2 640x480 25fps"},
                    CodecCase{"MP43", "", "Mpeg4v3 640x480 25fps"},
                    CodecCase{"cvid", "", "Cinepak 640x480 25fps"},
                    CodecCase{"CRAM", "", "MS-Video1 640x480 25fps"},
                    CodecCase{"IV50", "", "IndeoVideo5.0 640x480 25fps"},
                    CodecCase{"IV41", "", "IndeoVideo4.1 640x480 25fps"},
                    CodecCase{"MJPG", "", "MotionJpeg 640x480 25fps"},
                    CodecCase{"ASV2", "", "ASUS-Video 640x480 25fps"},
                    CodecCase{"HFYU", "", "Huffyuv 640x480 25fps"},
                    CodecCase{"MSZH", "", "AVImszh 640x480 25fps"},
                    CodecCase{"ZLIB", "", "AVIzlib 640x480 25fps"},
                    CodecCase{"Y41P", "", "YUV411 640x480 25fps"},
                    CodecCase{"BT20", "", "BT20 640x480 25fps"},
                    // Not in the table (exact case, digits where # stands): unknown, shown.
                    CodecCase{"H264", "H264", "Unknown"}, CodecCase{"CVID", "", "Unknown"},
                    CodecCase{"xvid", "", "Unknown"}, CodecCase{"VPX8", "", "Unknown"},
                    CodecCase{"IV5X", "", "Unknown"}, CodecCase{"ASVX", "", "Unknown"},
                    CodecCase{"", "", "Unknown"}));

// ---- AVI frame rate and picture size ----

TEST(MediaInfoAvi, FrameRateRoundedToHundredthsHalvesToEven) {
    struct Case {
        quint32 micros;
        const char* text;
    } cases[] = {{33367, "XviD 640x480 29.97fps"},  {40000, "XviD 640x480 25fps"},
                 {41708, "XviD 640x480 23.98fps"},  {1000000, "XviD 640x480 1fps"},
                 {3, "XviD 640x480 333333.33fps"},  {8000000, "XviD 640x480 0.12fps"},
                 {1600000, "XviD 640x480 0.62fps"}, {0xFFFFFFFF, "XviD 640x480 0fps"}};
    for (const Case& c : cases) {
        AviHeader h;
        h.microsPerFrame = c.micros;
        EXPECT_EQ(readBytes(QStringLiteral("clip.avi"), aviStart(h)), shown(c.text)) << c.micros;
    }
}

TEST(MediaInfoAvi, FailureAfterTheCodecKeepsTheTextSoFarAndHidesEntries) {
    struct Case {
        quint32 width, height, micros;
        MediaInfo expected;
    } cases[] = {
        {640, 480, 0, hidden("DivX5 640x480")},
        {32767, 480, 40000, shown("DivX5 32767x480 25fps")},
        {32768, 480, 40000, hidden("DivX5 ")},
        {640, 40000, 40000, hidden("DivX5 ")},
    };
    for (const Case& c : cases) {
        AviHeader h;
        h.codec = "DX50";
        h.handler = "DX50";
        h.width = c.width;
        h.height = c.height;
        h.microsPerFrame = c.micros;
        EXPECT_EQ(readBytes(QStringLiteral("clip.avi"), aviStart(h)), c.expected) << c.width;
    }
}

// ---- AVI sound search ----

TEST(MediaInfoAviSound, FrameHeaderAtStartOfFirstSoundChunk) {
    EXPECT_EQ(readBytes(QStringLiteral("clip.avi"), aviWithSound(kFrameHeader + QByteArray(64, 1))),
              shown("XviD 640x480 25fps 44.1kHz 128kbps"));
}

TEST(MediaInfoAviSound, SkipsJunkAndOtherListsBeforeTheMovieList) {
    const QByteArray info = list("INFO", chunk("ISFT", QByteArray("Lavf59\0", 7)));
    const QByteArray junk = chunk("JUNK", QByteArray(1016, 0));
    const QByteArray bigJunk = chunk("JUNK", QByteArray(32767, 0));
    for (const QByteArray& before : {info, junk, info + junk, bigJunk}) {
        EXPECT_EQ(readBytes(QStringLiteral("clip.avi"), aviWithSound(kFrameHeader, before)),
                  shown("XviD 640x480 25fps 44.1kHz 128kbps"))
            << before.size();
    }
}

TEST(MediaInfoAviSound, SizesAbove16BitsAbandonTheSearch) {
    // A later sound list that the walk would reach if it went past the large chunk.
    const QByteArray later = list("rec ", chunk("01wb", kFrameHeader));
    struct Case {
        const char* what;
        QByteArray before;
    } cases[] = {
        {"movie list starting with video", list("movi", chunk("00dc", QByteArray(40000, 7)))},
        {"junk over 32767", chunk("JUNK", QByteArray(32768, 0))},
    };
    for (const Case& c : cases) {
        Bytes b = aviStart();
        b.append(c.before).append(later);
        EXPECT_EQ(readBytes(QStringLiteral("clip.avi"), b), shown("XviD 640x480 25fps")) << c.what;
    }
}

TEST(MediaInfoAviSound, HeaderListSizeIsAddedIn16Bits) {
    // q = size + 16 must stay within 32767: 32751 is the largest size that works.
    for (const quint32 size : {32751u, 32752u}) {
        Bytes b = aviStart();
        b.put32(16, size);
        b.put(size + 20, list("movi", chunk("01wb", kFrameHeader)));
        const char* expected =
            size == 32751 ? "XviD 640x480 25fps 44.1kHz 128kbps" : "XviD 640x480 25fps";
        EXPECT_EQ(readBytes(QStringLiteral("clip.avi"), b), shown(expected)) << size;
    }
}

TEST(MediaInfoAviSound, ScansForTheFirstBWhenTheChunkStartsWithFillBytes) {
    struct Case {
        const char* what;
        QByteArray data;
        QByteArray before;
        const char* text;
    } cases[] = {
        {"FF fill",
         bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0x90, 0x64}),
         {},
         "XviD 640x480 25fps 44.1kHz 128kbps"},
        {"zero fill past two windows",
         QByteArray(204, 0) + kFrameHeader,
         {},
         "XviD 640x480 25fps 44.1kHz 128kbps"},
        // A "B" as the first digit of a byte: the start lands half-way and is rounded to
        // even, so the chunk's position decides which three bytes are taken. The data sits
        // at 232 without and at 241 with the nine-byte junk chunk in front.
        {"high digit, even start",
         bytes({0, 0, 0, 0, 0xFA, 0xB4, 0x64, 0}),
         {},
         "XviD 640x480 25fps"},
        {"high digit, odd start", bytes({0, 0, 0, 0, 0xFA, 0xB4, 0x64, 0}),
         chunk("JUNK", QByteArray(1, 0)), "XviD 640x480 25fps 48kHz 192kbps"},
        {"no B before the end", QByteArray(1000, 0), {}, "XviD 640x480 25fps"},
        {"FF fill to the end", QByteArray(300, char(0xFF)), {}, "XviD 640x480 25fps"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readBytes(QStringLiteral("clip.avi"), aviWithSound(c.data, c.before)),
                  shown(c.text))
            << c.what;
    }
}

TEST(MediaInfoAviSound, ScanFindsAFarHeaderAndEndsAtTheEndOfALargeFile) {
    CraftedFiles files;
    const qint64 far = 3'000'001;
    QByteArray data(far + 4, 0);
    data.replace(far, 4, kFrameHeader);
    EXPECT_EQ(readMediaInfo(files.write(QStringLiteral("far.avi"), aviWithSound(data))),
              shown("XviD 640x480 25fps 44.1kHz 128kbps"));

    // 64 MiB of zeros after the fill bytes (sparse): the scan must stop at the end.
    const QString path = files.write(QStringLiteral("long.avi"), aviWithSound(QByteArray(4, 0)));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(64 << 20));
    }
    EXPECT_EQ(readMediaInfo(path), shown("XviD 640x480 25fps"));
}

// Bytes this process has read so far (from /proc/self/io).
qint64 bytesReadSoFar() {
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

// The scan looks at the first 16 MiB of the sound chunk, not at the whole of a huge file.
TEST(MediaInfoAviSound, ScanOfAHugeSparseFileIsBounded) {
    CraftedFiles files;
    const QString path = files.write(QStringLiteral("huge.avi"), aviWithSound(QByteArray(4, 0)));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(qint64(32) << 30)); // sparse: no disk space
    }
    const qint64 before = bytesReadSoFar();
    ASSERT_GE(before, 0);
    EXPECT_EQ(readMediaInfo(path), shown("XviD 640x480 25fps"));
    EXPECT_LT(bytesReadSoFar() - before, qint64(64) << 20);
}

TEST(MediaInfoAviSound, After31CodesTheLastCodeReadIsTakenAsHeader) {
    // Codes are read at 212, 216, ...; the 31st at 332. Its bytes 2 and 3 become the second
    // and third header bytes, the fourth is still zero (mode "0").
    for (const int at : {332, 336}) {
        Bytes b = aviStart();
        b.put(400, {0});
        b.put(at, {0, 0, 0xFB, 0x90});
        const char* expected = at == 332 ? "XviD 640x480 25fps 44.1kHz VBR" : "XviD 640x480 25fps";
        EXPECT_EQ(readBytes(QStringLiteral("clip.avi"), b), shown(expected)) << at;
    }
}

// ---- Keys and the Ogg check ----

TEST(MediaInfoKeys, ExtensionDecidesTheFinalStep) {
    Bytes mpegStream(300);
    mpegStream.put(0, {0x00, 0x00, 0x01, 0xB3, 0x16, 0x00, 0xF0});
    Bytes withMjpg = mpegStream;
    withMjpg.put(188, QByteArray("MJPG"));
    Bytes xvidAt188(300);
    xvidAt188.put(188, QByteArray("XVID"));
    struct Case {
        const char* name;
        Bytes data;
        MediaInfo expected;
    } cases[] = {
        {"clip.mpg", mpegStream, shown("MPEG 352x240")},
        {"CLIP.MPG", mpegStream, shown("MPEG 352x240")},
        {"clip.mpeg", mpegStream, shown("MPEG 352x240")},
        {"clip.Mpeg", mpegStream, shown("MPEG 352x240")},
        {"clip.mpg", withMjpg, shown("MotionJpeg 352x240")},
        {"clip.mp4", mpegStream, hidden("Unknown")},
        {"clip.wmv", xvidAt188, hidden("Unknown")},
        {"song.mp3", xvidAt188, hidden("Unknown")},
        {"clip.ogg", xvidAt188, hidden("Unknown")},
        {"avi", xvidAt188, hidden("Unknown")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBytes(QString::fromLatin1(c.name), c.data), c.expected) << c.name;
}

Bytes oggVideo(const char* subtype, int width, int height, const char* vorbis = "vorbis") {
    Bytes b(200);
    b.put(0, QByteArray("OggS")).put(28, {0x01}).put(29, QByteArray("video\0\0\0", 8));
    b.put(37, QByteArray(subtype));
    b.put(73, {width & 0xFF, (width >> 8) & 0xFF}).put(77, {height & 0xFF, (height >> 8) & 0xFF});
    b.put(85, QByteArray("OggS")).put(113, {0x01}).put(114, QByteArray(vorbis));
    return b;
}

TEST(MediaInfoOgg, VideoWithVorbisSound) {
    struct Case {
        Bytes data;
        const char* text;
    } cases[] = {
        {oggVideo("DIV3", 640, 480), "OggVorbis(DivX3) 640x480"},
        {oggVideo("DIVX", 640, 480), "OggVorbis(DivX4) 640x480"},
        {oggVideo("DX50", 512, 384), "OggVorbis(DivX5) 512x384"},
        {oggVideo("XVID", 640, 480), "OggVorbis(XviD) 640x480"},
        {oggVideo("xvid", 640, 480), "OggVorbis 640x480"},
        {oggVideo("H264", 1280, 720, "VORBIS"), "OggVorbis 1280x720"},
        {oggVideo("XVID", 0xFFFF, 480), "OggVorbis(XviD) -1x480"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBytes(QStringLiteral("film.ogg"), c.data), shown(c.text)) << c.text;
}

TEST(MediaInfoOgg, WithoutVorbisCodeAtItsPlaceIsUnknownButShown) {
    // A plain Ogg Vorbis sound file has its code at 29.
    Bytes plain(200);
    plain.put(0, QByteArray("OggS")).put(28, {0x01}).put(29, QByteArray("vorbis"));
    EXPECT_EQ(readBytes(QStringLiteral("song.ogg"), plain), shown("Unknown"));
    EXPECT_EQ(readBytes(QStringLiteral("film.ogg"), oggVideo("XVID", 640, 480, "vorbix")),
              shown("Unknown"));
}

TEST(MediaInfoOgg, AviWithUnknownCodecTakesTheOggPathWithItsSoundTexts) {
    // Bytes 114..119 are the handler's last two bytes and the four after them.
    AviHeader h;
    h.codec = "H264";
    h.handler = "H2vo";
    Bytes b = aviStart(h);
    b.put(116, QByteArray("rbis"));
    b.append(list("movi", chunk("01wb", kFrameHeader)));
    EXPECT_EQ(readBytes(QStringLiteral("clip.avi"), b), shown("OggVorbis 0x0 44.1kHz 128kbps"));
}

// ---- MPEG picture size ----

TEST(MediaInfoMpeg, PictureSizeFromWhereTheLayoutPutsIt) {
    const auto size352 = bytes({0x16, 0x00, 0xF0});
    const auto size720 = bytes({0x2D, 0x01, 0xE0});
    const auto ff = bytes({0xFF, 0xFF, 0xFF});
    auto file = [](std::initializer_list<std::pair<int, QByteArray>> parts) {
        Bytes b(5000);
        for (const auto& [at, data] : parts)
            b.put(at, data);
        return b;
    };
    const QByteArray pack1 = bytes({0x00, 0x00, 0x01, 0xBA, 0x21});
    struct Case {
        const char* what;
        Bytes data;
        const char* text;
    } cases[] = {
        {"video CD track", file({{8, QByteArray("CDXA")}, {77784, size352}, {4, size720}}),
         "MPEG 352x240"},
        {"pack at 2048, padding at 52",
         file({{2048, pack1}, {52, ff}, {2082, size352}, {4, size720}}), "MPEG 352x240"},
        {"pack at 2048, header at 52", file({{2048, pack1}, {52, size352}, {2082, size720}}),
         "MPEG 352x240"},
        {"MPEG-2 sequence header at 2084",
         file({{2084, bytes({0x00, 0x00, 0x01, 0xB3})}, {2088, size720}, {4, size352}}),
         "MPEG2 720x480"},
        {"short forms 00 1B 03 also read as 01B3",
         file({{2085, bytes({0x00, 0x1B, 0x03})}, {2088, size720}}), "MPEG2 720x480"},
        {"padding at 52: size at 4682", file({{52, ff}, {4682, size720}, {4, size352}}),
         "MPEG 720x480"},
        {"no padding at 52: size at 4", file({{52, size720}, {4682, size720}, {4, size352}}),
         "MPEG 352x240"},
        {"start code at 4682: size at 4",
         file({{52, ff}, {4682, bytes({0x00, 0x01, 0xB3})}, {4, size352}}), "MPEG 352x240"},
        {"sequence header at 0", file({{0, bytes({0x00, 0x00, 0x01, 0xB3, 0x2C, 0x02, 0x40})}}),
         "MPEG 704x576"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBytes(QStringLiteral("clip.mpg"), c.data), shown(c.text)) << c.what;
}

TEST(MediaInfoMpeg, Mpeg2TextReplacesTheCodecName) {
    Bytes b(3000);
    b.put(188, QByteArray("MJPG")).put(2085, {0x00, 0x01, 0xB3}).put(2088, {0x2D, 0x02, 0x40});
    EXPECT_EQ(readBytes(QStringLiteral("clip.mpg"), b), shown("MPEG2 720x576"));
}

// ---- Files that are short, empty or cannot be opened ----

TEST(MediaInfoFiles, EmptyFilesReadAsZeros) {
    struct Case {
        const char* name;
        MediaInfo expected;
    } cases[] = {
        {"empty.avi", shown("Unknown")},  {"empty.mpg", shown("MPEG 0x0")},
        {"empty.swf", hidden("Unknown")}, {"empty.ogg", shown("Unknown")},
        {"empty", hidden("Unknown")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBytes(QString::fromLatin1(c.name), Bytes()), c.expected) << c.name;
}

TEST(MediaInfoFiles, UnopenableFileGivesEmptyTextAndHiddenEntries) {
    CraftedFiles files;
    const MediaInfo none{QString(), false, false};
    EXPECT_EQ(readMediaInfo(files.path(QStringLiteral("missing.avi"))), none);
    EXPECT_EQ(readMediaInfo(QString()), none);
    ASSERT_TRUE(QDir().mkpath(files.path(QStringLiteral("folder.avi"))));
    EXPECT_EQ(readMediaInfo(files.path(QStringLiteral("folder.avi"))), none);
    // A named pipe would block the open until something writes to it.
    const QString pipe = files.path(QStringLiteral("pipe.avi"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(readMediaInfo(pipe), none);
}

} // namespace
