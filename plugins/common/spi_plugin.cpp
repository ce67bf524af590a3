#include "plugins/common/spi_plugin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>

namespace spi {

int readInput(const char* buf, int32_t len, unsigned int flag, std::vector<uint8_t>* out) {
    if (!buf)
        return SPI_FILE_READ_ERROR;
    try {
        if ((flag & 7) == SPI_INPUT_MEMORY) {
            if (len < 0)
                return SPI_FILE_READ_ERROR;
            out->assign(reinterpret_cast<const uint8_t*>(buf),
                        reinterpret_cast<const uint8_t*>(buf) + len);
            return SPI_SUCCESS;
        }
        FILE* f = std::fopen(buf, "rb");
        if (!f)
            return SPI_FILE_READ_ERROR;
        int result = SPI_SUCCESS;
        if (len < 0 || std::fseek(f, 0, SEEK_END) != 0) {
            result = SPI_FILE_READ_ERROR;
        } else {
            const long size = std::ftell(f);
            if (size < 0 || std::fseek(f, len, SEEK_SET) != 0) {
                result = SPI_FILE_READ_ERROR;
            } else if (size <= len) {
                out->clear();
            } else {
                out->resize(size_t(size - len));
                if (std::fread(out->data(), 1, out->size(), f) != out->size())
                    result = SPI_FILE_READ_ERROR;
            }
        }
        std::fclose(f);
        return result;
    } catch (const std::bad_alloc&) {
        return SPI_NO_MEMORY;
    }
}

int pluginInfo(const char* const* table, int infono, char* buf, int buflen) {
    if (!buf || buflen <= 0 || infono < 0)
        return 0;
    for (int i = 0; i < infono; ++i)
        if (!table[i])
            return 0;
    const char* text = table[infono];
    if (!text) {
        buf[0] = 0;
        return 0;
    }
    const size_t n = std::min(std::strlen(text), size_t(buflen - 1));
    std::memcpy(buf, text, n);
    buf[n] = 0;
    return int(n);
}

bool sizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
           uint64_t(width) * uint64_t(height) <= kMaxPixels;
}

int emitBitmap(const Rgba& p, void** pHBInfo, void** pHBm, uint32_t background, int shrink) {
    if (pHBInfo)
        *pHBInfo = nullptr;
    if (pHBm)
        *pHBm = nullptr;
    if (!pHBInfo || !pHBm || p.width <= 0 || p.height <= 0)
        return SPI_MEMORY_ERROR;
    shrink = std::max(1, shrink);
    const int w = std::max(1, p.width / shrink);
    const int h = std::max(1, p.height / shrink);
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    auto* header = static_cast<SpiBitmapInfoHeader*>(std::calloc(1, sizeof(SpiBitmapInfoHeader)));
    auto* bits = static_cast<uint8_t*>(std::malloc(stride * size_t(h)));
    if (!header || !bits) {
        std::free(header);
        std::free(bits);
        return SPI_NO_MEMORY;
    }
    header->biSize = sizeof(SpiBitmapInfoHeader);
    header->biWidth = w;
    header->biHeight = h;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biSizeImage = uint32_t(stride * size_t(h));
    const int br = (background >> 16) & 0xFF, bg = (background >> 8) & 0xFF, bb = background & 0xFF;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = bits + stride * size_t(h - 1 - y);
        std::memset(row, 0, stride);
        const int sy = std::min(p.height - 1, y * shrink);
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(p.width - 1, x * shrink);
            const uint8_t* s = &p.pixels[(size_t(sy) * size_t(p.width) + size_t(sx)) * 4];
            const int a = s[3];
            row[x * 3 + 0] = uint8_t((s[2] * a + bb * (255 - a) + 127) / 255);
            row[x * 3 + 1] = uint8_t((s[1] * a + bg * (255 - a) + 127) / 255);
            row[x * 3 + 2] = uint8_t((s[0] * a + br * (255 - a) + 127) / 255);
        }
    }
    *pHBInfo = header;
    *pHBm = bits;
    return SPI_SUCCESS;
}

void fillInfo(SpiPictureInfo* info, int width, int height, int depth, const std::string& text,
              int xDensity, int yDensity) {
    info->left = 0;
    info->top = 0;
    info->width = width;
    info->height = height;
    info->x_density = uint16_t(std::clamp(xDensity, 0, 65535));
    info->y_density = uint16_t(std::clamp(yDensity, 0, 65535));
    info->colorDepth = int16_t(depth);
    info->hInfo = nullptr;
    if (!text.empty()) {
        info->hInfo = static_cast<char*>(std::malloc(text.size() + 1));
        if (info->hInfo)
            std::memcpy(info->hInfo, text.c_str(), text.size() + 1);
    }
}

} // namespace spi
