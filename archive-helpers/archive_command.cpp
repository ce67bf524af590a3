#include "archive-helpers/archive_command.h"

#include <algorithm>

namespace quillon::archive_helper {
namespace {

const QString kArcSuffix = QStringLiteral("/ Arc");

QStringList splitEntryPath(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    return p.split(u'/');
}

} // namespace

bool isExtractionCommand(const QString& argument) {
    return argument.endsWith(kArcSuffix);
}

std::optional<ExtractionCommand> decomposeExtraction(const QString& argument,
                                                     const QString& extension) {
    if (!isExtractionCommand(argument) || extension.isEmpty())
        return std::nullopt;
    const QString marker = u'.' + extension + u'\\';
    const qsizetype p = argument.indexOf(marker, 0, Qt::CaseInsensitive);
    if (p < 0)
        return std::nullopt;
    const qsizetype entryStart = p + marker.size();
    const qsizetype suffixStart = argument.size() - kArcSuffix.size();
    const qsizetype k = argument.indexOf(u'/', entryStart);
    if (k < 0 || k >= suffixStart)
        return std::nullopt;
    ExtractionCommand c;
    c.archivePath = argument.left(p + 1 + extension.size());
    c.entryPath = argument.mid(entryStart, k - entryStart);
    c.outputFolder = argument.mid(k + 1, suffixStart - (k + 1));
    if (c.outputFolder.endsWith(u'/') || c.outputFolder.endsWith(u'\\'))
        c.outputFolder.chop(1);
    if (c.outputFolder.isEmpty())
        return std::nullopt;
    return c;
}

QString listingLine(const QString& entryName, bool isFolder) {
    QString line = entryName;
    line.replace(u'/', u'\\');
    if (isFolder && !line.endsWith(u'\\'))
        line += u'\\';
    return line;
}

void sortListing(QStringList& lines) {
    // QString::compare without regard to case folds each character and compares the folded
    // ones, then the lengths. For ASCII characters folding is A-Z to a-z and nothing else, so
    // this comparison walks both lines while they are ASCII and hands the pair to
    // QString::compare at the first other character: the order is the same, at a fraction of
    // the cost for the usual all-ASCII names.
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        const QChar* x = a.constData();
        const QChar* y = b.constData();
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            char16_t p = x[i].unicode();
            char16_t q = y[i].unicode();
            if (p >= 0x80 || q >= 0x80)
                return QString::compare(a, b, Qt::CaseInsensitive) < 0;
            if (p >= u'A' && p <= u'Z')
                p += u'a' - u'A';
            if (q >= u'A' && q <= u'Z')
                q += u'a' - u'A';
            if (p != q)
                return p < q;
        }
        return a.size() < b.size();
    });
}

QString listingText(const QStringList& sortedLines) {
    qsizetype size = 2;
    for (const QString& line : sortedLines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : sortedLines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    text += QStringLiteral("\r\n");
    return text;
}

std::optional<QStringList> safeEntryComponents(const QString& entryPath) {
    if (entryPath.startsWith(u'/') || entryPath.startsWith(u'\\'))
        return std::nullopt;
    QStringList out;
    for (const QString& part : splitEntryPath(entryPath)) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return std::nullopt;
        out << part;
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

bool linkStaysInside(const QStringList& entryComponents, const QString& target) {
    if (target.isEmpty() || target.startsWith(u'/'))
        return false;
    // The link's folder inside the output folder, then each step of the target.
    QStringList where = entryComponents;
    if (!where.isEmpty())
        where.removeLast();
    for (const QString& part : target.split(u'/')) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (where.isEmpty())
                return false;
            where.removeLast();
        } else {
            where << part;
        }
    }
    return true;
}

bool sameEntryIgnoringCase(const QString& a, const QString& b) {
    QString x = a.toUpper();
    QString y = b.toUpper();
    x.replace(u'/', u'\\');
    y.replace(u'/', u'\\');
    return x == y;
}

} // namespace quillon::archive_helper
