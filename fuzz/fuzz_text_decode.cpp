// Text files in the system code page: line-by-line decoding, UTF-16, line splitting.
#include "common/textfile.h"
#include "fuzz/fuzz_support.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray b = fuzz::bytes(data, size);
    const QString text = textfile::decode(b);
    if (!textfile::isUtf16(b)) {
        // Decoding never invents or loses line breaks.
        QUILLON_FUZZ_CHECK(text.count(u'\n') == b.count('\n'));
        for (const QByteArray& line : textfile::splitLines(b))
            textfile::decodeLine(line);
    }
    textfile::cp932Width(text);
    textfile::encode(text);
    return 0;
}
