// HEIF and AVIF photos through libheif (its primary picture).
#include "plugins/common/spi_plugin.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace {

const char* const kPluginInfo[] = {"00IN", "Quillon HEIF/AVIF plug-in (libheif)",
                                   "*.heic", "HEIF photo", "*.heif", "HEIF photo",
                                   "*.avif", "AVIF photo", nullptr};

uint32_t pictureBackground() { return 0xFFFFFF; }

struct Handle {
    heif_context* ctx = nullptr;
    heif_image_handle* handle = nullptr;
    ~Handle() {
        if (handle)
            heif_image_handle_release(handle);
        if (ctx)
            heif_context_free(ctx);
    }
};

int open(const std::vector<uint8_t>& data, Handle* h) {
    if (data.size() < 12 || std::memcmp(data.data() + 4, "ftyp", 4) != 0 ||
        heif_check_filetype(data.data(), int(std::min<size_t>(data.size(), 1 << 20))) ==
            heif_filetype_no)
        return SPI_UNKNOWN_FORMAT;
    h->ctx = heif_context_alloc();
    if (!h->ctx)
        return SPI_NO_MEMORY;
    if (heif_context_read_from_memory_without_copy(h->ctx, data.data(), data.size(), nullptr)
            .code != heif_error_Ok)
        return SPI_DATA_BROKEN;
    if (heif_context_get_primary_image_handle(h->ctx, &h->handle).code != heif_error_Ok)
        return SPI_DATA_BROKEN;
    const int w = heif_image_handle_get_width(h->handle);
    const int ht = heif_image_handle_get_height(h->handle);
    if (w <= 0 || ht <= 0)
        return SPI_DATA_BROKEN;
    if (!spi::sizeAcceptable(w, ht))
        return SPI_NO_MEMORY;
    return SPI_SUCCESS;
}

int probePicture(const std::vector<uint8_t>& data, int* width, int* height, int* depth) {
    Handle h;
    if (int r = open(data, &h); r != SPI_SUCCESS)
        return r;
    *width = heif_image_handle_get_width(h.handle);
    *height = heif_image_handle_get_height(h.handle);
    *depth = heif_image_handle_has_alpha_channel(h.handle) ? 32 : 24;
    return SPI_SUCCESS;
}

int decodePicture(const std::vector<uint8_t>& data, spi::Rgba* out) {
    Handle h;
    if (int r = open(data, &h); r != SPI_SUCCESS)
        return r;
    heif_image* img = nullptr;
    if (heif_decode_image(h.handle, &img, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr)
            .code != heif_error_Ok)
        return SPI_DATA_BROKEN;
    std::unique_ptr<heif_image, void (*)(const heif_image*)> guard(img, heif_image_release);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(img, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(img, heif_channel_interleaved);
    const int ht = heif_image_get_height(img, heif_channel_interleaved);
    if (!plane || w <= 0 || ht <= 0 || stride < w * 4 || !spi::sizeAcceptable(w, ht))
        return SPI_DATA_BROKEN;
    out->width = w;
    out->height = ht;
    out->pixels.resize(size_t(w) * size_t(ht) * 4);
    for (int y = 0; y < ht; ++y)
        std::memcpy(&out->pixels[size_t(y) * size_t(w) * 4], plane + size_t(y) * size_t(stride),
                    size_t(w) * 4);
    return SPI_SUCCESS;
}

} // namespace

#include "plugins/common/spi_entry.h"
