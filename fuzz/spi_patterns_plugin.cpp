// A picture plug-in for the plug-in control's fuzz target: its GetPluginInfo hands out
// whatever entries the fuzz target set, the way a careless plug-in might (no terminating NUL
// when an entry fills the buffer).
#include "plugin-control/spi_api.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
std::vector<std::string> entries;
}

extern "C" __attribute__((visibility("default"))) void fuzzSetPluginInfo(const char* const* texts,
                                                                          const int* lengths,
                                                                          int count) {
    entries.clear();
    for (int i = 0; i < count; ++i)
        entries.emplace_back(texts[i], size_t(lengths[i]));
}

extern "C" __attribute__((visibility("default"))) int GetPluginInfo(int infono, char* buf,
                                                                    int buflen) {
    if (infono < 0 || size_t(infono) >= entries.size() || buflen <= 0)
        return 0;
    const std::string& e = entries[size_t(infono)];
    const size_t n = std::min(e.size(), size_t(buflen));
    std::memcpy(buf, e.data(), n);
    if (n < size_t(buflen))
        buf[n] = 0;
    return int(n);
}

extern "C" __attribute__((visibility("default"))) int GetPicture(const char*, int32_t, unsigned int,
                                                                 void** pHBInfo, void** pHBm,
                                                                 SpiProgressCallback, int32_t) {
    if (pHBInfo)
        *pHBInfo = nullptr;
    if (pHBm)
        *pHBm = nullptr;
    return SPI_UNKNOWN_FORMAT;
}
