#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// File names are bytes on this platform; the program shows and compares them as text. This
// is the one mapping between the two. A name that is valid UTF-8 is its text; a name that is
// not but decodes completely as CP932 (old Shift-JIS names from Windows disks and archives)
// is that text; anything else keeps its valid UTF-8 runs and shows every other byte as an
// escape character U+F700 + byte (U+F780 to U+F7FF, from the private use area). The line
// breaks CR and LF are escaped the same way in every name (U+F70D, U+F70A), so a name's
// text never holds a line break and fits on one line of any list file. A valid UTF-8 name
// that itself holds escape characters has their bytes escaped too, so two different names
// never give the same text and every escape reads back to its byte.
namespace quillon::file_names {

inline constexpr char16_t kEscapeBase = 0xF700;

// The text of a file name or path given as bytes.
QString fromBytes(const QByteArray& bytes);
// The bytes of a text: escapes back to their bytes, everything else UTF-8. Exact for every
// text fromBytes makes from UTF-8 or escaped names; a name shown from CP932 comes back as
// UTF-8 (see resolve).
QByteArray toBytes(const QString& text);
// A command-line argument or other text that carries names: UTF-8 as it stands (escape
// characters in it are taken as escapes already made) with its line breaks escaped, else
// fromBytes.
QString argumentText(const QByteArray& bytes);
// Whether the text holds an escape character.
bool hasEscapes(const QString& text);
// The text with every CR and LF in it made an escape (what fromBytes makes of those bytes):
// for texts that name files but come from elsewhere, before they go into a list file.
QString escapeLineBreaks(QString text);

// The bytes of the existing file or folder a path text names. When toBytes(path) names
// nothing, each component from the first one missing on is looked up among the entries of
// its folder by the text fromBytes gives them (a CP932 name, above). When nothing matches,
// toBytes(path).
QByteArray resolve(const QString& path);
// resolve(path) made text again the way Qt's file classes understand it: the UTF-8 text of
// its bytes (line breaks as they are) when they are UTF-8, else empty (Qt cannot name such a
// file; use the bytes).
QString qtPath(const QString& path);

// Whether the path names anything at all (a link not followed), by its resolved bytes.
bool exists(const QString& path);
// Whether the path names a regular file (links followed), by its resolved bytes.
bool isRegularFile(const QString& path);
// Opens the file the path names for reading into file (which then owns the descriptor).
// Only regular files are opened; false when it cannot be.
bool openForReading(QFile& file, const QString& path,
                    QIODevice::OpenMode mode = QIODevice::ReadOnly);

} // namespace quillon::file_names
