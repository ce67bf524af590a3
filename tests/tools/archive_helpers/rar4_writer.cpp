#include "tests/tools/archive_helpers/rar4_writer.h"

#include <array>
#include <cstdint>

namespace quillon::test {
namespace {

uint32_t crc32(const QByteArray& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes)
        c = table[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put16(QByteArray& out, uint32_t v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A block: its CRC (low 16 bits of the CRC-32 of everything after the CRC field), then body.
QByteArray block(const QByteArray& bodyAfterCrc) {
    QByteArray out;
    put16(out, crc32(bodyAfterCrc) & 0xFFFF);
    out += bodyAfterCrc;
    return out;
}

} // namespace

QByteArray makeStoredRar4(const QList<Rar4Entry>& entries) {
    QByteArray out("Rar!\x1a\x07\x00", 7);

    QByteArray main;
    main.append(char(0x73)); // archive header
    put16(main, 0);          // flags
    put16(main, 13);         // header size
    put16(main, 0);          // reserved
    put32(main, 0);
    out += block(main);

    for (const Rar4Entry& e : entries) {
        const QByteArray name = e.rawName.isEmpty() ? e.name.toLatin1() : e.rawName;
        const bool link = !e.linkTarget.isEmpty();
        const QByteArray data = e.folder ? QByteArray() : link ? e.linkTarget : e.data;
        QByteArray h;
        h.append(char(0x74));                            // file header
        put16(h, 0x8000 | (e.folder ? 0x00E0 : 0x0000)); // long block; folder dictionary bits
        put16(h, 32 + name.size());                      // header size
        put32(h, data.size());                           // packed size
        put32(h, data.size());                           // unpacked size
        h.append(char(link ? 3 : 2));                    // host: Unix / Win32
        put32(h, crc32(data) ^ (e.badCrc ? 0x5A5A5A5Au : 0u));
        put32(h, (44u << 25) | (1u << 21) | (1u << 16)); // DOS time 2024-01-01 00:00
        h.append(char(20));                              // version needed 2.0
        h.append(char(0x30));                            // method: store
        put16(h, name.size());
        put32(h, link ? 0xA1FF : e.folder ? 0x10 : 0x20); // symlink mode / folder / archive
        h += name;
        out += block(h) + data;
    }

    QByteArray end;
    end.append(char(0x7B));
    put16(end, 0x4000);
    put16(end, 7);
    out += block(end);
    return out;
}

} // namespace quillon::test
