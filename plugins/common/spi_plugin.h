#pragma once
// What every picture plug-in of ours shares: reading the input (a file from an offset, or
// memory), the info table of GetPluginInfo, and handing out a decoded picture as a 24-bit
// bitmap in malloc'd blocks.
#include "plugin-control/spi_api.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace spi {

// Pictures larger than this many pixels are refused with SPI_NO_MEMORY.
inline constexpr uint64_t kMaxPixels = 200ull * 1000 * 1000;

// The input bytes: the file from offset `len` on (flag 0), or `len` bytes at buf (flag 1).
// SPI_SUCCESS, SPI_FILE_READ_ERROR or SPI_NO_MEMORY.
int readInput(const char* buf, int32_t len, unsigned int flag, std::vector<uint8_t>* out);

// Writes entry `infono` of a null-terminated table (version, info, pattern, description, ...)
// into buf the way GetPluginInfo does; returns the length written.
int pluginInfo(const char* const* table, int infono, char* buf, int buflen);

// A decoded picture, top row first, 8-bit RGBA per pixel (alpha 255 where the format has
// none).
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4
};

bool sizeAcceptable(int64_t width, int64_t height);

// Hands the picture out as a bottom-up 24-bit bitmap with alpha blended over `background`
// (0xRRGGBB), scaled down by `shrink` (1 = full size). SPI_SUCCESS or SPI_NO_MEMORY.
int emitBitmap(const Rgba& picture, void** pHBInfo, void** pHBm, uint32_t background = 0xFFFFFF,
               int shrink = 1);

// Fills a picture-info record. text may be empty (no hInfo then).
void fillInfo(SpiPictureInfo* info, int width, int height, int depth, const std::string& text = {},
              int xDensity = 0, int yDensity = 0);

} // namespace spi

#define SPI_EXPORT extern "C" __attribute__((visibility("default")))
