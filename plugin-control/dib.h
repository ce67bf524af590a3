#pragma once
// Reading the device-independent bitmaps that plug-ins hand out (see spi_api.h).
#include "plugin-control/spi_api.h"

#include <QImage>

#include <cstdint>

namespace quillon {

// A bitmap checked against the sizes of its malloc'd blocks; valid is false when the header
// is not one we read or the blocks are too small for what it says.
struct DibView {
    bool valid = false;
    int width = 0;
    int height = 0; // rows, always positive
    bool topDown = false;
    int bitCount = 0;
    const SpiRgbQuad* palette = nullptr;
    int paletteCount = 0;
    const uint8_t* bits = nullptr;
    qsizetype stride = 0;
};

DibView checkDib(const void* info, const void* bits);
// The picture as RGB32 (top row first); a null image for an invalid view.
QImage dibToImage(const DibView& dib);
// The same pixels written into rows of at least dib.width * 4 bytes, stride bytes apart
// (memory the caller owns, for example shared with another process); false for an invalid
// view.
bool dibToRgb32(const DibView& dib, uchar* out, qsizetype stride);

} // namespace quillon
