#include "engines/swf_header.h"

#include <QFile>

#include <lzma.h>
#include <zlib.h>

namespace quillon::engines {

namespace {

// Movies declare their own length; a damaged or hostile one must not make us allocate
// gigabytes, so the body we inflate is capped.
constexpr qsizetype kBodyLimit = 64 * 1024 * 1024;

quint32 le32(const uchar* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
}
int le16(const uchar* p) {
    return p[0] | (p[1] << 8);
}

QByteArray inflateZlib(const QByteArray& in, qsizetype limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    QByteArray out;
    out.resize(qMin<qsizetype>(limit, qMax<qsizetype>(in.size() * 4, 4096)));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    qsizetype have = 0;
    while (true) {
        if (have == out.size()) {
            if (out.size() >= limit)
                break;
            out.resize(qMin<qsizetype>(limit, out.size() * 2));
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        z.avail_out = uInt(out.size() - have);
        const int rc = inflate(&z, Z_NO_FLUSH);
        have = out.size() - z.avail_out;
        if (rc != Z_OK)
            break; // end of stream, or damage: keep what came out before it
    }
    inflateEnd(&z);
    out.truncate(have);
    return out;
}

// ZWS: 4 bytes compressed length, 5 bytes LZMA properties, then the raw stream. liblzma reads
// it as the "alone" format once the uncompressed size is put after the properties.
QByteArray inflateLzma(const QByteArray& in, quint32 bodyLength, qsizetype limit) {
    if (in.size() < 9)
        return {};
    QByteArray alone = in.mid(4, 5);
    // The properties' dictionary size comes from the file and liblzma allocates it up front
    // (up to 4 GB for a damaged header). No match can reach further back than the output we
    // keep, so a dictionary of `limit` bytes decodes the same.
    const quint32 declaredDict = le32(reinterpret_cast<const uchar*>(alone.constData()) + 1);
    const quint32 dict = quint32(qMin<qint64>(declaredDict, qMax<qint64>(limit, 4096)));
    for (int i = 0; i < 4; ++i)
        alone[1 + i] = char((dict >> (8 * i)) & 0xFF);
    quint64 size = bodyLength;
    for (int i = 0; i < 8; ++i)
        alone.append(char((size >> (8 * i)) & 0xFF));
    alone.append(in.mid(9));

    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&s, UINT64_MAX) != LZMA_OK)
        return {};
    QByteArray out;
    // Grown on demand: the declared length is not trusted for the first allocation.
    out.resize(qMin<qsizetype>(limit, qMax<qsizetype>(in.size() * 8, 4096)));
    s.next_in = reinterpret_cast<const uint8_t*>(alone.constData());
    s.avail_in = size_t(alone.size());
    qsizetype have = 0;
    while (true) {
        if (have == out.size()) {
            if (out.size() >= limit)
                break;
            out.resize(qMin<qsizetype>(limit, out.size() * 2));
        }
        s.next_out = reinterpret_cast<uint8_t*>(out.data() + have);
        s.avail_out = size_t(out.size() - have);
        const lzma_ret rc = lzma_code(&s, LZMA_FINISH);
        have = out.size() - qsizetype(s.avail_out);
        if (rc != LZMA_OK)
            break;
    }
    lzma_end(&s);
    out.truncate(have);
    return out;
}

class BitReader {
public:
    BitReader(const QByteArray& data) : data_(data) {}
    bool read(int bits, quint32* value) {
        quint32 v = 0;
        for (int i = 0; i < bits; ++i) {
            const qsizetype byte = bit_ / 8;
            if (byte >= data_.size())
                return false;
            const int b = (uchar(data_[byte]) >> (7 - bit_ % 8)) & 1;
            v = (v << 1) | quint32(b);
            ++bit_;
        }
        *value = v;
        return true;
    }
    bool readSigned(int bits, qint32* value) {
        quint32 u;
        if (!read(bits, &u))
            return false;
        if (bits > 0 && bits < 32 && (u & (1u << (bits - 1))))
            u |= ~0u << bits; // sign extension
        *value = qint32(u);
        return true;
    }
    qsizetype bytePos() const { return (bit_ + 7) / 8; }

private:
    const QByteArray& data_;
    qsizetype bit_ = 0;
};

} // namespace

QByteArray swfBody(const QByteArray& bytes, qsizetype limit) {
    if (bytes.size() < 8)
        return {};
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 declared = le32(p + 4);
    const quint32 bodyLength = declared > 8 ? declared - 8 : 0;
    const QByteArray rest = bytes.mid(8);
    switch (bytes[0]) {
    case 'F':
        return rest.left(limit);
    case 'C':
        return inflateZlib(rest, limit);
    case 'Z':
        return inflateLzma(rest, bodyLength, limit);
    default:
        return {};
    }
}

SwfReadResult readSwf(const QByteArray& bytes) {
    SwfReadResult r;
    if (bytes.size() < 8 || !(bytes[0] == 'F' || bytes[0] == 'C' || bytes[0] == 'Z') ||
        bytes[1] != 'W' || bytes[2] != 'S') {
        r.error = QStringLiteral("Flash ムービーではありません。");
        return r;
    }
    SwfHeader& h = r.header;
    h.compression = bytes[0];
    h.version = uchar(bytes[3]);
    h.fileLength = le32(reinterpret_cast<const uchar*>(bytes.constData()) + 4);

    const QByteArray body = swfBody(bytes, kBodyLimit);
    BitReader bits(body);
    quint32 nbits = 0;
    qint32 xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    if (!bits.read(5, &nbits) || !bits.readSigned(int(nbits), &xmin) ||
        !bits.readSigned(int(nbits), &xmax) || !bits.readSigned(int(nbits), &ymin) ||
        !bits.readSigned(int(nbits), &ymax)) {
        r.error = QStringLiteral("Flash ムービーのヘッダーが壊れています。");
        return r;
    }
    qsizetype pos = bits.bytePos();
    if (body.size() < pos + 4) {
        r.error = QStringLiteral("Flash ムービーのヘッダーが壊れています。");
        return r;
    }
    const auto* b = reinterpret_cast<const uchar*>(body.constData());
    h.frameTwips = QRect(xmin, ymin, xmax - xmin, ymax - ymin);
    h.frameRate = b[pos + 1] + b[pos] / 256.0;
    h.frameCount = le16(b + pos + 2);
    pos += 4;

    // Tags: the background colour is normally the first one.
    while (pos + 2 <= body.size()) {
        const int codeAndLength = le16(b + pos);
        pos += 2;
        const int code = codeAndLength >> 6;
        qint64 length = codeAndLength & 0x3F;
        if (length == 0x3F) {
            if (pos + 4 > body.size())
                break;
            length = le32(b + pos);
            pos += 4;
        }
        if (code == 0)
            break;
        if (code == 9 && length >= 3 && pos + 3 <= body.size()) {
            h.backgroundColor = (quint32(b[pos]) << 16) | (quint32(b[pos + 1]) << 8) | b[pos + 2];
            break;
        }
        pos += length;
    }
    r.ok = true;
    return r;
}

SwfReadResult readSwfFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        SwfReadResult r;
        r.error = QStringLiteral("ファイルを開けません。");
        return r;
    }
    return readSwf(f.read(kBodyLimit));
}

} // namespace quillon::engines
