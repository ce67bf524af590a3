#pragma once
// Reader of a Flash movie's header: signature (FWS plain, CWS zlib, ZWS LZMA), version,
// frame size, frame rate, frame count and the movie's background colour.
#include <QByteArray>
#include <QRect>
#include <QString>

#include <optional>

namespace quillon::engines {

struct SwfHeader {
    char compression = 'F'; // 'F' none, 'C' zlib, 'Z' LZMA
    int version = 0;
    quint32 fileLength = 0; // as declared: the uncompressed length of the whole file
    QRect frameTwips;       // the frame rectangle in twips (x min, y min, width, height)
    double frameRate = 0;   // frames per second (8.8 fixed point in the file)
    int frameCount = 0;
    std::optional<quint32> backgroundColor; // 0xRRGGBB of the first SetBackgroundColor tag

    int widthPixels() const { return frameTwips.width() / 20; }
    int heightPixels() const { return frameTwips.height() / 20; }
};

struct SwfReadResult {
    bool ok = false;
    QString error; // why the movie is unreadable, when !ok
    SwfHeader header;
};

// Bytes of a whole file (or at least its beginning: tags past the end are simply not seen).
SwfReadResult readSwf(const QByteArray& bytes);
SwfReadResult readSwfFile(const QString& path);

// The movie body after the 8-byte file header, decompressed; at most `limit` bytes.
// Empty when the signature is unknown or the compressed data is damaged from its start.
QByteArray swfBody(const QByteArray& bytes, qsizetype limit);

} // namespace quillon::engines
