#pragma once
// Builds small Flash movie files for the tests: header, frame rectangle, rate, count, an
// optional background tag and one ShowFrame per frame, stored plain, zlib- or LZMA-compressed.
#include <QByteArray>
#include <QRect>

#include <lzma.h>
#include <zlib.h>

#include <optional>

namespace quillon::test {

struct SwfMovie {
    char compression = 'F';
    int version = 10;
    QRect twips{0, 0, 550 * 20, 400 * 20};
    int rate88 = 24 << 8; // 8.8 fixed point
    int frames = 10;
    std::optional<quint32> background;
    int paddingTagBytes = 0; // an unknown long-form tag before the background, to skip
};

namespace detail {

inline void put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
inline void put32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

inline QByteArray rect(const QRect& r) {
    const qint32 v[4] = {r.x(), r.x() + r.width(), r.y(), r.y() + r.height()};
    int nbits = 1;
    for (qint32 x : v) {
        int need = 1;
        while ((x < 0 ? -(x + 1) : x) >> (need - 1))
            ++need;
        nbits = qMax(nbits, need);
    }
    QByteArray out;
    quint32 acc = 0;
    int used = 0;
    auto put = [&](quint32 value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1);
            if (++used == 8) {
                out.append(char(acc));
                acc = 0;
                used = 0;
            }
        }
    };
    put(quint32(nbits), 5);
    for (qint32 x : v)
        put(quint32(x), nbits);
    if (used)
        out.append(char(acc << (8 - used)));
    return out;
}

} // namespace detail

inline QByteArray swfBytes(const SwfMovie& s) {
    using namespace detail;
    QByteArray body = rect(s.twips);
    put16(body, s.rate88);
    put16(body, s.frames);
    if (s.paddingTagBytes > 0) {
        put16(body, (77 << 6) | 0x3F);
        put32(body, quint32(s.paddingTagBytes));
        body.append(QByteArray(s.paddingTagBytes, 'x'));
    }
    if (s.background) {
        put16(body, (9 << 6) | 3);
        body.append(char((*s.background >> 16) & 0xFF));
        body.append(char((*s.background >> 8) & 0xFF));
        body.append(char(*s.background & 0xFF));
    }
    for (int i = 0; i < s.frames; ++i)
        put16(body, 1 << 6);
    put16(body, 0);

    QByteArray out;
    out.append(s.compression);
    out.append("WS");
    out.append(char(s.version));
    put32(out, quint32(8 + body.size()));
    if (s.compression == 'C') {
        uLongf len = compressBound(uLong(body.size()));
        QByteArray z(int(len), '\0');
        compress2(reinterpret_cast<Bytef*>(z.data()), &len,
                  reinterpret_cast<const Bytef*>(body.constData()), uLong(body.size()), 9);
        out.append(z.left(int(len)));
    } else if (s.compression == 'Z') {
        lzma_options_lzma opt;
        lzma_lzma_preset(&opt, 6);
        lzma_stream st = LZMA_STREAM_INIT;
        if (lzma_alone_encoder(&st, &opt) != LZMA_OK)
            return {};
        QByteArray alone(body.size() + 4096, '\0');
        st.next_in = reinterpret_cast<const uint8_t*>(body.constData());
        st.avail_in = size_t(body.size());
        st.next_out = reinterpret_cast<uint8_t*>(alone.data());
        st.avail_out = size_t(alone.size());
        if (lzma_code(&st, LZMA_FINISH) != LZMA_STREAM_END)
            return {};
        alone.truncate(alone.size() - int(st.avail_out));
        lzma_end(&st);
        // "alone" = 5 property bytes, 8 size bytes, data; ZWS = data length, properties, data.
        const QByteArray data = alone.mid(13);
        put32(out, quint32(data.size()));
        out.append(alone.left(5));
        out.append(data);
    } else {
        out.append(body);
    }
    return out;
}

} // namespace quillon::test
