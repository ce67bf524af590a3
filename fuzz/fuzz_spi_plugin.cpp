// A picture plug-in's decoder over any bytes, handed over as memory the way the plug-in
// control does: the size read, then the whole picture; what comes back must be a bitmap of
// the size the header block claims. Linked once with each plug-in's source.
#include "fuzz/fuzz_support.h"
#include "plugin-control/spi_api.h"

#include <cstdlib>

extern "C" int GetPictureInfo(const char* buf, int32_t len, unsigned int flag,
                              SpiPictureInfo* lpInfo);
extern "C" int GetPicture(const char* buf, int32_t len, unsigned int flag, void** pHBInfo,
                          void** pHBm, SpiProgressCallback progress, int32_t lData);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* buf = reinterpret_cast<const char*>(data);
    SpiPictureInfo info{};
    const int probed = GetPictureInfo(buf, int32_t(size), SPI_INPUT_MEMORY, &info);
    if (probed == SPI_SUCCESS)
        QUILLON_FUZZ_CHECK(info.width > 0 && info.height > 0);
    std::free(info.hInfo);
    // A few bytes can name a picture of a hundred million pixels, which the plug-ins decode
    // as they would a real one: seconds of work under the sanitizers and no new path. Wide or
    // tall pictures up to this many pixels are still decoded.
    constexpr int64_t kMaxFuzzPixels = 4 * 1024 * 1024;
    if (probed == SPI_SUCCESS && int64_t(info.width) * int64_t(info.height) > kMaxFuzzPixels)
        return 0;

    void* hInfo = nullptr;
    void* hBm = nullptr;
    const int decoded = GetPicture(buf, int32_t(size), SPI_INPUT_MEMORY, &hInfo, &hBm, nullptr, 0);
    if (decoded == SPI_SUCCESS) {
        QUILLON_FUZZ_CHECK(hInfo && hBm);
        const auto* h = static_cast<const SpiBitmapInfoHeader*>(hInfo);
        QUILLON_FUZZ_CHECK(h->biSize >= 40 && h->biWidth > 0 && h->biHeight != 0);
        // Touch the last byte of the bits: the block is as large as the header says.
        const int64_t stride = ((int64_t(h->biWidth) * h->biBitCount + 31) / 32) * 4;
        const int64_t rows = h->biHeight < 0 ? -int64_t(h->biHeight) : h->biHeight;
        volatile uint8_t last = static_cast<const uint8_t*>(hBm)[stride * rows - 1];
        (void)last;
    } else {
        QUILLON_FUZZ_CHECK(!hInfo && !hBm);
    }
    std::free(hInfo);
    std::free(hBm);
    return 0;
}
