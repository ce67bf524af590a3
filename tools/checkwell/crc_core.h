#pragma once
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>

// The CRC tool's logic, without widgets: the argument, the two CRCs, the chunked run over a
// file with its progress figures, and the texts the window shows.
namespace quillon::checkwell {

// The argument after the quote rule: path + "/ " + width + " " + chunk size in millions of
// bytes. Only the last blank and the last "/ " separate the numbers, so a path may hold both.
struct Request {
    QString path;
    int width = 0;          // 16 or 32; anything else computes nothing
    qint64 chunkBytes = 0;  // chunk size × 1 000 000, at least 1 000 000
};
// nullopt for an empty text (the tool ends). A text without the two separators gives the
// whole text as path and width 0.
std::optional<Request> parseArgument(const QString& text);

// CRC-16/MCRF4XX register step over bytes (reflected 0x1021, table from 0x8408). Start with
// 0xFFFF; the register is the result (no final XOR).
quint16 crc16Update(quint16 reg, const unsigned char* data, std::size_t size);
// Entry i of the byte table (entry 1 is 0x1189, entry 255 is 0x0F78).
quint16 crc16TableEntry(int i);
// IEEE 802.3 CRC-32 register step (reflected 0xEDB88320). Start with 0xFFFFFFFF; the result
// is the register inverted.
quint32 crc32Update(quint32 reg, const unsigned char* data, std::size_t size);

// Upper-case hexadecimal, most significant byte first: 4 digits for width 16, 8 for 32.
QString resultText(int width, quint32 value);
// "CRC値(32bit)[ CBF43926 ]"; empty for a width other than 16 and 32.
QString resultLine(int width, const QString& result);
// "   処理時間[ 1.5秒 ]" for 1500 ms.
QString elapsedText(qint64 milliseconds);
// A byte count as the labels show it: "0,0" grouping + " byte".
QString byteLabel(qint64 bytes);
// Percentage shown when chunk start f of a file of n bytes is reached: round(f / (n − 1) ×
// 100), halves to even; 0 for a file of one byte (there is no n − 1 to divide by).
int percentAt(qint64 f, qint64 n);

// What the run reports while it works. Returning false from the callback stops the run.
struct Event {
    // ChunkStart before a chunk is read; ChunkRead once it is read and hashed.
    enum Kind { ChunkStart, ChunkRead } kind;
    qint64 offset; // the chunk's first byte
    qint64 size;   // the file's length
};
using EventFn = std::function<bool(const Event&)>;

struct Outcome {
    enum Status { Done, Stopped, ReadFailed, NoWidth } status = NoWidth;
    quint32 value = 0;
    QString result; // resultText of value when Done
};

// Computes the CRC of width 16 or 32 over the file, reading it in chunks of chunkBytes into
// one buffer (the file opened and closed for each chunk). A CRC-32 chunk is read and hashed
// in up to four pieces at once. Only regular files are read: a pipe, a device or a folder, a
// file that cannot be opened or one that shrinks while it is read gives ReadFailed, never a
// value (and never a wait for a pipe's writer). The path is a file-name text
// (common/file_names.h). A set stop flag ends the run
// (Stopped) within a few megabytes. Any thread; the callback runs on the calling thread.
// The length of the regular file the path names; 0 for anything else.
qint64 fileLength(const QString& path);

Outcome computeFileCrc(const QString& path, int width, qint64 chunkBytes,
                       const EventFn& onEvent = {}, const std::atomic<bool>* stop = nullptr);

} // namespace quillon::checkwell
