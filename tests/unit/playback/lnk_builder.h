#pragma once
// Builds the bytes of a Windows shell link (".lnk") that points at a local path: the 76-byte
// header, an optional item-id list, and the link-info block with the local base path and the
// common path suffix (code-page text, and UTF-16 copies when unicode is set).
#include <QByteArray>
#include <QString>

namespace quillon::test {

inline void putU16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
inline void putU32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}
inline void setU32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

struct LnkSpec {
    QByteArray basePath; // code-page bytes of the local base path
    QByteArray suffix;   // common path suffix
    bool withIdList = true;
    bool unicode = false; // add UTF-16 copies (link-info header of 0x24 bytes)
    QString unicodeBase;
};

inline QByteArray buildLnk(const LnkSpec& s) {
    QByteArray b;
    putU32(b, 0x4C);
    b.append(QByteArray::fromHex("0114020000000000c000000000000046")); // link class id
    putU32(b, (s.withIdList ? 0x1u : 0u) | 0x2u | (s.unicode ? 0x80u : 0u));
    b.append(QByteArray(76 - b.size(), '\0'));
    if (s.withIdList) {
        const QByteArray ids = QByteArray(20, '\x11') + QByteArray(2, '\0');
        putU16(b, quint32(ids.size()));
        b.append(ids);
    }
    const quint32 headerSize = s.unicode ? 0x24 : 0x1C;
    QByteArray block;
    putU32(block, 0); // size, set below
    putU32(block, headerSize);
    putU32(block, 0x1); // volume id and local base path
    putU32(block, 0);   // volume id offset, set below
    putU32(block, 0);   // local base path offset
    putU32(block, 0);   // network link offset
    putU32(block, 0);   // common path suffix offset
    if (s.unicode) {
        putU32(block, 0);
        putU32(block, 0);
    }
    setU32(block, 12, quint32(block.size()));
    QByteArray volume;
    putU32(volume, 0x11);
    putU32(volume, 3);
    putU32(volume, 0x12345678);
    putU32(volume, 0x10);
    volume.append("VOL\0\0", 5);
    block.append(volume);
    setU32(block, 16, quint32(block.size()));
    block.append(s.basePath).append('\0');
    setU32(block, 24, quint32(block.size()));
    block.append(s.suffix).append('\0');
    if (s.unicode) {
        setU32(block, 28, quint32(block.size()));
        for (QChar c : s.unicodeBase)
            putU16(block, c.unicode());
        putU16(block, 0);
        setU32(block, 32, quint32(block.size()));
        putU16(block, 0);
    }
    setU32(block, 0, quint32(block.size()));
    b.append(block);
    putU32(b, 0); // terminal block
    return b;
}

inline QByteArray buildLnk(const QByteArray& basePath, const QByteArray& suffix = {},
                           bool withIdList = true) {
    LnkSpec s;
    s.basePath = basePath;
    s.suffix = suffix;
    s.withIdList = withIdList;
    return buildLnk(s);
}

} // namespace quillon::test
