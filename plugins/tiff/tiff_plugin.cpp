// TIFF pictures through libtiff, read from memory.
#include "plugins/common/spi_plugin.h"

#include <tiffio.h>

#include <cstring>

namespace {

const char* const kPluginInfo[] = {"00IN", "Quillon TIFF plug-in (libtiff)", "*.tif",
                                   "TIFF picture", "*.tiff", "TIFF picture", nullptr};

uint32_t pictureBackground() { return 0xFFFFFF; }

struct Memory {
    const std::vector<uint8_t>* data;
    toff_t pos = 0;
};

tsize_t readProc(thandle_t h, tdata_t buf, tsize_t size) {
    auto* m = static_cast<Memory*>(h);
    if (size < 0 || m->pos >= m->data->size())
        return 0;
    const tsize_t n = tsize_t(std::min<toff_t>(toff_t(size), m->data->size() - m->pos));
    std::memcpy(buf, m->data->data() + m->pos, size_t(n));
    m->pos += toff_t(n);
    return n;
}
tsize_t writeProc(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t seekProc(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<Memory*>(h);
    toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->data->size() : 0;
    m->pos = base + off;
    return m->pos;
}
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return static_cast<Memory*>(h)->data->size(); }
int mapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapProc(thandle_t, tdata_t, toff_t) {}

bool looksLikeTiff(const std::vector<uint8_t>& d) {
    if (d.size() < 8)
        return false;
    return (d[0] == 'I' && d[1] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0) ||
           (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43));
}

TIFF* open(Memory* m) {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return TIFFClientOpen("memory", "rm", m, readProc, writeProc, seekProc, closeProc, sizeProc,
                          mapProc, unmapProc);
}

int probePicture(const std::vector<uint8_t>& data, int* width, int* height, int* depth) {
    if (!looksLikeTiff(data))
        return SPI_UNKNOWN_FORMAT;
    Memory m{&data};
    TIFF* tif = open(&m);
    if (!tif)
        return SPI_DATA_BROKEN;
    uint32_t w = 0, h = 0;
    uint16_t bps = 8, spp = 1;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFClose(tif);
    if (w == 0 || h == 0)
        return SPI_DATA_BROKEN;
    if (!spi::sizeAcceptable(w, h))
        return SPI_NO_MEMORY;
    *width = int(w);
    *height = int(h);
    *depth = int(bps) * int(spp);
    return SPI_SUCCESS;
}

int decodePicture(const std::vector<uint8_t>& data, spi::Rgba* out) {
    int depth = 0;
    if (int r = probePicture(data, &out->width, &out->height, &depth); r != SPI_SUCCESS)
        return r;
    Memory m{&data};
    TIFF* tif = open(&m);
    if (!tif)
        return SPI_DATA_BROKEN;
    std::vector<uint32_t> raster(size_t(out->width) * size_t(out->height));
    const int ok = TIFFReadRGBAImageOriented(tif, uint32_t(out->width), uint32_t(out->height),
                                             raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    if (!ok)
        return SPI_DATA_BROKEN;
    out->pixels.resize(raster.size() * 4);
    for (size_t i = 0; i < raster.size(); ++i) {
        const uint32_t p = raster[i];
        out->pixels[i * 4 + 0] = uint8_t(TIFFGetR(p));
        out->pixels[i * 4 + 1] = uint8_t(TIFFGetG(p));
        out->pixels[i * 4 + 2] = uint8_t(TIFFGetB(p));
        out->pixels[i * 4 + 3] = uint8_t(TIFFGetA(p));
    }
    return SPI_SUCCESS;
}

} // namespace

#include "plugins/common/spi_entry.h"
