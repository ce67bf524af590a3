#include "tools/rollcall/list_export.h"

#include "common/file_names.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/textfile.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <numeric>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace quillon::rollcall {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRule = QString(74, u'=');

QString blanks(qsizetype n) {
    return n > 0 ? QString(n, u' ') : QString();
}

QString htmlEscaped(const QString& text) {
    QString out = text.toHtmlEscaped(); // &, <, > and "
    out.replace(u'\'', QStringLiteral("&#39;"));
    return out;
}

QString tableStart() {
    return QStringLiteral("<BR>\r\n<BR>\r\n<TABLE BORDER=\"1\" STYLE=\"text-align: center\" "
                          "BORDERCOLOR=\"orange\" CELLSPACING=\"0\" CELLPADDIDING=\"0\">\r\n");
}

QString shownName(const QString& name, bool withExtension) {
    return withExtension ? name : withoutExtension(name);
}

qint64 sizeOfBytes(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

// The size of row i as the options or the disk give it.
qint64 sizeAt(const FileList& list, const Options& o, qsizetype i) {
    if (o.sizeOf)
        return o.sizeOf(list.fullPaths[i]);
    if (i < list.fullPathBytes.size())
        return sizeOfBytes(list.fullPathBytes[i]);
    return sizeOnDisk(list.fullPaths[i]);
}

// The list of names sorted, with the bytes of each (when given) kept beside it.
FileList sortedList(const QString& folder, QStringList names, const QList<QByteArray>& bytes) {
    for (QString& name : names)
        name = file_names::escapeLineBreaks(name);
    std::vector<qsizetype> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        const QString& a = names[x];
        const QString& b = names[y];
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    FileList list;
    list.folder = folder;
    const QString prefix = paths::withTrailingSlash(folder);
    QByteArray prefixBytes;
    if (!bytes.isEmpty()) {
        prefixBytes = file_names::resolve(folder);
        if (!prefixBytes.endsWith('/'))
            prefixBytes += '/';
    }
    for (const qsizetype i : order) {
        list.names << names[i];
        list.fullPaths << prefix + names[i];
        if (!bytes.isEmpty())
            list.fullPathBytes << prefixBytes + bytes[i];
    }
    return list;
}

} // namespace

FileList makeFileList(const QString& folder, QStringList names) {
    return sortedList(folder, std::move(names), {});
}

