// The ".lnk" and ".desktop" readers.
#include "fuzz/fuzz_support.h"
#include "main/browser/shortcut.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray b = fuzz::bytes(data, size);
    lnkTargetPath(b);
    desktopEntryTarget(b);
    return 0;
}
