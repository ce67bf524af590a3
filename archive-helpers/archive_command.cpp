#include "archive-helpers/archive_command.h"

#include <algorithm>
#include <cstring>
#include <memory>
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
    // are all ASCII are folded once here and compared as bytes (their first sixteen as two
    // numbers), every pair with another character in it by QString::compare itself, so the
    // order is the same at a fraction of the cost for the usual all-ASCII names. Equal lines
    // keep their order of appearance.
    const qsizetype count = lines.size();
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size();
    std::unique_ptr<char[]> buffer(new char[size_t(total) + 1]);
    struct Key {
        quint64 head[2];    // the first sixteen folded bytes, big-endian, zero-padded
        const char* folded; // the whole folded line; null when it is not plain ASCII
        qsizetype size;
        qsizetype index;
    };
    std::vector<Key> keys(static_cast<size_t>(count));
    char* at = buffer.get();
    for (qsizetype i = 0; i < count; ++i) {
        const QString& line = lines[i];
        Key k{{0, 0}, at, line.size(), i};
        for (qsizetype c = 0; c < line.size(); ++c) {
            const char16_t u = line[c].unicode();
            // A NUL would read as the padding of a shorter line.
            if (u >= 0x80 || u == 0) {
                k.folded = nullptr;
                break;
            }
            at[c] = char(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
        }
        if (k.folded) {
            for (qsizetype c = 0; c < 16; ++c)
                k.head[c / 8] = (k.head[c / 8] << 8) |
                                (c < k.size ? static_cast<unsigned char>(at[c]) : 0);
            at += line.size();
        }
        keys[size_t(i)] = k;
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& x, const Key& y) {
        int c = 0;
        if (x.folded && y.folded) {
            if (x.head[0] != y.head[0])
                return x.head[0] < y.head[0];
            if (x.head[1] != y.head[1])
                return x.head[1] < y.head[1];
            // The first sixteen bytes are equal, and so is the length when it is below 17.
            if (x.size > 16 && y.size > 16)
                c = std::memcmp(x.folded + 16, y.folded + 16,
                                size_t(std::min(x.size, y.size) - 16));
            if (c == 0)
                c = x.size < y.size ? -1 : (x.size > y.size ? 1 : 0);
        } else {
            c = QString::compare(lines[x.index], lines[y.index], Qt::CaseInsensitive);
        }
        return c != 0 ? c < 0 : x.index < y.index;
    });
    QStringList sorted;
    sorted.reserve(count);
    for (const Key& k : keys)
        sorted.append(std::move(lines[k.index]));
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
