#pragma once
// The exported entry points of a plug-in, included once at the end of its source, after it
// has defined:
//   const char* const kPluginInfo[];   version, information, pattern, description, ..., nullptr
//   int probePicture(const std::vector<uint8_t>& data, int* width, int* height, int* depth);
//   int decodePicture(const std::vector<uint8_t>& data, spi::Rgba* out);
//   uint32_t pictureBackground();      0xRRGGBB that transparent pixels are laid on
// both returning SPI_SUCCESS, SPI_UNKNOWN_FORMAT, SPI_DATA_BROKEN or SPI_NO_MEMORY. Nothing a
// file holds may crash them.
#include "plugins/common/spi_plugin.h"

#include <new>

SPI_EXPORT int GetPluginInfo(int infono, char* buf, int buflen) {
    return spi::pluginInfo(kPluginInfo, infono, buf, buflen);
}

SPI_EXPORT int GetPictureInfo(const char* buf, int32_t len, unsigned int flag,
                              SpiPictureInfo* lpInfo) {
    if (!lpInfo)
        return SPI_MEMORY_ERROR;
    try {
        std::vector<uint8_t> data;
        if (int r = spi::readInput(buf, len, flag, &data); r != SPI_SUCCESS)
            return r;
        int w = 0, h = 0, depth = 24;
        if (int r = probePicture(data, &w, &h, &depth); r != SPI_SUCCESS)
            return r;
        spi::fillInfo(lpInfo, w, h, depth);
        return SPI_SUCCESS;
    } catch (const std::bad_alloc&) {
        return SPI_NO_MEMORY;
    } catch (...) {
        return SPI_INTERNAL_ERROR;
    }
}

SPI_EXPORT int GetPicture(const char* buf, int32_t len, unsigned int flag, void** pHBInfo,
                          void** pHBm, SpiProgressCallback progress, int32_t lData) {
    if (pHBInfo)
        *pHBInfo = nullptr;
    if (pHBm)
        *pHBm = nullptr;
    try {
        std::vector<uint8_t> data;
        if (int r = spi::readInput(buf, len, flag, &data); r != SPI_SUCCESS)
            return r;
        if (progress && progress(0, 1, lData))
            return SPI_ABORT;
        spi::Rgba picture;
        if (int r = decodePicture(data, &picture); r != SPI_SUCCESS)
            return r;
        if (progress && progress(1, 1, lData))
            return SPI_ABORT;
        return spi::emitBitmap(picture, pHBInfo, pHBm, pictureBackground());
    } catch (const std::bad_alloc&) {
        return SPI_NO_MEMORY;
    } catch (...) {
        return SPI_INTERNAL_ERROR;
    }
}
