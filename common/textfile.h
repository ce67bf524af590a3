#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

// Text files in the system code page. UTF-8 by default; CP932 (Shift-JIS) when the
// environment variable QUILLON_CODEPAGE is "cp932". Files are written with CR LF line ends;
// reading accepts CR LF and LF. Under UTF-8 each line is decoded by itself: a line that is
// valid UTF-8 is UTF-8, any other line CP932, so lists and settings brought over from a
// Japanese Windows system open as they were and one stray byte never turns the rest of a file
// into mojibake. A file that starts with a UTF-16 byte-order mark is read as UTF-16.
//
// Only regular files are read (a pipe or a device named like a settings file would hang or
// never end), and at most kMaxReadBytes of them.
namespace quillon::textfile {

enum class CodePage { Utf8, Cp932 };

CodePage systemCodePage();

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

// Width of text in bytes of CP932: one for half-width, two for full-width characters. Column
// widths of exported text count this way (it is also the display width in a fixed font).
int cp932Width(const QString& text);

inline constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable };

// The file's bytes, when it is a regular file of at most maxBytes. Never blocks on a pipe.
ReadStatus readBytes(const QString& path, QByteArray* out, qint64 maxBytes = kMaxReadBytes);
// Why a file was not read, in words for a message (Japanese); empty for Ok.
QString describe(ReadStatus status);

// The whole file as text; empty with *ok = false when it cannot be read.
QString read(const QString& path, bool* ok = nullptr);
QString read(const QString& path, ReadStatus* status);
// The file's lines without their line ends. A final line end does not add an empty line.
QStringList readLines(const QString& path, bool* ok = nullptr);
QStringList readLines(const QString& path, ReadStatus* status);

// Splits bytes into lines at LF (a CR before it dropped). A final line end does not add an
// empty line.
QList<QByteArray> splitLines(const QByteArray& bytes);
// The text of one line of a file, decoded as above (without the UTF-16 case).
QString decodeLine(const QByteArray& line);
// Whether the bytes start with a UTF-16 byte-order mark (little or big endian).
bool isUtf16(const QByteArray& bytes);

// Replaces the file with bytes through a temporary file beside it, renamed over the file only
// once every byte has been written and synced: a crash, a full disk or a write error leave the
// previous file as it was (the temporary file is removed). Permissions other than none are
// given to the new file. Returns success; on failure *error (when given) says why, in words
// for a message (Japanese).
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                 QFileDevice::Permissions permissions = {});

enum class Write { Atomic, Direct };
// Writes text as it stands (line ends included) in the system code page. Atomic replaces the
// file as replaceFile does. Direct writes into the file itself. Returns success.
bool write(const QString& path, const QString& text, Write mode = Write::Atomic);
// Writes each line followed by CR LF.
bool writeLines(const QString& path, const QStringList& lines, Write mode = Write::Atomic);

} // namespace quillon::textfile
