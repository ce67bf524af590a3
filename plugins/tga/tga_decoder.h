#pragma once
// Truevision TGA: colour-mapped, true-colour and grey pictures, plain or run-length coded.
#include "plugins/common/spi_plugin.h"

namespace tga {

struct Header {
    int idLength = 0, mapType = 0, type = 0, mapFirst = 0, mapLength = 0, mapEntryBits = 0;
    int width = 0, height = 0, bits = 0, descriptor = 0;
};

// SPI_SUCCESS, SPI_UNKNOWN_FORMAT (no header of ours) or SPI_NO_MEMORY (too large).
int readHeader(const std::vector<uint8_t>& data, Header* h);
// SPI_SUCCESS, or SPI_DATA_BROKEN when the pixels run short or a run overruns the picture.
int decode(const std::vector<uint8_t>& data, spi::Rgba* out);

} // namespace tga
