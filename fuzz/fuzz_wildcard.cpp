// The wildcard test with any pattern (brackets, ranges, "!", "#", "*", "?").
#include "common/wildcard.h"
#include "fuzz/fuzz_support.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString t = fuzz::text(data, size);
    const qsizetype split = t.indexOf(u'\n');
    const QString text = split < 0 ? t : t.left(split);
    const QString pattern = split < 0 ? QStringLiteral("*") : t.mid(split + 1);
    wildcardMatch(text, pattern);
    QUILLON_FUZZ_CHECK(wildcardMatch(text, QStringLiteral("*")));
    return 0;
}
