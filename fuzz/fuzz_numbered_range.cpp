// Numbered ranges such as pic[01-20].jpg: the test, the expansion and the merge over any text
// (one candidate per line).
#include "fuzz/fuzz_support.h"
#include "main/web/link_harvest.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = fuzz::text(data, size).split(u'\n');
    QStringList expansions;
    for (const QString& l : lines) {
        const bool range = isNumberedRange(l);
        const QStringList e = expandNumberedRange(l);
        // Only a range expands, and into at most 10 000 addresses (four digits at most).
        QUILLON_FUZZ_CHECK(range || e.isEmpty());
        QUILLON_FUZZ_CHECK(e.size() <= 10000);
        for (const QString& x : e)
            QUILLON_FUZZ_CHECK(!x.isEmpty());
        if (expansions.size() < 100000)
            expansions += e;
    }
    const QStringList merged = mergeExpansions(lines, expansions);
    QUILLON_FUZZ_CHECK(merged.size() <= lines.size() + expansions.size());
    for (const QString& m : merged)
        QUILLON_FUZZ_CHECK(!isNumberedRange(m.mid(m.lastIndexOf(u'/') + 1)));
    return 0;
}
