// The "quillon:" address decoder over any text, and the round trip of any text through it.
#include "fuzz/fuzz_support.h"
#include "main/core/quillon_address.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString t = fuzz::text(data, size);
    const QString carried = textOfQuillonAddress(t);
    if (!isQuillonAddress(t))
        QUILLON_FUZZ_CHECK(carried.isEmpty());
    // No control characters but tab, CR and LF come out.
    const auto kept = [](QChar c) {
        return (c.unicode() >= 0x20 && c.unicode() != 0x7F) || c == u'\t' || c == u'\r' ||
               c == u'\n';
    };
    for (const QChar c : carried)
        QUILLON_FUZZ_CHECK(kept(c));
    // What the address form makes of a text decodes to that text (less its control
    // characters).
    QString clean;
    for (const QChar c : t)
        if (kept(c))
            clean += c;
    const QString address = quillonAddressFor(clean);
    QUILLON_FUZZ_CHECK(isQuillonAddress(address));
    QUILLON_FUZZ_CHECK(textOfQuillonAddress(address) == clean);
    return 0;
}
