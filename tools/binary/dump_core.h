#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The binary preview's texts, without widgets.
namespace quillon::binary {

// The seven sampled ranges (positions counted from 1, both ends included).
struct SampleRange {
    qint64 first;
    qint64 last;
};
extern const SampleRange kSampleRanges[7];
constexpr qint64 kHeaderBytes = 329;

// "ファイル名 [ x.bin ]": the name is the path after its last "/".
QString nameLabel(const QString& path);
// "サイズ [ 1234 byte ]".
QString sizeLabel(qint64 size);

// Reads the byte at a position (from 1); nullopt when reading fails. Positions past the end of
// the file read as 0.
using ByteAt = std::function<std::optional<unsigned char>(qint64 position)>;

// The dump text: the header line of the first 329 bytes as characters (33..126 shown as they
// are, everything else as "."), then the seven samples of every second byte in upper-case
// hexadecimal, CR LF between lines. A failing read ends the text where it happened.
QString dumpText(const ByteAt& byteAt);

// What the window shows for a file: the name always; the size and the dump as far as the
// file can be read.
struct Preview {
    QString name;
    QString size; // empty when the file's length cannot be had
    QString dump; // empty when the file cannot be opened
};
Preview previewFile(const QString& path);

} // namespace quillon::binary
