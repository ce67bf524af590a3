// Start-up's line-table lookups over the first 256 lines of a settings file.
#include "common/textfile.h"
#include "fuzz/fuzz_support.h"
#include "main/core/settings_table.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString decoded = textfile::decode(fuzz::bytes(data, size));
    decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const SettingsLineTable table(decoded.split(u'\n'));
    QUILLON_FUZZ_CHECK(table.lines().size() <= SettingsLineTable::kMaxLines);
    for (const char* key : {"FormSize", "StartFile", "StartPlayTime", "SkipTime", "1", ""}) {
        const QString k = QString::fromLatin1(key);
        table.readFromSection(QStringLiteral("Start"), k);
        table.readOption(k, QStringLiteral("d"));
        table.readAssignment(k, QStringLiteral("d"));
    }
    return 0;
}
