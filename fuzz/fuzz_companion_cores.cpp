// The companion programs' cores over outside text and bytes: the CRC tool's argument (path,
// width, chunk size), the binary preview's dump of any file and the list export's name work
// (widths, group keys, HTML escaping, one line per name).
#include "fuzz/fuzz_support.h"
#include "tools/binary/dump_core.h"
#include "tools/checkwell/crc_core.h"
#include "tools/rollcall/list_export.h"

#include <cstring>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString t = fuzz::text(data, size);

    if (const auto r = checkwell::parseArgument(t)) {
        QUILLON_FUZZ_CHECK(!t.isEmpty());
        QUILLON_FUZZ_CHECK(r->width == 0 || r->chunkBytes >= 1000000);
        checkwell::resultLine(r->width, checkwell::resultText(r->width, 0x12345678u));
        checkwell::byteLabel(r->chunkBytes);
    } else {
        QUILLON_FUZZ_CHECK(t.isEmpty());
    }
    if (size >= 16) {
        qint64 f = 0, n = 0;
        std::memcpy(&f, data, 8);
        std::memcpy(&n, data + 8, 8);
        const int p = checkwell::percentAt(f, n);
        if (n > 1 && f >= 0 && f < n)
            QUILLON_FUZZ_CHECK(p >= 0 && p <= 100);
        checkwell::elapsedText(f);
        checkwell::byteLabel(n);
    }

    // The dump, reading the input as the file (positions from 1, past the end as 0).
    const QString dump = binary::dumpText([&](qint64 position) -> std::optional<unsigned char> {
        if (position < 1)
            return std::nullopt;
        return qsizetype(position) <= qsizetype(size) ? data[position - 1] : 0;
    });
    QUILLON_FUZZ_CHECK(!dump.isEmpty());
    binary::nameLabel(t);

    // The list export over the lines as file names. Names (and the title) reach the page
    // escaped: the page has as many "<" as the page of the same names with every "<" made a
    // harmless character.
    const QChar stand = QChar(0xE000);
    QStringList names = t.split(u'\n');
    names.removeAll(QString());
    for (QString& n : names)
        n.remove(stand);
    QStringList tame = names;
    for (QString& n : tame)
        n.replace(u'<', stand);
    const int w = rollcall::nameColumnWidth(names);
    QUILLON_FUZZ_CHECK(w >= 0);
    for (const QString& n : names) {
        rollcall::groupKey(n);
        QUILLON_FUZZ_CHECK(n.startsWith(rollcall::withoutExtension(n)));
    }
    rollcall::Options options;
    options.title = t.left(64).remove(stand);
    options.sizeOf = [](const QString& path) { return qint64(path.size()); };
    rollcall::Options tameOptions = options;
    tameOptions.title.replace(u'<', stand);
    // The same order for both (the export sorts; the comparison needs the rows side by side).
    const auto unsorted = [](const QStringList& n) {
        rollcall::FileList l;
        l.folder = QStringLiteral("/f");
        l.names = n;
        for (const QString& x : n)
            l.fullPaths << QStringLiteral("/f/") + x;
        return l;
    };
    const rollcall::FileList list = rollcall::makeFileList(QStringLiteral("/f"), names);
    const QString html = rollcall::htmlPage(unsorted(names), options);
    const QString tameHtml = rollcall::htmlPage(unsorted(tame), tameOptions);
    QUILLON_FUZZ_CHECK(html.count(u'<') == tameHtml.count(u'<'));
    rollcall::htmlPage(list, options);
    rollcall::documentText(list, options);
    // One line per file, whatever the names hold: no name adds an entry of its own.
    const qsizetype lineEnds = list.names.isEmpty() ? 0 : list.names.size() - 1;
    for (const QString& text : {rollcall::m3uText(list), rollcall::namesText(list)}) {
        QUILLON_FUZZ_CHECK(text.count(u'\n') == lineEnds);
        QUILLON_FUZZ_CHECK(text.count(u'\r') == lineEnds);
    }
    return 0;
}
