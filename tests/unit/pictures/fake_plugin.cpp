// A plug-in for the control's tests. Its pattern comes from FAKE_PATTERNS ("*.jpeg;*.jpg"
// with FAKE_JPEG_LIST, which a compile definition cannot carry through the build files); it reads files that
// start with "FAKEPIC", a width byte and a height byte, and paints them green. Built without
// GetPicture (NO_GETPICTURE) or without GetPictureInfo (NO_PICTUREINFO) as well, and as plug-ins
// that fail inside their own code: one that writes through a null pointer in GetPicture
// (CRASH_IN_GETPICTURE), one whose GetPicture never returns (HANG_IN_GETPICTURE), one that
// crashes when asked for its file types (CRASH_IN_PLUGININFO).
#include "plugin-control/spi_api.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#ifdef FAKE_JPEG_LIST
#define FAKE_PATTERNS "*.jpeg;*.jpg"
#endif
#ifdef FAKE_TIFF_FIRST
#define FAKE_PATTERNS "*.tiff;*.tif"
#endif
const char* const kInfo[] = {"00IN", "fake plug-in", FAKE_PATTERNS, "fake pictures", nullptr};

int readHeader(const char* path, int32_t offset, int* w, int* h) {
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return SPI_FILE_READ_ERROR;
    unsigned char head[9] = {};
    const bool ok = std::fseek(f, offset, SEEK_SET) == 0 && std::fread(head, 1, 9, f) == 9;
    std::fclose(f);
    if (!ok || std::memcmp(head, "FAKEPIC", 7) != 0)
        return SPI_UNKNOWN_FORMAT;
    *w = head[7];
    *h = head[8];
    return *w > 0 && *h > 0 ? SPI_SUCCESS : SPI_DATA_BROKEN;
}

} // namespace

EXPORT int GetPluginInfo(int infono, char* buf, int buflen) {
#ifdef CRASH_IN_PLUGININFO
    if (infono >= 2)
        *static_cast<volatile int*>(nullptr) = infono;
#endif
    for (int i = 0; i < infono; ++i)
        if (!kInfo[i])
            return 0;
    if (!kInfo[infono]) {
        buf[0] = 0;
        return 0;
    }
    std::snprintf(buf, size_t(buflen), "%s", kInfo[infono]);
    return int(std::strlen(buf));
}

#ifndef NO_PICTUREINFO
EXPORT int GetPictureInfo(const char* buf, int32_t len, unsigned int, SpiPictureInfo* info) {
    int w = 0, h = 0;
    const int r = readHeader(buf, len, &w, &h);
    if (r != SPI_SUCCESS)
        return r;
    std::memset(info, 0, sizeof *info);
    info->width = w;
    info->height = h;
    info->colorDepth = 24;
    info->hInfo = static_cast<char*>(std::malloc(8));
    std::strcpy(info->hInfo, "fake=1");
    return SPI_SUCCESS;
}
#endif

#ifndef NO_GETPICTURE
EXPORT int GetPicture(const char* buf, int32_t len, unsigned int, void** pInfo, void** pBits,
                      SpiProgressCallback, int32_t) {
    *pInfo = nullptr;
    *pBits = nullptr;
    int w = 0, h = 0;
    const int r = readHeader(buf, len, &w, &h);
    if (r != SPI_SUCCESS)
        return r;
#ifdef CRASH_IN_GETPICTURE
    *static_cast<volatile int*>(nullptr) = w;
#endif
#ifdef HANG_IN_GETPICTURE
    for (;;)
        pause();
#endif
    auto* hdr = static_cast<SpiBitmapInfoHeader*>(std::calloc(1, sizeof(SpiBitmapInfoHeader)));
    const int stride = (w * 3 + 3) & ~3;
    auto* bits = static_cast<unsigned char*>(std::calloc(size_t(stride) * size_t(h), 1));
    hdr->biSize = sizeof *hdr;
    hdr->biWidth = w;
    hdr->biHeight = h;
    hdr->biPlanes = 1;
    hdr->biBitCount = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * stride + x * 3 + 1] = 0xFF;
    *pInfo = hdr;
    *pBits = bits;
    return SPI_SUCCESS;
}
#endif

// Hands out a header that claims more rows than the bits block holds.
#ifdef LYING_HEADER
EXPORT int GetPreview(const char*, int32_t, unsigned int, void** pInfo, void** pBits,
                      SpiProgressCallback, int32_t) {
    auto* hdr = static_cast<SpiBitmapInfoHeader*>(std::calloc(1, sizeof(SpiBitmapInfoHeader)));
    hdr->biSize = sizeof *hdr;
    hdr->biWidth = 1000;
    hdr->biHeight = 1000;
    hdr->biPlanes = 1;
    hdr->biBitCount = 24;
    *pInfo = hdr;
    *pBits = std::calloc(16, 1);
    return SPI_SUCCESS;
}
#endif
