// The effects' picture input: any bytes read as a bitmap file the way the effect command
// reads it (format from the content), laid on a white grid and run through one effect. The
// first two bytes pick the effect and its parameter.
#include "fuzz/fuzz_support.h"
#include "main/pictures/effects.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const auto kind = effects::Kind(data[0] % 6);
    const int parameter = int(int8_t(data[1]));
    QByteArray bytes = fuzz::bytes(data + 2, size - 2);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(true);
    QImageReader::setAllocationLimit(64); // megabytes: a header may claim any size
    const QImage in = reader.read();
    if (in.isNull())
        return 0;
    QImage grid(in.size(), QImage::Format_RGB32);
    if (grid.isNull())
        return 0;
    grid.fill(Qt::white);
    {
        QPainter p(&grid);
        p.drawImage(0, 0, in);
    }
    effects::apply(grid, kind, parameter);
    QUILLON_FUZZ_CHECK(grid.size() == in.size());
    return 0;
}
