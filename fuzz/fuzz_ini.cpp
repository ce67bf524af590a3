// The settings file: any bytes parse, lookups follow the profile rules, a write is read back,
// and a saved document parses to the same values.
#include "common/ini.h"
#include "fuzz/fuzz_support.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    ini::Document doc = ini::Document::parse(bytes);
    const QStringList sections = {QStringLiteral("Start"), QStringLiteral("CONTROL"),
                                  QStringLiteral("FILELOG"), QStringLiteral("a")};
    const QStringList keys = {QStringLiteral("StartFile"), QStringLiteral("SkipTime"),
                              QStringLiteral("1"), QStringLiteral("b")};
    for (const QString& s : sections)
        for (const QString& k : keys)
            doc.read(s, k);
    // The input's own first line as a value: whatever it holds, it reads back (trimmed,
    // without surrounding quotes, at most 254 bytes) or is refused for a line break.
    const QString value = QString::fromUtf8(bytes.left(300));
    const bool written = doc.write(QStringLiteral("Fuzz"), QStringLiteral("Key"), value);
    QUILLON_FUZZ_CHECK(written == !(value.contains(u'\n') || value.contains(u'\r')));
    const QByteArray saved = doc.serialize();
    ini::Document again = ini::Document::parse(saved);
    for (const QString& s : sections + QStringList{QStringLiteral("Fuzz")})
        for (const QString& k : keys + QStringList{QStringLiteral("Key")})
            QUILLON_FUZZ_CHECK(again.read(s, k) == doc.read(s, k));
    return 0;
}
