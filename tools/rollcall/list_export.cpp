#include "tools/rollcall/list_export.h"

#include "common/numbers.h"
#include "common/paths.h"
#include "common/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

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

} // namespace

FileList makeFileList(const QString& folder, QStringList names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    FileList list;
    list.folder = folder;
    list.names = names;
    for (const QString& name : names)
        list.fullPaths << paths::withTrailingSlash(folder) + name;
    return list;
}

FileList listFolder(const QString& folder) {
    const QDir dir(folder);
    return makeFileList(folder, dir.entryList(QDir::Files | QDir::Hidden | QDir::System,
                                              QDir::NoSort));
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
    QFileInfo info(fullPath);
    info.setCaching(false);
    return info.size();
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
        const QString size = sizeText(o.sizeOf(list.fullPaths[i]));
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
               sizeText(o.sizeOf(list.fullPaths[i])) + QStringLiteral(" バイト</TD></TR>") +
               kCrLf;
    }
    out += QStringLiteral("</TABLE>") + kCrLf;
    return out;
}

QString m3uText(const FileList& list) {
    return list.fullPaths.join(kCrLf);
}

QString namesText(const FileList& list) {
    QStringList stems;
    for (const QString& name : list.names)
        stems << withoutExtension(name);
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
