// Open from outside's normalising and classifying of texts that arrive from the command line,
// a second start, a drop or a history entry.
#include "fuzz/fuzz_support.h"
#include "main/core/open_from_outside.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString t = fuzz::text(data, size);
    const QString normalised = normaliseOutsideText(t);
    classifyOutsideText(normalised);
    for (const QString& line : t.split(u'\n').mid(0, 32))
        addressFromLine(line);
    return 0;
}
