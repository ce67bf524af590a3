// The listing file and ".m3u" lines as the archive view reads them: folders, the entries of
// each folder, the play-list file a chosen line names.
#include "common/textfile.h"
#include "fuzz/fuzz_support.h"
#include "main/archive/archive_listing.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool playList = data[0] & 1;
    QString decoded = textfile::decode(fuzz::bytes(data + 1, size - 1));
    decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = decoded.split(u'\n');
    const QStringList folders = archive::folderEntries(lines, playList);
    for (const QString& f : folders.mid(0, 32)) {
        const QStringList entries = archive::entriesOfFolder(lines, f, playList);
        for (const QString& e : entries.mid(0, 32))
            archive::playListFile(QStringLiteral("/lists/"), f, e);
    }
    for (const QString& l : lines.mid(0, 64))
        archive::splitListingLine(l, playList);
    return 0;
}
