#pragma once
// Writes a small uncompressed Flash movie that draws: each frame a DefineShape of one
// rectangle filling the stage in that frame's colour, placed at depth 1 (replacing the last
// frame's), then ShowFrame. Version 6, no scripts.
#include <QByteArray>
#include <QList>

namespace quillon::test {

struct VectorMovie {
    int widthPx = 100;
    int heightPx = 100;
    int fps = 4;
    quint32 background = 0x808080;
    QList<quint32> frameColours; // 0xRRGGBB, one frame each
};

namespace vector_detail {

class Bits {
public:
    void put(quint32 value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            acc_ = quint8((acc_ << 1) | ((value >> i) & 1));
            if (++used_ == 8)
                flush();
        }
    }
    void putSigned(qint32 value, int bits) { put(quint32(value) & ((1u << bits) - 1), bits); }
    QByteArray finish() {
        if (used_) {
            acc_ = quint8(acc_ << (8 - used_));
            flush();
        }
        return out_;
    }

private:
    void flush() {
        out_.append(char(acc_));
        acc_ = 0;
        used_ = 0;
    }
    QByteArray out_;
    quint8 acc_ = 0;
    int used_ = 0;
};

inline void u16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
inline void u32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
inline void rgb(QByteArray& b, quint32 c) {
    b.append(char((c >> 16) & 0xFF));
    b.append(char((c >> 8) & 0xFF));
    b.append(char(c & 0xFF));
}
inline QByteArray rect(int w, int h) {
    Bits bits;
    bits.put(16, 5);
    for (int v : {0, w, 0, h})
        bits.putSigned(v, 16);
    return bits.finish();
}
inline void tag(QByteArray& out, int code, const QByteArray& body) {
    if (body.size() < 0x3F) {
        u16(out, (code << 6) | int(body.size()));
    } else {
        u16(out, (code << 6) | 0x3F);
        u32(out, quint32(body.size()));
    }
    out.append(body);
}

} // namespace vector_detail

inline QByteArray vectorMovieBytes(const VectorMovie& m) {
    using namespace vector_detail;
    const int w = m.widthPx * 20, h = m.heightPx * 20;
    QByteArray body = rect(w, h);
    u16(body, m.fps << 8);
    u16(body, int(m.frameColours.size()));
    QByteArray bg;
    rgb(bg, m.background);
    tag(body, 9, bg); // SetBackgroundColor
    for (int i = 0; i < m.frameColours.size(); ++i) {
        const int id = i + 1;
        QByteArray shape;
        u16(shape, id);
        shape.append(rect(w, h));
        shape.append(char(1)); // one fill style
        shape.append(char(0)); // solid
        rgb(shape, m.frameColours[i]);
        shape.append(char(0)); // no line styles
        Bits rec;
        rec.put(1, 4); // fill bits
        rec.put(0, 4); // line bits
        // Style change: fill style 1, move to (0, 0).
        rec.put(0, 1);
        rec.put(0b00101, 5);
        rec.put(1, 5);
        rec.putSigned(0, 1);
        rec.putSigned(0, 1);
        rec.put(1, 1);
        // Four straight edges around the stage (16-bit deltas: NumBits field 14).
        auto edge = [&](bool vertical, qint32 delta) {
            rec.put(1, 1);
            rec.put(1, 1);
            rec.put(14, 4);
            rec.put(0, 1);
            rec.put(vertical ? 1 : 0, 1);
            rec.putSigned(delta, 16);
        };
        edge(false, w);
        edge(true, h);
        edge(false, -w);
        edge(true, -h);
        rec.put(0, 6); // end of shape
        shape.append(rec.finish());
        tag(body, 2, shape); // DefineShape

        QByteArray place;
        place.append(char(i == 0 ? 0x02 : 0x03)); // has character (and move after the first)
        u16(place, 1);
        u16(place, id);
        tag(body, 26, place); // PlaceObject2
        tag(body, 1, {});     // ShowFrame
    }
    tag(body, 0, {});
    QByteArray out("FWS");
    out.append(char(6));
    u32(out, quint32(8 + body.size()));
    out.append(body);
    return out;
}

} // namespace quillon::test
