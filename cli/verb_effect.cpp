// quillon-tool effect KIND PARAM IN.bmp OUT.bmp: one picture effect at 100 % on a bitmap file.
#include "cli/verbs.h"

#include "common/numbers.h"
#include "main/pictures/effects.h"
#include "main/pictures/picture_reading.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstring>
#include <vector>

namespace quillon::cli {
namespace {

quint32 le32(const uchar* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 le16(const uchar* p) { return quint16(p[0] | p[1] << 8); }
void put32(uchar* p, quint32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uchar(v >> (8 * i));
}
void put16(uchar* p, quint16 v) {
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}

// The common bitmap, uncompressed 24 bits with the plain 40-byte header, read straight into
// the effect's pixel grid: one picture-sized buffer and a row. A null image for any other
// bitmap (and for a file too short for its rows), which the general reader then takes.
QImage readPlain24BitBitmap(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    uchar head[54];
    if (f.read(reinterpret_cast<char*>(head), sizeof head) != qint64(sizeof head) ||
        head[0] != 'B' || head[1] != 'M' || le32(head + 14) != 40)
        return {};
    const quint32 offset = le32(head + 10);
    const qint32 width = qint32(le32(head + 18));
    const qint32 rawHeight = qint32(le32(head + 22));
    if (le16(head + 26) != 1 || le16(head + 28) != 24 || le32(head + 30) != 0 || width <= 0 ||
        rawHeight == 0 || rawHeight == INT32_MIN || width > 32767)
        return {};
    const bool bottomUp = rawHeight > 0;
    const qint32 height = bottomUp ? rawHeight : -rawHeight;
    if (height > 32767)
        return {};
    const qint64 rowBytes = (qint64(width) * 3 + 3) / 4 * 4;
    if (offset < sizeof head || f.size() < qint64(offset) + rowBytes * height ||
        !f.seek(offset))
        return {};
    QImage grid(width, height, QImage::Format_RGB32);
    if (grid.isNull())
        return {};
    // Rows in blocks of about a megabyte: few reads, little memory.
    const qint32 perBlock = qint32(std::max<qint64>(1, (qint64(1) << 20) / rowBytes));
    std::vector<uchar> block(size_t(rowBytes * std::min(perBlock, height)));
    for (qint32 done = 0; done < height;) {
        const qint32 n = std::min(perBlock, height - done);
        const qint64 want = rowBytes * n;
        if (f.read(reinterpret_cast<char*>(block.data()), want) != want)
            return {};
        for (qint32 i = 0; i < n; ++i) {
            const qint32 fileRow = done + i;
            const int y = bottomUp ? height - 1 - fileRow : fileRow;
            const uchar* s = block.data() + rowBytes * i;
            QRgb* d = reinterpret_cast<QRgb*>(grid.scanLine(y));
            for (qint32 x = 0; x < width; ++x, s += 3)
                d[x] = 0xff000000u | quint32(s[2]) << 16 | quint32(s[1]) << 8 | s[0];
        }
        done += n;
    }
    return grid;
}

// Any picture Qt reads, drawn onto white (a transparent one shows its white ground).
QImage readAnyPicture(const QString& path, QString* error) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage in = reader.read();
    if (in.isNull()) {
        *error = reader.errorString();
        return {};
    }
    QImage grid(in.size(), QImage::Format_RGB32);
    grid.fill(Qt::white);
    {
        QPainter p(&grid);
        p.drawImage(0, 0, in);
    }
    return grid;
}

// A 24-bit bitmap, bottom row first, written from the grid a block of rows at a time, with the
// header Qt's bitmap writer gives a picture of this size (the grid's resolution, 72 dpi when
// it has none).
bool writeBitmap24(const QImage& grid, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint32 width = grid.width(), height = grid.height();
    const qint64 rowBytes = (qint64(width) * 24 + 31) / 32 * 4;
    uchar head[54] = {};
    head[0] = 'B';
    head[1] = 'M';
    put32(head + 2, quint32(54 + rowBytes * height));
    put32(head + 10, 54);
    put32(head + 14, 40);
    put32(head + 18, quint32(width));
    put32(head + 22, quint32(height));
    put16(head + 26, 1);
    put16(head + 28, 24);
    put32(head + 34, quint32(rowBytes * height));
    put32(head + 38, quint32(grid.dotsPerMeterX() ? grid.dotsPerMeterX() : 2834));
    put32(head + 42, quint32(grid.dotsPerMeterY() ? grid.dotsPerMeterY() : 2834));
    if (f.write(reinterpret_cast<const char*>(head), sizeof head) != qint64(sizeof head))
        return false;
    const qint32 perBlock = qint32(std::max<qint64>(1, (qint64(1) << 20) / rowBytes));
    std::vector<uchar> block(size_t(rowBytes * std::max(1, std::min(perBlock, height))), 0);
    for (qint32 done = 0; done < height;) {
        const qint32 n = std::min(perBlock, height - done);
        for (qint32 i = 0; i < n; ++i) {
            const QRgb* s =
                reinterpret_cast<const QRgb*>(grid.constScanLine(height - 1 - done - i));
            uchar* d = block.data() + rowBytes * i;
            for (qint32 x = 0; x < width; ++x) {
                *d++ = uchar(qBlue(s[x]));
                *d++ = uchar(qGreen(s[x]));
                *d++ = uchar(qRed(s[x]));
            }
        }
        const qint64 want = rowBytes * n;
        if (f.write(reinterpret_cast<const char*>(block.data()), want) != want)
            return false;
        done += n;
    }
    return f.flush() && f.error() == QFileDevice::NoError;
}

int effectVerb(const QStringList& args, QTextStream&, QTextStream& err) {
    if (args.size() != 4) {
        err << "usage: quillon-tool effect KIND PARAM IN.bmp OUT.bmp\n";
        return 2;
    }
    effects::Kind kind;
    if (!effects::kindFromName(args[0], &kind)) {
        err << "quillon-tool effect: unknown effect '" << args[0]
            << "' (brightness, blur, mosaic, grayscale, negative, emboss)\n";
        return 2;
    }
    const qint64 parameter = toInteger(args[1]);
    allowLargePictures();
    QImage grid = readPlain24BitBitmap(args[2]);
    if (grid.isNull()) {
        QString error;
        grid = readAnyPicture(args[2], &error);
        if (grid.isNull()) {
            err << "quillon-tool effect: " << args[2] << ": not a readable picture (" << error
                << ")\n";
            return 1;
        }
    }
    effects::apply(grid, kind, int(std::clamp<qint64>(parameter, INT32_MIN, INT32_MAX)));
    if (!writeBitmap24(grid, args[3])) {
        err << "quillon-tool effect: " << args[3] << ": cannot be written\n";
        return 1;
    }
    return 0;
}

const VerbRegistration reg("effect", "KIND PARAM IN.bmp OUT.bmp", effectVerb);

} // namespace
} // namespace quillon::cli
