// The downloader's exchange argument: the quote rule and the split into address, target and
// mode over any text; what the main program builds splits back into its parts.
#include "fuzz/fuzz_support.h"
#include "tools/downloader/exchange.h"

using namespace quillon;
using namespace quillon::downloader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString t = fuzz::text(data, size);
    const Exchange e = parseExchange(unquote(t));
    QUILLON_FUZZ_CHECK(!e.valid || t.contains(QStringLiteral("///")));
    parseExchange(t);
    appDirFromOwnDir(t);
    // Any address (runs of "/" and escapes included) and an absolute target without "//" come
    // back as given.
    const qsizetype nl = t.indexOf(u'\n');
    if (nl > 0) {
        const QString address = QStringLiteral("http://") + t.left(nl).remove(u'"');
        const QString target = u'/' + t.mid(nl + 1).remove(u'"');
        if (!target.contains(QStringLiteral("//")) && !address.endsWith(u' ') &&
            !target.endsWith(u' ')) {
            const Exchange back = parseExchange(unquote(exchangeArgument(address, target, 7)));
            QUILLON_FUZZ_CHECK(back.valid);
            QUILLON_FUZZ_CHECK(back.address == address);
            QUILLON_FUZZ_CHECK(back.target == target);
            QUILLON_FUZZ_CHECK(back.mode == 7);
        }
    }
    return 0;
}
