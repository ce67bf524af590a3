#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// The list export tool's builders, without widgets: the folder's file list, the document text
// with its padded columns, the HTML page of tables, the ".m3u" list and the bare names.
namespace quillon::rollcall {

// The files directly in a folder (no subfolders), hidden ones included, sorted without regard
// to letter case (ties in code order), with their full paths in the same order. Names are
// file-name texts (common/file_names.h): every name is listed, one that is not UTF-8 too, and
// none holds a line break (those are escaped), so each is one line of the ".m3u" list and of
// the bare names.
struct FileList {
    QString folder;
    QStringList names;
    QStringList fullPaths;
    // The full paths' bytes where the list was read from disk (empty otherwise): the sizes
    // are read by them.
    QList<QByteArray> fullPathBytes;
    // False when the folder could not be read (missing, not a folder, not permitted); the
    // list is then empty.
    bool readable = true;
};
FileList listFolder(const QString& folder);
// The same from given names (sorted here), for tests and callers that already have them.
// Line breaks in the names are escaped.
FileList makeFileList(const QString& folder, QStringList names);
// The message for a folder that could not be read.
QString unreadableFolderMessage(const QString& folder);

// W: the largest name width in CP932 bytes (0 for no names).
int nameColumnWidth(const QStringList& names);
// The name up to and including its first blank; empty when it has none.
QString groupKey(const QString& name);
// The name without its extension: the text before its last "."; a name without a "." (or
// whose only "." is its first character, ".profile") is kept whole.
QString withoutExtension(const QString& name);
// A size as the list shows it: "0,0" grouping ("05", "00", "1,234").
QString sizeText(qint64 bytes);

// Sizes are read when a text is built, so a rebuild shows the present sizes.
using SizeOf = std::function<qint64(const QString& fullPath)>;
qint64 sizeOnDisk(const QString& fullPath);

struct Options {
    QString title = QStringLiteral("ファイルリスト");
    QDate date = QDate::currentDate();
    bool withExtension = true; // the extension switch
    // Unset: the size on disk (by the list's bytes where it has them).
    SizeOf sizeOf;
};

// "(2026/12/5版)": year, month and day without leading zeros.
QString dateStamp(const QDate& date);

QString documentText(const FileList& list, const Options& options);
// Names (and the title, which the user types) go into the page escaped for HTML.
QString htmlPage(const FileList& list, const Options& options);
QString m3uText(const FileList& list);
QString namesText(const FileList& list);

// The save types in the order of the save dialog's list.
enum class Format { Text = 1, Html = 2, M3u = 3, Names = 4 };
// "テキスト ファイル (*.txt)|*.txt|Web ページ (*.htm)|..." and its four descriptions.
extern const QString kSaveFilter;
QStringList saveTypeDescriptions();
// ".txt", ".htm", ".m3u", ".txt".
QString defaultExtension(Format format);
// What a save of the format writes: the text of the format followed by one CR LF. Text takes
// the current document text (with the user's edits); the others are built now.
QString saveText(Format format, const FileList& list, const Options& options,
                 const QString& currentDocument);

// The edit box takes a document of at most this many characters; a larger one is kept in
// memory only.
constexpr qsizetype kEditBoxLimit = qsizetype(16) * 1024 * 1024;

} // namespace quillon::rollcall
