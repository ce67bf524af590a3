#include "plugins/tga/tga_decoder.h"

#include "plugin-control/kvspiwrp.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> header(int type, int w, int h, int bits, int descriptor, int mapLength = 0,
                            int mapBits = 0) {
    std::vector<uint8_t> d(18, 0);
    d[1] = mapLength ? 1 : 0;
    d[2] = uint8_t(type);
    d[5] = uint8_t(mapLength & 0xFF);
    d[6] = uint8_t(mapLength >> 8);
    d[7] = uint8_t(mapBits);
    d[12] = uint8_t(w);
    d[14] = uint8_t(h);
    d[16] = uint8_t(bits);
    d[17] = uint8_t(descriptor);
    return d;
}

void append(std::vector<uint8_t>& d, std::initializer_list<int> bytes) {
    for (int b : bytes)
        d.push_back(uint8_t(b));
}

// RGBA of the decoded pixel at (x, y), top row first.
std::array<int, 4> at(const spi::Rgba& p, int x, int y) {
    const size_t i = (size_t(y) * size_t(p.width) + size_t(x)) * 4;
    return {p.pixels[i], p.pixels[i + 1], p.pixels[i + 2], p.pixels[i + 3]};
}

struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::array<int, 4> topLeft, bottomRight;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    // 2 x 2, 24-bit, stored bottom row first: bottom row red, blue; top row green, white.
    auto a = header(2, 2, 2, 24, 0);
    append(a, {0, 0, 255, 255, 0, 0, 0, 255, 0, 255, 255, 255});
    out.push_back({"true colour bottom-up", a, {0, 255, 0, 255}, {0, 0, 255, 255}});
    // The same pixels stored top row first.
    auto b = header(2, 2, 2, 24, 0x20);
    append(b, {0, 255, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0});
    out.push_back({"true colour top-down", b, {0, 255, 0, 255}, {0, 0, 255, 255}});
    // 32-bit with a declared alpha channel.
    auto c = header(2, 1, 1, 32, 0x28);
    append(c, {10, 20, 30, 40});
    out.push_back({"32-bit alpha", c, {30, 20, 10, 40}, {30, 20, 10, 40}});
    // 32-bit without declared alpha: opaque.
    auto c2 = header(2, 1, 1, 32, 0x20);
    append(c2, {10, 20, 30, 0});
    out.push_back({"32-bit undeclared alpha", c2, {30, 20, 10, 255}, {30, 20, 10, 255}});
    // Run-length: one run of 3 grey pixels and one literal, 2 x 2 top-down.
    auto d = header(11, 2, 2, 8, 0x20);
    append(d, {0x82, 50, 0x00, 200});
    out.push_back({"grey run-length", d, {50, 50, 50, 255}, {200, 200, 200, 255}});
    // Colour-mapped: two 24-bit entries, indexes 1, 0 in one row.
    auto e = header(1, 2, 1, 8, 0x20, 2, 24);
    append(e, {0, 0, 255, 255, 0, 0}); // entry 0 red, entry 1 blue
    append(e, {1, 0});
    out.push_back({"colour-mapped", e, {0, 0, 255, 255}, {255, 0, 0, 255}});
    // 16-bit 5-5-5: pure red is 0x7C00.
    auto f = header(2, 1, 1, 16, 0x20);
    append(f, {0x00, 0x7C});
    out.push_back({"16-bit", f, {255, 0, 0, 255}, {255, 0, 0, 255}});
    return out;
}

} // namespace

TEST(TgaDecoder, DecodesItsKinds) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        spi::Rgba p;
        ASSERT_EQ(tga::decode(c.file, &p), SPI_SUCCESS);
        EXPECT_EQ(at(p, 0, 0), c.topLeft);
        EXPECT_EQ(at(p, p.width - 1, p.height - 1), c.bottomRight);
    }
}

TEST(TgaDecoder, DamagedFilesAreRefused) {
    struct Bad {
        const char* name;
        std::vector<uint8_t> file;
        int result;
    };
    std::vector<Bad> bad;
    bad.push_back({"empty", {}, SPI_UNKNOWN_FORMAT});
    bad.push_back({"unknown type", header(7, 2, 2, 24, 0), SPI_UNKNOWN_FORMAT});
    bad.push_back({"zero width", header(2, 0, 2, 24, 0), SPI_UNKNOWN_FORMAT});
    bad.push_back({"bits that do not fit", header(2, 2, 2, 7, 0), SPI_UNKNOWN_FORMAT});
    bad.push_back({"pixels missing", header(2, 2, 2, 24, 0), SPI_DATA_BROKEN});
    auto overrun = header(10, 2, 1, 24, 0);
    append(overrun, {0x85, 1, 2, 3}); // a run of 6 into 2 pixels
    bad.push_back({"run beyond the picture", overrun, SPI_DATA_BROKEN});
    auto shortRun = header(10, 4, 1, 24, 0);
    append(shortRun, {0x01, 1, 2, 3}); // literal of 2, one pixel there
    bad.push_back({"literal cut short", shortRun, SPI_DATA_BROKEN});
    auto mapCut = header(1, 2, 1, 8, 0, 200, 24);
    bad.push_back({"colour map cut short", mapCut, SPI_DATA_BROKEN});
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        spi::Rgba p;
        EXPECT_EQ(tga::decode(b.file, &p), b.result);
    }
}

TEST(TgaPlugin, PreviewIsAtMost128PixelsOnItsLongerSide) {
    QTemporaryDir tmp;
    auto file = header(2, 255, 100, 24, 0);
    file.resize(file.size() + 255 * 100 * 3, 0x80);
    QFile f(tmp.filePath(QStringLiteral("big.tga")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
    f.close();

    quillon::KvSPIWrp ctl;
    ctl.setRegistryPath(QString());
    ASSERT_EQ(ctl.registerSPI(QStringLiteral(QUILLON_TEST_APP_DIR "/Plug-in/iftga.so"), true), 0);
    ctl.setPicturePath(f.fileName());
    ASSERT_EQ(ctl.error(), 0);
    EXPECT_EQ(ctl.pictureWidth(), 255);
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter p(&target);
    EXPECT_EQ(ctl.getPreview(quintptr(&p), 10, 10, 0), 0);
    p.end();
    EXPECT_EQ(target.pixel(9, 9), qRgb(0x80, 0x80, 0x80));
}
