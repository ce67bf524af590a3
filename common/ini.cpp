#include "common/ini.h"

#include "common/textfile.h"

#include <QFileInfo>
#include <QStringList>

namespace quillon::ini {
namespace {

// "[name]" (blanks allowed around) -> name; otherwise a null string.
QString sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return {};
}

bool keyLine(const QString& line, QString* key, QString* value) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1);
    return true;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString limitBytes(const QString& value) {
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        qsizetype len = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const int w = textfile::encode(value.mid(i, len)).size();
        if (bytes + w > kMaxValueBytes)
            break;
        bytes += w;
        out += value.mid(i, len);
        i += len - 1;
    }
    return out;
}

} // namespace

QString read(const QString& path, const QString& section, const QString& key) {
    const QStringList lines = textfile::readLines(path);
    bool inSection = false;
    for (const QString& line : lines) {
        const QString s = sectionName(line);
        if (!s.isNull()) {
            if (inSection)
                break; // only the first matching section is consulted
            inSection = same(s, section);
            continue;
        }
        if (!inSection)
            continue;
        QString k, v;
        if (keyLine(line, &k, &v) && same(k, key)) {
            v = v.trimmed();
            // Quotes around the whole value are dropped, as the profile functions do.
            if (v.size() >= 2 && ((v.startsWith(u'"') && v.endsWith(u'"')) ||
                                  (v.startsWith(u'\'') && v.endsWith(u'\''))))
                v = v.mid(1, v.size() - 2);
            return limitBytes(v);
        }
    }
    return QString(u""_qs);
}

namespace {

// One write into the lines of a file; false for a text holding a line break.
bool writeInto(QStringList& lines, const QString& section, const QString& key,
               const QString& value) {
    // A line break would split the entry into lines of its own (a file name can hold one).
    for (const QString* part : {&section, &key, &value})
        if (part->contains(u'\n') || part->contains(u'\r'))
            return false;
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString s = sectionName(lines[i]);
        if (!s.isNull() && same(s, section)) {
            header = i;
            break;
        }
    }
    const QString newLine = key + u'=' + value;
    if (header < 0) {
        lines << (u'[' + section + u']') << newLine;
    } else {
        qsizetype end = lines.size();
        qsizetype lastKey = header;
        bool replaced = false;
        for (qsizetype i = header + 1; i < lines.size(); ++i) {
            if (!sectionName(lines[i]).isNull()) {
                end = i;
                break;
            }
            QString k;
            if (keyLine(lines[i], &k, nullptr)) {
                lastKey = i;
                if (same(k, key)) {
                    lines[i] = newLine;
                    replaced = true;
                    break;
                }
            }
        }
        Q_UNUSED(end);
        if (!replaced)
            lines.insert(lastKey + 1, newLine);
    }
    return true;
}

} // namespace

bool write(const QString& path, const QString& section, const QString& key, const QString& value) {
    QStringList lines = textfile::readLines(path);
    if (!writeInto(lines, section, key, value))
        return false;
    return textfile::writeLines(path, lines);
}

bool writeAll(const QString& path, const QList<Entry>& entries) {
    QStringList lines = textfile::readLines(path);
    bool all = true;
    for (const Entry& e : entries)
        all = writeInto(lines, e.section, e.key, e.value) && all;
    return textfile::writeLines(path, lines) && all;
}

} // namespace quillon::ini
