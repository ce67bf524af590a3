// PNG pictures through libpng's simplified reader.
#include "plugins/common/spi_plugin.h"

#include <png.h>

#include <cstring>

namespace {

const char* const kPluginInfo[] = {"00IN", "Quillon PNG plug-in (libpng " PNG_LIBPNG_VER_STRING ")",
                                   "*.png", "PNG picture", nullptr};

uint32_t pictureBackground() { return 0xFFFFFF; }

// Whether every chunk up to the end chunk lies within the data. libpng takes a chunk's length
// as given and allocates for it before reading, so a few bytes claiming a chunk of a gigabyte
// made it ask for a gigabyte.
bool chunksFit(const std::vector<uint8_t>& data) {
    size_t at = 8;
    while (data.size() - at >= 8) {
        const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 3]);
        if (length > 0x7FFFFFFFu || length + uint64_t(12) > data.size() - at)
            return false;
        if (std::memcmp(&data[at + 4], "IEND", 4) == 0)
            return true;
        at += 12 + size_t(length);
    }
    return true; // no end chunk: libpng says what is missing
}

int begin(const std::vector<uint8_t>& data, png_image* image) {
    std::memset(image, 0, sizeof *image);
    image->version = PNG_IMAGE_VERSION;
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0)
        return SPI_UNKNOWN_FORMAT;
    if (!chunksFit(data))
        return SPI_DATA_BROKEN;
    if (!png_image_begin_read_from_memory(image, data.data(), data.size()))
        return SPI_DATA_BROKEN;
    if (!spi::sizeAcceptable(image->width, image->height)) {
        png_image_free(image);
        return SPI_NO_MEMORY;
    }
    return SPI_SUCCESS;
}

int probePicture(const std::vector<uint8_t>& data, int* width, int* height, int* depth) {
    png_image image;
    if (int r = begin(data, &image); r != SPI_SUCCESS)
        return r;
    *width = int(image.width);
    *height = int(image.height);
    *depth = (image.format & PNG_FORMAT_FLAG_ALPHA) ? 32
             : (image.format & PNG_FORMAT_FLAG_COLOR) ? 24
                                                      : 8;
    png_image_free(&image);
    return SPI_SUCCESS;
}

int decodePicture(const std::vector<uint8_t>& data, spi::Rgba* out) {
    png_image image;
    if (int r = begin(data, &image); r != SPI_SUCCESS)
        return r;
    image.format = PNG_FORMAT_RGBA;
    out->width = int(image.width);
    out->height = int(image.height);
    out->pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return SPI_DATA_BROKEN;
    }
    return SPI_SUCCESS;
}

} // namespace

#include "plugins/common/spi_entry.h"
