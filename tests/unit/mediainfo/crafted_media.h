#pragma once
// Small hand-made media files: just the bytes the reader looks at, at their usual places.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <ostream>

#include "main/mediainfo/media_info_reader.h"

namespace quillon::test {

inline QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

// A file's bytes under construction; writing past the end grows it with zeros.
class Bytes {
public:
    explicit Bytes(qsizetype size = 0) : data_(size, '\0') {}
    explicit Bytes(const QByteArray& data) : data_(data) {}

    Bytes& put(qsizetype at, const QByteArray& b) {
        if (data_.size() < at + b.size())
            data_.resize(at + b.size(), '\0');
        data_.replace(at, b.size(), b);
        return *this;
    }
    Bytes& put(qsizetype at, std::initializer_list<int> values) { return put(at, bytes(values)); }
    Bytes& put32(qsizetype at, quint32 v) { return put(at, le32(v)); }
    Bytes& append(const QByteArray& b) { return put(data_.size(), b); }

    const QByteArray& data() const { return data_; }
    qsizetype size() const { return data_.size(); }

private:
    QByteArray data_;
};

inline QByteArray chunk(const char* id, const QByteArray& data) {
    return QByteArray(id, 4) + le32(quint32(data.size())) + data;
}

inline QByteArray list(const char* type, const QByteArray& content) {
    return QByteArray("LIST", 4) + le32(quint32(content.size() + 4)) + QByteArray(type, 4) +
           content;
}

struct AviHeader {
    QByteArray codec = "XVID";
    QByteArray handler = "XVID";
    quint32 width = 640;
    quint32 height = 480;
    quint32 microsPerFrame = 40000;
};

// The usual start of an AVI file: RIFF header and a header list (main header, one video stream
// header and format) of 192 bytes, so the next chunk starts at offset 212.
inline Bytes aviStart(const AviHeader& h = {}) {
    Bytes b(212);
    b.put(0, QByteArray("RIFF")).put32(4, 0).put(8, QByteArray("AVI "));
    b.put(12, QByteArray("LIST")).put32(16, 192).put(20, QByteArray("hdrl"));
    b.put(24, QByteArray("avih")).put32(28, 56).put32(32, h.microsPerFrame);
    b.put32(64, h.width).put32(68, h.height);
    b.put(88, QByteArray("LIST")).put32(92, 116).put(96, QByteArray("strl"));
    b.put(100, QByteArray("strh")).put32(104, 56).put(108, QByteArray("vids"));
    b.put(112, h.handler.leftJustified(4, '\0', true));
    b.put(164, QByteArray("strf")).put32(168, 40).put32(172, 40);
    b.put32(176, h.width).put32(180, h.height);
    b.put(188, h.codec.leftJustified(4, '\0', true));
    return b;
}

// A folder for the files of one test.
class CraftedFiles {
public:
    QString write(const QString& name, const QByteArray& data) const {
        const QString path = dir_.path() + u'/' + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return {};
        return path;
    }
    QString write(const QString& name, const Bytes& b) const { return write(name, b.data()); }
    QString path(const QString& name) const { return dir_.path() + u'/' + name; }

private:
    QTemporaryDir dir_;
};

} // namespace quillon::test

namespace quillon {
inline void PrintTo(const MediaInfo& m, std::ostream* os) {
    *os << "{\"" << m.text.toStdString() << "\", show=" << m.showEntries << ", opened=" << m.opened
        << '}';
}
} // namespace quillon
