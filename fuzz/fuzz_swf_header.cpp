// The SWF reader: plain, zlib and LZMA movies.
#include "engines/swf_header.h"
#include "fuzz/fuzz_support.h"

using namespace quillon;
using namespace quillon::engines;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray b = fuzz::bytes(data, size);
    readSwf(b);
    const QByteArray body = swfBody(b, 1 << 16);
    QUILLON_FUZZ_CHECK(body.size() <= (1 << 16));
    return 0;
}
