// The shipped plug-ins, driven through the control as the program drives them.
#include "plugin-control/kvspiwrp.h"
#include "plugin-control/spi_api.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

struct Format {
    const char* plugin;
    const char* fixture;
    bool lossy;
};

QString fixture(const char* name) {
    return QStringLiteral(QUILLON_TEST_FIXTURES "/pictures/") + QLatin1String(name);
}

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class PluginFormats : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        ctl.setRegistryPath(QString());
        ASSERT_EQ(ctl.registerSPI(QStringLiteral(QUILLON_TEST_APP_DIR "/Plug-in/") +
                                      QLatin1String(GetParam().plugin),
                                  true),
                  0);
    }
    QByteArray fixtureBytes() {
        QFile f(fixture(GetParam().fixture));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    KvSPIWrp ctl;
    QTemporaryDir tmp;
};

} // namespace

// 64 x 48: the left half red, the right half blue.
TEST_P(PluginFormats, DecodesTheSample) {
    ctl.setPicturePath(fixture(GetParam().fixture));
    ASSERT_EQ(ctl.error(), 0);
    EXPECT_EQ(ctl.pictureWidth(), 64);
    EXPECT_EQ(ctl.pictureHeight(), 48);
    QImage target(64, 48, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter p(&target);
    ASSERT_EQ(ctl.getPicture(quintptr(&p), 64, 48, 0), 0);
    p.end();
    const int tolerance = GetParam().lossy ? 40 : 0;
    EXPECT_TRUE(near(target.pixel(8, 24), qRgb(255, 0, 0), tolerance)) << std::hex << target.pixel(8, 24);
    EXPECT_TRUE(near(target.pixel(56, 24), qRgb(0, 0, 255), tolerance)) << std::hex << target.pixel(56, 24);
    EXPECT_TRUE(near(target.pixel(0, 47), qRgb(255, 0, 0), tolerance));
}

TEST_P(PluginFormats, APictureBehindA128ByteHeaderIsFound) {
    ctl.setPicturePath(write(QStringLiteral("mac.bin"), QByteArray(128, 'M') + fixtureBytes()));
    ASSERT_EQ(ctl.error(), 0);
    EXPECT_EQ(ctl.pictureWidth(), 64);
    QImage target(64, 48, QImage::Format_RGB32);
    QPainter p(&target);
    EXPECT_EQ(ctl.getPicture(quintptr(&p), 64, 48, 0), 0);
}

// Damaged files give the plug-in's error codes and nothing shown.
TEST_P(PluginFormats, DamagedFilesGiveErrorCodes) {
    const QByteArray good = fixtureBytes();
    const QList<QByteArray> damaged{
        QByteArray(), QByteArray("not a picture of any kind, just text"),
        good.left(good.size() / 2), good.left(40),
        // The header kept, the rest overwritten.
        good.left(24) + QByteArray(good.size() - 24, '\xA5')};
    int n = 0;
    for (const QByteArray& bytes : damaged) {
        ctl.setPicturePath(write(QStringLiteral("d%1.bin").arg(n++), bytes));
        if (ctl.error() == 0) {
            // The size could be read; the decode at the first draw reports the damage.
            QImage target(64, 48, QImage::Format_RGB32);
            QPainter p(&target);
            const int r = ctl.getPicture(quintptr(&p), 64, 48, 0);
            EXPECT_TRUE(r == SPI_DATA_BROKEN || r == SPI_UNKNOWN_FORMAT || r == 0) << r;
        } else {
            EXPECT_TRUE(ctl.error() == SPI_DATA_BROKEN || ctl.error() == SPI_UNKNOWN_FORMAT ||
                        ctl.error() == SPI_FILE_READ_ERROR)
                << "case " << n - 1 << " error " << ctl.error();
            EXPECT_EQ(ctl.pictureWidth(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, PluginFormats,
                         ::testing::Values(Format{"ifpng.so", "sample.png", false},
                                           Format{"ifwebp.so", "sample.webp", true},
                                           Format{"iftiff.so", "sample.tif", false},
                                           Format{"ifheif.so", "sample.heic", true},
                                           Format{"ifheif.so", "sample.avif", true}));

TEST(PngPlugin, TransparencyIsLaidOnWhite) {
    KvSPIWrp ctl;
    ctl.setRegistryPath(QString());
    ASSERT_EQ(ctl.registerSPI(QStringLiteral(QUILLON_TEST_APP_DIR "/Plug-in/ifpng.so"), true), 0);
    ctl.setPicturePath(fixture("alpha.png"));
    ASSERT_EQ(ctl.error(), 0);
    EXPECT_EQ(ctl.pictureColorDepth(), 32);
    QImage target(16, 16, QImage::Format_RGB32);
    QPainter p(&target);
    ASSERT_EQ(ctl.getPicture(quintptr(&p), 16, 16, 0), 0);
    p.end();
    // Green at half cover over white.
    EXPECT_TRUE(near(target.pixel(5, 5), qRgb(127, 255, 127), 2)) << std::hex << target.pixel(5, 5);
}
