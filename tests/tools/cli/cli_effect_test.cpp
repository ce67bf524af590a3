// quillon-tool effect on bitmap files.
#include "tests/support/temp_app_dir.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillon::test;

namespace {

struct EffectRun {
    int exitCode = -1;
    QString err;
};

EffectRun effect(const QStringList& args) {
    QProcess p;
    p.start(builtAppDir() + QStringLiteral("quillon-tool"), QStringList{QStringLiteral("effect")} + args);
    EffectRun r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.exitCode = p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(CliEffect, WritesA24BitBitmapWithTheEffect) {
    QTemporaryDir tmp;
    const QString in = tmp.filePath(QStringLiteral("in.bmp"));
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(qRgb(250, 10, 0));
    ASSERT_TRUE(img.save(in, "BMP"));
    struct Case {
        const char* kind;
        const char* param;
        QRgb expected;
    };
    for (const Case& c : {Case{"brightness", "30", qRgb(255, 40, 30)},
                          Case{"brightness", "-30", qRgb(220, 0, 0)},
                          Case{"negative", "0", qRgb(5, 245, 255)},
                          Case{"grayscale", "x", qRgb(87, 87, 87)},
                          Case{"emboss", "0", qRgb(128, 128, 128)},
                          Case{"mosaic", "4", qRgb(250, 10, 0)},
                          Case{"blur", "0", qRgb(250, 10, 0)}}) {
        SCOPED_TRACE(c.kind);
        const QString out = tmp.filePath(QStringLiteral("out.bmp"));
        QFile::remove(out);
        const EffectRun r = effect({QLatin1String(c.kind), QLatin1String(c.param), in, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(30);
        ASSERT_EQ(head.size(), 30);
        EXPECT_EQ(head.left(2), QByteArray("BM"));
        EXPECT_EQ(int(uchar(head[28])), 24); // bits per pixel
        f.close();
        EXPECT_EQ(QImage(out).pixel(5, 3), c.expected);
    }
}

TEST(CliEffect, ANonPictureIsAnErrorOnStderr) {
    QTemporaryDir tmp;
    QFile f(tmp.filePath(QStringLiteral("text.bmp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no bitmap");
    f.close();
    const EffectRun r = effect({QStringLiteral("negative"), QStringLiteral("0"), f.fileName(),
                          tmp.filePath(QStringLiteral("out.bmp"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("not a readable picture")));
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("out.bmp"))));
    EXPECT_EQ(effect({QStringLiteral("sharpen"), QStringLiteral("0"), f.fileName(), f.fileName()})
                  .exitCode,
              2);
}

// A 48-megapixel photo is above Qt's default reader limit of 128 MB; the tool reads it.
TEST(CliEffect, ReadsA48MegapixelPicture) {
    QTemporaryDir tmp;
    const QString in = tmp.filePath(QStringLiteral("photo.png"));
    {
        QImage img(8000, 6000, QImage::Format_RGB32);
        img.fill(qRgb(250, 10, 0));
        ASSERT_TRUE(img.save(in, "PNG"));
    }
    const QString out = tmp.filePath(QStringLiteral("out.bmp"));
    const EffectRun r = effect({QStringLiteral("negative"), QStringLiteral("0"), in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.read(54);
    ASSERT_EQ(header.size(), 54);
    const auto le32 = [&](int at) {
        return qint32(quint8(header[at]) | quint8(header[at + 1]) << 8 |
                      quint8(header[at + 2]) << 16 | quint32(quint8(header[at + 3])) << 24);
    };
    EXPECT_EQ(le32(18), 8000);
    EXPECT_EQ(std::abs(le32(22)), 6000);
    const QByteArray first = f.read(3); // blue, green, red of the first pixel
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(quint8(first[2]), 5);   // 255 - 250
    EXPECT_EQ(quint8(first[1]), 245); // 255 - 10
}
