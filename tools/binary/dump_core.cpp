#include "tools/binary/dump_core.h"

#include <QFile>
#include <QFileInfo>

namespace quillon::binary {

const SampleRange kSampleRanges[7] = {{1000, 1063},   {5000, 5063},   {10000, 10063},
                                      {15000, 15063}, {20000, 20063}, {40000, 40063},
                                      {80000, 80063}};

QString nameLabel(const QString& path) {
    return QStringLiteral("ファイル名 [ ") + path.mid(path.lastIndexOf(u'/') + 1) +
           QStringLiteral(" ]");
}

QString sizeLabel(qint64 size) {
    return QStringLiteral("サイズ [ ") + QString::number(size) + QStringLiteral(" byte ]");
}

QString dumpText(const ByteAt& byteAt) {
    static const QString crlf = QStringLiteral("\r\n");
    QString out = QStringLiteral("----ヘッダ----") + crlf + crlf;
    for (qint64 pos = 1; pos <= kHeaderBytes; ++pos) {
        const std::optional<unsigned char> b = byteAt(pos);
        if (!b)
            return out;
        out += (*b >= 33 && *b <= 126) ? QChar(char16_t(*b)) : QChar(u'.');
    }
    for (const SampleRange& r : kSampleRanges) {
        out += crlf + crlf + crlf + QStringLiteral("----内部データ----") + crlf + crlf +
               QStringLiteral("-%1から%2バイト-").arg(r.first).arg(r.last) + crlf;
        for (qint64 pos = r.first; pos <= r.last; pos += 2) {
            const std::optional<unsigned char> b = byteAt(pos);
            if (!b)
                return out;
            out += QStringLiteral("%1 ").arg(uint(*b), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

Preview previewFile(const QString& path) {
    Preview p;
    p.name = nameLabel(path);
    const QFileInfo info(path);
    if (!info.exists())
        return p;
    p.size = sizeLabel(info.size());
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return p;
    // Every position the dump asks for lies in the first 80 063 bytes: read them once.
    const QByteArray head = file.read(kSampleRanges[6].last);
    bool failed = head.isEmpty() && file.error() != QFileDevice::NoError;
    p.dump = dumpText([&](qint64 pos) -> std::optional<unsigned char> {
        if (failed)
            return std::nullopt;
        return pos <= head.size() ? static_cast<unsigned char>(head[pos - 1]) : 0;
    });
    return p;
}

} // namespace quillon::binary
