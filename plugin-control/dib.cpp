#include "plugin-control/dib.h"

#include "plugin-control/spi_api.h"

#include <malloc.h>

#include <cstring>
#include <limits>

namespace quillon {

DibView checkDib(const void* info, const void* bits) {
    DibView v;
    if (!info || !bits)
        return v;
    const size_t infoSize = malloc_usable_size(const_cast<void*>(info));
    const size_t bitsSize = malloc_usable_size(const_cast<void*>(bits));
    if (infoSize < sizeof(SpiBitmapInfoHeader))
        return v;
    SpiBitmapInfoHeader h;
    std::memcpy(&h, info, sizeof h);
    if (h.biSize < sizeof(SpiBitmapInfoHeader) || h.biSize > infoSize || h.biCompression != 0)
        return v;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<int32_t>::min())
        return v;
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return v;
    const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    const int64_t stride = ((int64_t(h.biWidth) * bpp + 31) / 32) * 4;
    if (height > 65535 || h.biWidth > 65535 || uint64_t(stride * height) > bitsSize)
        return v;
    if (bpp <= 8) {
        const int64_t count = h.biClrUsed ? int64_t(h.biClrUsed) : (int64_t(1) << bpp);
        if (count > 256 || h.biSize + count * 4 > int64_t(infoSize))
            return v;
        v.palette = reinterpret_cast<const SpiRgbQuad*>(static_cast<const uint8_t*>(info) + h.biSize);
        v.paletteCount = int(count);
    }
    v.valid = true;
    v.width = h.biWidth;
    v.height = int(height);
    v.topDown = h.biHeight < 0;
    v.bitCount = bpp;
    v.bits = static_cast<const uint8_t*>(bits);
    v.stride = stride;
    return v;
}

QImage dibToImage(const DibView& dib) {
    if (!dib.valid)
        return {};
    QImage img(dib.width, dib.height, QImage::Format_RGB32);
    if (img.isNull())
        return {};
    dibToRgb32(dib, img.bits(), img.bytesPerLine());
    return img;
}

bool dibToRgb32(const DibView& dib, uchar* outBits, qsizetype outStride) {
    if (!dib.valid || !outBits || outStride < qsizetype(dib.width) * 4)
        return false;
    const auto colour = [&](int index) -> QRgb {
        if (index >= dib.paletteCount)
            return qRgb(0, 0, 0);
        const SpiRgbQuad& q = dib.palette[index];
        return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    for (int y = 0; y < dib.height; ++y) {
        const uint8_t* row = dib.bits + dib.stride * (dib.topDown ? y : dib.height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(outBits + outStride * y);
        switch (dib.bitCount) {
        case 32:
            for (int x = 0; x < dib.width; ++x)
                out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
            break;
        case 24:
            for (int x = 0; x < dib.width; ++x)
                out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
            break;
        case 8:
            for (int x = 0; x < dib.width; ++x)
                out[x] = colour(row[x]);
            break;
        case 4:
            for (int x = 0; x < dib.width; ++x)
                out[x] = colour((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
            break;
        case 1:
            for (int x = 0; x < dib.width; ++x)
                out[x] = colour((row[x / 8] >> (7 - x % 8)) & 1);
            break;
        }
    }
    return true;
}

} // namespace quillon
