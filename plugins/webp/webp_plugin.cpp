// WebP pictures through libwebp.
#include "plugins/common/spi_plugin.h"

#include <webp/decode.h>

#include <cstring>

namespace {

const char* const kPluginInfo[] = {"00IN", "Quillon WebP plug-in (libwebp)", "*.webp",
                                   "WebP picture", nullptr};

uint32_t pictureBackground() { return 0xFFFFFF; }

int probePicture(const std::vector<uint8_t>& data, int* width, int* height, int* depth) {
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WEBP", 4) != 0)
        return SPI_UNKNOWN_FORMAT;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK)
        return SPI_DATA_BROKEN;
    if (!spi::sizeAcceptable(features.width, features.height))
        return SPI_NO_MEMORY;
    *width = features.width;
    *height = features.height;
    *depth = features.has_alpha ? 32 : 24;
    return SPI_SUCCESS;
}

int decodePicture(const std::vector<uint8_t>& data, spi::Rgba* out) {
    int depth = 0;
    if (int r = probePicture(data, &out->width, &out->height, &depth); r != SPI_SUCCESS)
        return r;
    out->pixels.resize(size_t(out->width) * size_t(out->height) * 4);
    if (!WebPDecodeRGBAInto(data.data(), data.size(), out->pixels.data(), out->pixels.size(),
                            out->width * 4))
        return SPI_DATA_BROKEN;
    return SPI_SUCCESS;
}

} // namespace

#include "plugins/common/spi_entry.h"
