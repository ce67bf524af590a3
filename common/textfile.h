#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files in the system code page. UTF-8 by default; CP932 (Shift-JIS) when the
// environment variable QUILLON_CODEPAGE is "cp932". Files are written with CR LF line ends;
// reading accepts CR LF and LF. A file that is not valid UTF-8 is read as CP932, so lists and
// settings brought over from a Japanese Windows system open as they were.
namespace quillon::textfile {

enum class CodePage { Utf8, Cp932 };

CodePage systemCodePage();

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

// Width of text in bytes of CP932: one for half-width, two for full-width characters. Column
// widths of exported text count this way (it is also the display width in a fixed font).
int cp932Width(const QString& text);

// The whole file as text; empty with *ok = false when it cannot be read.
QString read(const QString& path, bool* ok = nullptr);
// The file's lines without their line ends. A final line end does not add an empty line.
QStringList readLines(const QString& path, bool* ok = nullptr);

enum class Write { Atomic, Direct };
// Writes text as it stands (line ends included) in the system code page. Atomic replaces the
// file through a temporary file, so a crash never leaves half a file. Returns success.
bool write(const QString& path, const QString& text, Write mode = Write::Atomic);
// Writes each line followed by CR LF.
bool writeLines(const QString& path, const QStringList& lines, Write mode = Write::Atomic);

} // namespace quillon::textfile
