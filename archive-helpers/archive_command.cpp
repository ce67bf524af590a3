#include "archive-helpers/archive_command.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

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
    // ones, then the lengths. For ASCII, folding is A-Z to a-z and nothing else: lines that
    // are all ASCII are folded once here and compared as bytes, every pair with another
    // character in it by QString::compare itself, so the order is the same at a fraction of
    // the cost for the usual all-ASCII names. Equal lines keep their order of appearance.
    const qsizetype count = lines.size();
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size();
    std::unique_ptr<char[]> buffer(new char[size_t(total) + 1]);
    struct Key {
        const char* folded;
        qsizetype size;
        bool ascii;
    };
    std::vector<Key> keys(static_cast<size_t>(count));
    char* at = buffer.get();
    for (qsizetype i = 0; i < count; ++i) {
        const QString& line = lines[i];
        Key k{at, line.size(), true};
        for (qsizetype c = 0; c < line.size(); ++c) {
            const char16_t u = line[c].unicode();
            if (u >= 0x80) {
                k.ascii = false;
                break;
            }
            at[c] = char(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
        }
        if (k.ascii)
            at += line.size();
        keys[size_t(i)] = k;
    }
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const Key& x = keys[size_t(a)];
        const Key& y = keys[size_t(b)];
        int c = 0;
        if (x.ascii && y.ascii) {
            c = std::memcmp(x.folded, y.folded, size_t(std::min(x.size, y.size)));
            if (c == 0)
                c = x.size < y.size ? -1 : (x.size > y.size ? 1 : 0);
        } else {
            c = QString::compare(lines[a], lines[b], Qt::CaseInsensitive);
        }
        return c != 0 ? c < 0 : a < b;
    });
    QStringList sorted;
    sorted.reserve(count);
    for (const qsizetype i : order)
        sorted.append(std::move(lines[i]));
    lines = std::move(sorted);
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
