#include "engines/swf_header.h"
#include "tests/engines/engines/swf_bytes.h"

#include <gtest/gtest.h>

using namespace quillon::engines;
using quillon::test::swfBytes;
using quillon::test::SwfMovie;

namespace {

TEST(SwfHeader, ReadsPlainZlibAndLzmaMovies) {
    for (const char c : {'F', 'C', 'Z'}) {
        SwfMovie s;
        s.compression = c;
        s.version = 9;
        s.twips = QRect(0, 0, 640 * 20, 480 * 20);
        s.rate88 = (29 << 8) | 0x80; // 29.5
        s.frames = 120;
        s.background = 0x336699;
        const SwfReadResult r = readSwf(swfBytes(s));
        ASSERT_TRUE(r.ok) << c << ": " << r.error.toStdString();
        EXPECT_EQ(r.header.compression, c);
        EXPECT_EQ(r.header.version, 9);
        EXPECT_EQ(r.header.widthPixels(), 640) << c;
        EXPECT_EQ(r.header.heightPixels(), 480) << c;
        EXPECT_DOUBLE_EQ(r.header.frameRate, 29.5) << c;
        EXPECT_EQ(r.header.frameCount, 120) << c;
        ASSERT_TRUE(r.header.backgroundColor.has_value()) << c;
        EXPECT_EQ(*r.header.backgroundColor, 0x336699u) << c;
    }
}

TEST(SwfHeader, FrameRectanglesOfOddSizesAndOffsets) {
    // Bit widths from 2 up to 17 and negative minimums.
    const QRect rects[] = {QRect(0, 0, 20, 20), QRect(-200, -100, 4000, 3000), QRect(0, 0, 1, 1),
                           QRect(0, 0, 65535, 40000), QRect(33, 77, 1111, 2)};
    for (const QRect& rect : rects) {
        SwfMovie s;
        s.twips = rect;
        const SwfReadResult r = readSwf(swfBytes(s));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.header.frameTwips, rect);
        EXPECT_EQ(r.header.frameCount, 10);
    }
}

TEST(SwfHeader, SkipsLongTagsBeforeTheBackground) {
    SwfMovie s;
    s.compression = 'C';
    s.paddingTagBytes = 300;
    s.background = 0xFF0010;
    const SwfReadResult r = readSwf(swfBytes(s));
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.header.backgroundColor.has_value());
    EXPECT_EQ(*r.header.backgroundColor, 0xFF0010u);
}

TEST(SwfHeader, MovieWithoutBackgroundTag) {
    const SwfReadResult r = readSwf(swfBytes(SwfMovie{}));
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.header.backgroundColor.has_value());
}

TEST(SwfHeader, RejectsWhatIsNoMovie) {
    const QByteArray good = swfBytes(SwfMovie{});
    QByteArray wrongSig = good;
    wrongSig[1] = 'X';
    SwfMovie zlibMovie;
    zlibMovie.compression = 'C';
    QByteArray badZlib = swfBytes(zlibMovie);
    for (int i = 8; i < badZlib.size(); ++i)
        badZlib[i] = char(0xAA);
    const QByteArray cases[] = {QByteArray(), QByteArray("FWS"),
                                wrongSig,     good.left(9),
                                badZlib,      QByteArray("GIF89a\x01\x00\x01\x00", 10)};
    for (const QByteArray& bytes : cases) {
        const SwfReadResult r = readSwf(bytes);
        EXPECT_FALSE(r.ok) << bytes.toHex().toStdString();
        EXPECT_FALSE(r.error.isEmpty());
    }
}

TEST(SwfHeader, TruncatedCompressedMovieStillGivesItsHeader) {
    SwfMovie s;
    s.compression = 'C';
    s.frames = 500;
    const QByteArray full = swfBytes(s);
    // Cut inside the compressed stream: no end of stream, no checksum.
    const SwfReadResult r = readSwf(full.left(full.size() - 8));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.header.frameCount, 500);
}

TEST(SwfHeader, HugeDeclaredLengthDoesNotAllocateIt) {
    SwfMovie lzmaMovie;
    lzmaMovie.compression = 'Z';
    QByteArray bytes = swfBytes(lzmaMovie);
    bytes[4] = bytes[5] = bytes[6] = char(0xFF);
    bytes[7] = char(0x7F); // declares ~2 GB
    const SwfReadResult r = readSwf(bytes);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.header.frameCount, 10);
}

} // namespace
