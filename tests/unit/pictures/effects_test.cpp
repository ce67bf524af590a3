#include "main/pictures/effects.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::effects;

namespace {

QImage flat(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace

TEST(Effects, BrightnessClampsEachChannel) {
    struct Case {
        int level;
        QRgb expected;
    };
    for (const Case& c : {Case{30, qRgb(255, 40, 30)}, Case{-30, qRgb(220, 0, 0)},
                          Case{1000, qRgb(255, 255, 255)}, Case{-1000, qRgb(0, 0, 0)},
                          Case{0, qRgb(250, 10, 0)}}) {
        QImage img = flat(3, 2, qRgb(250, 10, 0));
        brightness(img, c.level);
        EXPECT_EQ(img.pixel(2, 1), c.expected) << c.level;
    }
}

TEST(Effects, TheReservedByteIsLeftAlone) {
    QImage img = flat(2, 2, 0);
    reinterpret_cast<quint32*>(img.scanLine(0))[0] = 0x12345678u;
    negative(img);
    EXPECT_EQ(reinterpret_cast<const quint32*>(img.constScanLine(0))[0], 0x12CBA987u);
}

TEST(Effects, NegativeTwiceGivesThePictureBack) {
    QImage img(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            img.setPixel(x, y, qRgb(x * 30, y * 50, (x * y) % 256));
    const QImage before = img.copy();
    negative(img);
    EXPECT_EQ(img.pixel(1, 1), qRgb(255 - 30, 255 - 50, 254));
    negative(img);
    EXPECT_EQ(img, before);
}

TEST(Effects, GrayscaleWeighsTheChannelsAlike) {
    QImage img = flat(1, 1, qRgb(10, 20, 31));
    grayscale(img);
    EXPECT_EQ(img.pixel(0, 0), qRgb(20, 20, 20));
    img = flat(1, 1, qRgb(0, 1, 1)); // 2 / 3 rounds up
    grayscale(img);
    EXPECT_EQ(img.pixel(0, 0), qRgb(1, 1, 1));
}

TEST(Effects, MosaicMeansRoundHalvesToEven) {
    struct Case {
        int reds[4];
        int expected;
    };
    for (const Case& c : {Case{{1, 2, 1, 2}, 2}, Case{{2, 3, 2, 3}, 2}, Case{{2, 3, 3, 3}, 3}}) {
        QImage img(2, 2, QImage::Format_RGB32);
        img.setPixel(0, 0, qRgb(c.reds[0], 0, 0));
        img.setPixel(1, 0, qRgb(c.reds[1], 0, 0));
        img.setPixel(0, 1, qRgb(c.reds[2], 0, 0));
        img.setPixel(1, 1, qRgb(c.reds[3], 0, 0));
        mosaic(img, 2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(qRed(img.pixel(i % 2, i / 2)), c.expected);
    }
}

TEST(Effects, MosaicBlocksAtTheEdgeKeepOnlyTheirCellsInside) {
    // 45 wide, block 30: x = 0..29 and x = 30..44 (15 cells) make the two block columns.
    QImage img(45, 2, QImage::Format_RGB32);
    for (int x = 0; x < 45; ++x)
        for (int y = 0; y < 2; ++y)
            img.setPixel(x, y, qRgb(x < 30 ? 10 : (x < 40 ? 0 : 60), 0, 0));
    mosaic(img, 30);
    EXPECT_EQ(qRed(img.pixel(0, 0)), 10);
    EXPECT_EQ(qRed(img.pixel(29, 1)), 10);
    EXPECT_EQ(qRed(img.pixel(30, 0)), 20); // 5 x 60 / 15 cells
    EXPECT_EQ(qRed(img.pixel(44, 1)), 20);
    // No block at all for a negative size.
    const QImage before = img.copy();
    mosaic(img, -3);
    EXPECT_EQ(img, before);
}

TEST(Effects, BlurOfAOnePixelWidePicture) {
    QImage img(1, 3, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(0, 1, qRgb(90, 0, 0));
    img.setPixel(0, 2, qRgb(3, 0, 0));
    blur(img);
    EXPECT_EQ(qRed(img.pixel(0, 0)), 45); // (0 + 90) / 2
    EXPECT_EQ(qRed(img.pixel(0, 1)), 31); // 93 / 3
    EXPECT_EQ(qRed(img.pixel(0, 2)), 46); // 93 / 2 = 46.5, halves to even
}

TEST(Effects, BlurCornersAndEdgesCountTheirCells) {
    QImage img = flat(4, 3, qRgb(0, 0, 0));
    img.setPixel(0, 0, qRgb(18, 0, 0));
    blur(img);
    EXPECT_EQ(qRed(img.pixel(0, 0)), 4);  // 18 / 4 = 4.5 -> 4
    EXPECT_EQ(qRed(img.pixel(1, 0)), 3);  // 18 / 6
    EXPECT_EQ(qRed(img.pixel(1, 1)), 2);  // 18 / 9
    EXPECT_EQ(qRed(img.pixel(2, 1)), 0);
    // Interior ninths round to nearest: 5 / 9 -> 1, 4 / 9 -> 0.
    QImage b = flat(3, 3, qRgb(0, 0, 0));
    b.setPixel(0, 0, qRgb(5, 4, 0));
    blur(b);
    EXPECT_EQ(b.pixel(1, 1), qRgb(1, 0, 0));
}

TEST(Effects, EmbossLightsFromTheTopLeft) {
    QImage img = flat(5, 4, qRgb(77, 200, 13));
    emboss(img);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(img.pixel(x, y), qRgb(128, 128, 128));

    QImage step(2, 2, QImage::Format_RGB32);
    step.setPixel(0, 0, qRgb(200, 200, 200));
    step.setPixel(1, 0, qRgb(0, 0, 0));
    step.setPixel(0, 1, qRgb(0, 0, 0));
    step.setPixel(1, 1, qRgb(0, 0, 0));
    emboss(step);
    EXPECT_EQ(qRed(step.pixel(0, 0)), 128);
    EXPECT_EQ(qRed(step.pixel(1, 0)), 255);        // 128 + 200, clamped
    EXPECT_EQ(qRed(step.pixel(1, 1)), 255); // the upper-left neighbour is 200 brighter
    QImage dark(2, 1, QImage::Format_RGB32);
    dark.setPixel(0, 0, qRgb(0, 0, 0));
    dark.setPixel(1, 0, qRgb(200, 200, 200));
    emboss(dark);
    EXPECT_EQ(qRed(dark.pixel(1, 0)), 0); // 128 - 200, clamped
}

TEST(Effects, KindNames) {
    Kind k;
    EXPECT_TRUE(kindFromName(QStringLiteral("mosaic"), &k));
    EXPECT_EQ(k, Kind::Mosaic);
    EXPECT_FALSE(kindFromName(QStringLiteral("sharpen"), &k));
}
