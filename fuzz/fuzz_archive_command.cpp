// The companion programs' argument rule, and the archive helpers' argument: listing or
// extraction command, its decomposition and the checks that keep an entry below the output
// folder.
#include "archive-helpers/archive_command.h"
#include "common/args.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>

using namespace quillon;
using namespace quillon::archive_helper;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The companion programs' argument rule: the words after the program joined, one pair of
    // quotes around the whole taken off.
    const QString joined = companionArgument(fuzz::text(data, size).split(u' '));
    stripArgumentQuotes(joined);
    const QString argument = fuzz::text(data, size);
    for (const char* ext : {"zip", "tar", "lzh", "gca", "cab", "rar"}) {
        const auto c = decomposeExtraction(argument, QString::fromLatin1(ext));
        if (!c)
            continue;
        QUILLON_FUZZ_CHECK(isExtractionCommand(argument));
        QUILLON_FUZZ_CHECK(!c->outputFolder.isEmpty());
        if (const auto steps = safeEntryComponents(c->entryPath)) {
            QUILLON_FUZZ_CHECK(!steps->isEmpty());
            for (const QString& s : *steps)
                QUILLON_FUZZ_CHECK(!s.isEmpty() && s != QLatin1String(".") &&
                                   s != QLatin1String("..") && !s.contains(u'/') &&
                                   !s.contains(u'\\'));
            linkStaysInside(*steps, c->entryPath);
        }
        sameEntryIgnoringCase(c->entryPath, argument);
    }
    QStringList lines = argument.split(u'\n');
    for (QString& l : lines)
        l = listingLine(l, l.endsWith(u'/'));
    // The listing's order is the one of comparing each pair without regard to case.
    QStringList expected = lines;
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    sortListing(lines);
    QUILLON_FUZZ_CHECK(lines == expected);
    QUILLON_FUZZ_CHECK(listingText(lines).endsWith(QStringLiteral("\r\n")));
    return 0;
}
