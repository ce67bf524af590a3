// The media information reader on any file content, under each name it tells apart.
#include "fuzz/fuzz_support.h"
#include "main/mediainfo/media_info_reader.h"

#include <QFile>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const char* const kNames[] = {"x.avi", "x.mpg", "x.mpeg", "x.ogg", "x.swf", "x.wmv",
                                         "x.mp3", "x.ogm"};
    const QString path = fuzz::scratchFile(QString::fromLatin1(kNames[data[0] % 8]));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    readMediaInfo(path);
    QFile::remove(path);
    return 0;
}
