#include "plugins/tga/tga_decoder.h"

namespace tga {

namespace {

int u16(const uint8_t* p) { return p[0] | (p[1] << 8); }

bool pixelBitsFit(int type, int bits) {
    switch (type & ~8) {
    case 1: return bits == 8;                                    // colour-mapped
    case 2: return bits == 15 || bits == 16 || bits == 24 || bits == 32; // true colour
    case 3: return bits == 8 || bits == 16;                      // grey (16: grey + alpha)
    default: return false;
    }
}

// One pixel of `bytes` bytes in the file's layout to RGBA.
void toRgba(const Header& h, const uint8_t* p, const std::vector<uint8_t>& map, uint8_t* out) {
    const int alphaBits = h.descriptor & 0x0F;
    switch (h.type & ~8) {
    case 1: {
        const int index = p[0] - h.mapFirst;
        if (index < 0 || size_t(index) * 4 + 3 >= map.size()) {
            out[0] = out[1] = out[2] = 0;
            out[3] = 255;
        } else {
            for (int i = 0; i < 4; ++i)
                out[i] = map[size_t(index) * 4 + i];
        }
        return;
    }
    case 3:
        out[0] = out[1] = out[2] = p[0];
        out[3] = h.bits == 16 && alphaBits ? p[1] : 255;
        return;
    default:
        break;
    }
    if (h.bits == 15 || h.bits == 16) {
        const int v = u16(p);
        out[0] = uint8_t(((v >> 10) & 31) * 255 / 31);
        out[1] = uint8_t(((v >> 5) & 31) * 255 / 31);
        out[2] = uint8_t((v & 31) * 255 / 31);
        out[3] = h.bits == 16 && alphaBits == 1 ? ((v & 0x8000) ? 255 : 0) : 255;
    } else {
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        // Many writers leave the alpha byte undefined; only a declared alpha channel counts.
        out[3] = h.bits == 32 && alphaBits ? p[3] : 255;
    }
}

void mapEntry(int bits, const uint8_t* p, uint8_t* out) {
    if (bits == 15 || bits == 16) {
        const int v = u16(p);
        out[0] = uint8_t(((v >> 10) & 31) * 255 / 31);
        out[1] = uint8_t(((v >> 5) & 31) * 255 / 31);
        out[2] = uint8_t((v & 31) * 255 / 31);
        out[3] = 255;
    } else {
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        out[3] = bits == 32 ? p[3] : 255;
    }
}

} // namespace

int readHeader(const std::vector<uint8_t>& d, Header* h) {
    if (d.size() < 18)
        return SPI_UNKNOWN_FORMAT;
    h->idLength = d[0];
    h->mapType = d[1];
    h->type = d[2];
    h->mapFirst = u16(&d[3]);
    h->mapLength = u16(&d[5]);
    h->mapEntryBits = d[7];
    h->width = u16(&d[12]);
    h->height = u16(&d[14]);
    h->bits = d[16];
    h->descriptor = d[17];
    if (h->mapType > 1 || !pixelBitsFit(h->type, h->bits) || (h->descriptor & 0xC0) != 0)
        return SPI_UNKNOWN_FORMAT;
    if ((h->type & ~8) == 1) {
        if (h->mapType != 1 || h->mapLength == 0)
            return SPI_UNKNOWN_FORMAT;
        const int e = h->mapEntryBits;
        if (e != 15 && e != 16 && e != 24 && e != 32)
            return SPI_UNKNOWN_FORMAT;
    }
    if (h->width == 0 || h->height == 0)
        return SPI_UNKNOWN_FORMAT;
    if (!spi::sizeAcceptable(h->width, h->height))
        return SPI_NO_MEMORY;
    return SPI_SUCCESS;
}

int decode(const std::vector<uint8_t>& d, spi::Rgba* out) {
    Header h;
    if (int r = readHeader(d, &h); r != SPI_SUCCESS)
        return r;
    size_t pos = 18 + size_t(h.idLength);
    std::vector<uint8_t> map;
    if (h.mapType == 1) {
        const size_t entryBytes = size_t((h.mapEntryBits + 7) / 8);
        const size_t mapBytes = entryBytes * size_t(h.mapLength);
        if (pos + mapBytes > d.size())
            return SPI_DATA_BROKEN;
        if ((h.type & ~8) == 1) {
            map.resize(size_t(h.mapLength) * 4);
            for (int i = 0; i < h.mapLength; ++i)
                mapEntry(h.mapEntryBits, &d[pos + size_t(i) * entryBytes], &map[size_t(i) * 4]);
        }
        pos += mapBytes;
    }
    const size_t bytes = size_t((h.bits + 7) / 8);
    const size_t count = size_t(h.width) * size_t(h.height);
    std::vector<uint8_t> pixels(count * 4);
    if (h.type & 8) {
        size_t i = 0;
        while (i < count) {
            if (pos >= d.size())
                return SPI_DATA_BROKEN;
            const int packet = d[pos++];
            const size_t n = size_t(packet & 0x7F) + 1;
            if (i + n > count)
                return SPI_DATA_BROKEN;
            if (packet & 0x80) {
                if (pos + bytes > d.size())
                    return SPI_DATA_BROKEN;
                uint8_t px[4];
                toRgba(h, &d[pos], map, px);
                pos += bytes;
                for (size_t k = 0; k < n; ++k, ++i)
                    std::copy(px, px + 4, &pixels[i * 4]);
            } else {
                if (pos + bytes * n > d.size())
                    return SPI_DATA_BROKEN;
                for (size_t k = 0; k < n; ++k, ++i, pos += bytes)
                    toRgba(h, &d[pos], map, &pixels[i * 4]);
            }
        }
    } else {
        if (pos + bytes * count > d.size())
            return SPI_DATA_BROKEN;
        for (size_t i = 0; i < count; ++i, pos += bytes)
            toRgba(h, &d[pos], map, &pixels[i * 4]);
    }
    // Stored bottom row first unless bit 5 says otherwise; right to left when bit 4 is set.
    const bool topDown = h.descriptor & 0x20;
    const bool rightToLeft = h.descriptor & 0x10;
    out->width = h.width;
    out->height = h.height;
    out->pixels.resize(count * 4);
    for (int y = 0; y < h.height; ++y) {
        const int sy = topDown ? y : h.height - 1 - y;
        for (int x = 0; x < h.width; ++x) {
            const int sx = rightToLeft ? h.width - 1 - x : x;
            const size_t s = (size_t(sy) * size_t(h.width) + size_t(sx)) * 4;
            const size_t t = (size_t(y) * size_t(h.width) + size_t(x)) * 4;
            std::copy(&pixels[s], &pixels[s] + 4, &out->pixels[t]);
        }
    }
    return SPI_SUCCESS;
}

} // namespace tga
