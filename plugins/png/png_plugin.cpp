// PNG pictures through libpng's simplified reader.
#include "plugins/common/spi_plugin.h"

#include <png.h>

#include <cstring>

namespace {

const char* const kPluginInfo[] = {"00IN", "Quillon PNG plug-in (libpng " PNG_LIBPNG_VER_STRING ")",
                                   "*.png", "PNG picture", nullptr};

uint32_t pictureBackground() { return 0xFFFFFF; }

int begin(const std::vector<uint8_t>& data, png_image* image) {
    std::memset(image, 0, sizeof *image);
    image->version = PNG_IMAGE_VERSION;
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0)
        return SPI_UNKNOWN_FORMAT;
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
