// The RAR 4 header walk the archive helpers use to check stored CRCs.
#include "archive-helpers/safe_write.h"
#include "fuzz/fuzz_support.h"

#include <QFile>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::scratchFile(QStringLiteral("x.rar"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const auto crcs = archive_helper::rar4FileCrcs(QFile::encodeName(path));
    // Each file header takes at least 32 bytes of the file.
    QUILLON_FUZZ_CHECK(crcs.size() * 32 <= size);
    return 0;
}
