#include "tests/tools/archive_helpers/rar5_writer.h"

#include <zlib.h>

#include <cstdint>

namespace quillon::test {
namespace {

void vint(QByteArray& out, uint64_t v) {
    do {
        uint8_t b = uint8_t(v & 0x7F);
        v >>= 7;
        if (v)
            b |= 0x80;
        out.append(char(b));
    } while (v);
}

void put32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

uint32_t crcOf(const QByteArray& b) {
    return uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
}

// A block: the CRC-32 of what follows it, the header's size, the header (type first).
QByteArray block(const QByteArray& header) {
    QByteArray sized;
    vint(sized, uint64_t(header.size()));
    sized += header;
    QByteArray out;
    put32(out, crcOf(sized));
    return out + sized;
}

} // namespace

QByteArray makeStoredRar5(const QList<Rar5Entry>& entries) {
    QByteArray out("Rar!\x1a\x07\x01\x00", 8);
    QByteArray main;
    vint(main, 1); // main archive header
    vint(main, 0); // header flags
    vint(main, 0); // archive flags
    out += block(main);
    for (const Rar5Entry& e : entries) {
        const bool link = !e.linkTarget.isEmpty();
        const QByteArray data = link ? QByteArray() : e.data;
        QByteArray extra;
        if (link) {
            QByteArray record;
            vint(record, 5); // file system redirection
            vint(record, 1); // a Unix symbolic link
            vint(record, 0); // flags
            vint(record, uint64_t(e.linkTarget.size()));
            record += e.linkTarget;
            vint(extra, uint64_t(record.size()));
            extra += record;
        }
        QByteArray h;
        vint(h, 2);                                   // file header
        vint(h, (extra.isEmpty() ? 0 : 0x1) | 0x2);   // an extra area; a data area
        if (!extra.isEmpty())
            vint(h, uint64_t(extra.size()));
        vint(h, uint64_t(data.size()));               // packed size
        vint(h, 0x4);                                 // file flags: a CRC-32 is given
        vint(h, uint64_t(data.size()));               // unpacked size
        vint(h, link ? 0120777 : 0100644);            // attributes (Unix mode)
        put32(h, crcOf(data));
        vint(h, 0);                                   // stored, version 0
        vint(h, 1);                                   // made on Unix
        vint(h, uint64_t(e.name.size()));
        h += e.name;
        h += extra;
        out += block(h);
        out += data;
    }
    QByteArray end;
    vint(end, 5); // end of archive
    vint(end, 0);
    vint(end, 0);
    out += block(end);
    return out;
}

} // namespace quillon::test