FileList listFolder(const QString& folder) {
    FileList unreadable;
    unreadable.folder = folder;
    unreadable.readable = false;
    if (folder.isEmpty())
        return unreadable;
    QByteArray at = file_names::resolve(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(at.constData()), closedir);
    if (!dir)
        return unreadable;
    if (!at.endsWith('/'))
        at += '/';
    QStringList names;
    QList<QByteArray> bytes;
    for (;;) {
        errno = 0;
        const dirent* e = readdir(dir.get());
        if (!e) {
            if (errno != 0)
                return unreadable; // a list with holes would look complete
            break;
        }
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        // Files and whatever else is no folder (links to files, links that lead nowhere).
        struct stat st {};
        if (::stat((at + name).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        names << file_names::fromBytes(name);
        bytes << name;
    }
    return sortedList(folder, names, bytes);
}

QString unreadableFolderMessage(const QString& folder) {
    return folder + QStringLiteral("\r\nを読み込めませんでした。");
}

int nameColumnWidth(const QStringList& names) {
    int w = 0;
    for (const QString& name : names)
        w = std::max(w, textfile::cp932Width(name));
    return w;
}

QString groupKey(const QString& name) {
    const qsizetype blank = name.indexOf(u' ');
    return blank < 0 ? QString() : name.left(blank + 1);
}

QString withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QString sizeText(qint64 bytes) {
    return groupedNumber(bytes);
}

qint64 sizeOnDisk(const QString& fullPath) {
    return sizeOfBytes(file_names::resolve(fullPath));
}

QString dateStamp(const QDate& date) {
    return QStringLiteral("(%1/%2/%3版)").arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month()).arg(date.day());
}

QString documentText(const FileList& list, const Options& o) {
    const int w = nameColumnWidth(list.names);
    QString out = kRule + kCrLf + u' ' + o.title + dateStamp(o.date) + kCrLf + kRule + kCrLf +
                  kCrLf + kCrLf;
    QString previousKey;
    for (qsizetype i = 0; i < list.names.size(); ++i) {
        const QString& name = list.names[i];
        const QString key = groupKey(name);
        if (key != previousKey)
            out += kCrLf + kCrLf;
        previousKey = key;
        const int width = textfile::cp932Width(name);
        const QString size = sizeText(sizeAt(list, o, i));
        if (o.withExtension)
            out += name + blanks(w + 2 - width);
        else
            out += withoutExtension(name) + blanks(w - width);
        out += blanks(16 - size.size()) + size + QStringLiteral(" バイト") + kCrLf;
    }
    return out;
}

QString htmlPage(const FileList& list, const Options& o) {
    const int w = nameColumnWidth(list.names);
    const int column = o.withExtension ? 7 * w + 40 : 7 * w + 20;
    QString out = kRule + QStringLiteral("<BR>") + kCrLf + u' ' + htmlEscaped(o.title) +
                  dateStamp(o.date) + QStringLiteral("<BR>") + kCrLf + kRule +
                  QStringLiteral("<BR>") + kCrLf + QStringLiteral("<BR>") + kCrLf +
                  QStringLiteral("<BR>") + kCrLf;
    bool open = false;
    QString previousKey;
    for (qsizetype i = 0; i < list.names.size(); ++i) {
        const QString& name = list.names[i];
        const QString key = groupKey(name);
        if (open && key != previousKey)
            out += QStringLiteral("</TABLE>") + kCrLf + tableStart();
        else if (!open)
            out += tableStart();
        open = true;
        previousKey = key;
        out += QStringLiteral("<TR><TD WIDTH=\"%1\" STYLE=\"text-align: left\">").arg(column) +
               htmlEscaped(shownName(name, o.withExtension)) +
               QStringLiteral("</TD><TD WIDTH=\"144\" STYLE=\"text-align: right\">") +
               sizeText(sizeAt(list, o, i)) + QStringLiteral(" バイト</TD></TR>") +
               kCrLf;
    }
    out += QStringLiteral("</TABLE>") + kCrLf;
    return out;
}

// A line break inside a path or name would split its line in two: a name made to hold one
// could add an entry of its choice to the list. The lists never hold one (they are escaped
// when the list is made); a folder text could, so every line is escaped once more here.
QString m3uText(const FileList& list) {
    QStringList lines;
    for (const QString& path : list.fullPaths)
        lines << file_names::escapeLineBreaks(path);
    return lines.join(kCrLf);
}

QString namesText(const FileList& list) {
    QStringList stems;
    for (const QString& name : list.names)
        stems << file_names::escapeLineBreaks(withoutExtension(name));
    return stems.join(kCrLf);
}

const QString kSaveFilter = QStringLiteral(
    "テキスト ファイル (*.txt)|*.txt|Web ページ (*.htm)|*.htm|リストファイル (*.m3u)|*.m3u|"
    "単純テキスト ファイル (*.txt)|*.txt");

QStringList saveTypeDescriptions() {
    QStringList parts = kSaveFilter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i];
    return out;
}

QString defaultExtension(Format format) {
    switch (format) {
    case Format::Html:
        return QStringLiteral(".htm");
    case Format::M3u:
        return QStringLiteral(".m3u");
    default:
        return QStringLiteral(".txt");
    }
}

QString saveText(Format format, const FileList& list, const Options& options,
                 const QString& currentDocument) {
    switch (format) {
    case Format::Text:
        return currentDocument + kCrLf;
    case Format::Html:
        return htmlPage(list, options) + kCrLf;
    case Format::M3u:
        return m3uText(list) + kCrLf;
    case Format::Names:
        return namesText(list) + kCrLf;
    }
    return {};
}

} // namespace quillon::rollcall
