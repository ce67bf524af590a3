// The link harvester over any page text: the first byte picks the rules and the category, the
// first line is the page address, the rest is the page file.
#include "fuzz/fuzz_support.h"
#include "main/web/link_harvest.h"

#include <QSet>

using namespace quillon;

namespace {

// The parent-step rule one step at a time, as it reads: the reference for the one-pass form.
QString parentStepsOneByOne(QString l) {
    const qsizetype first = l.indexOf(QLatin1String("/../"));
    if (first >= 0)
        l.replace(first, 4, QStringLiteral("/../../"));
    while (l.contains(QLatin1String("../"))) {
        const qsizetype d = l.indexOf(QLatin1String("../"));
        const qsizetype slash = d >= 2 ? l.lastIndexOf(u'/', d - 2) : -1;
        l = l.left(slash + 1) + l.mid(d + 3);
    }
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const QString all = fuzz::text(data + 1, size - 1);
    const qsizetype nl = all.indexOf(u'\n');
    const QString address = nl < 0 ? QString() : all.left(nl);
    const QString page = nl < 0 ? all : all.mid(nl + 1);

    HarvestRules rules;
    rules.bareAddresses = flags & 1;
    rules.hrefPass = flags & 2;
    rules.srcPass = flags & 4;
    rules.expandRanges = flags & 8;
    rules.dropRedirect2 = flags & 16;
    rules.https = flags & 32;
    if (flags & 64) {
        rules.redirectHost1 = QStringLiteral("jump.example");
        rules.redirectHost2 = QStringLiteral("r.example");
    }
    rules.pageAddress = address;

    if (page.size() <= 4096)
        QUILLON_FUZZ_CHECK(resolveParentSteps(page) == parentStepsOneByOne(page));

    const QStringList items = categoryItems();
    QUILLON_FUZZ_CHECK(!items.isEmpty());
    CategoryPatterns patterns;
    QUILLON_FUZZ_CHECK(categoryPatterns(items[(flags >> 4) % items.size()], &patterns));

    const QString text = normalisePageText(joinPageLines(page), rules.https);
    const QString base = baseAddressOf(address);
    QUILLON_FUZZ_CHECK(address.startsWith(base));

    const QStringList links = harvestText(joinPageLines(page), base, patterns, rules);
    if (!rules.expandRanges) {
        // Without the range expansion the list holds no duplicates.
        QSet<QString> seen;
        for (const QString& l : links) {
            QUILLON_FUZZ_CHECK(!seen.contains(l));
            seen.insert(l);
        }
    }
    LinkList list;
    attributePass(text, QStringLiteral("HREF="), base, patterns, rules, list);
    bareAddressPass(text, patterns, rules, list);

    // The page file's bytes as read from disk, in whatever code: the joined text holds no
    // line end and no listed link holds a NUL.
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString joined = joinPageLines(decodePage(bytes));
    QUILLON_FUZZ_CHECK(!joined.contains(u'\n') && !joined.contains(u'\r'));
    for (const QString& l : harvestText(joined, base, patterns, rules))
        QUILLON_FUZZ_CHECK(!l.contains(QChar(u'\0')));
    return 0;
}
