#include "common/ini.h"

#include "common/textfile.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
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

QString folded(const QString& s) {
    return s.trimmed().toCaseFolded();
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

QString storedValue(QString v) {
    v = v.trimmed();
    // Quotes around the whole value are dropped, as the profile functions do.
    if (v.size() >= 2 && ((v.startsWith(u'"') && v.endsWith(u'"')) ||
                          (v.startsWith(u'\'') && v.endsWith(u'\''))))
        v = v.mid(1, v.size() - 2);
    return limitBytes(v);
}

bool hasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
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
        if (keyLine(line, &k, &v) && same(k, key))
            return storedValue(v);
    }
    return QString(u""_qs);
}

bool write(const QString& path, const QString& section, const QString& key, const QString& value) {
    bool ok = false;
    Document doc = Document::load(path, &ok);
    // A file that is there but cannot be read is not replaced by one holding this key alone.
    if (!ok)
        return false;
    return doc.write(section, key, value) && doc.save(path);
}

bool writeAll(const QString& path, const QString& section,
              const QList<std::pair<QString, QString>>& entries) {
    bool ok = false;
    Document doc = Document::load(path, &ok);
    if (!ok)
        return false;
    for (const auto& [key, value] : entries)
        if (!doc.write(section, key, value))
            return false;
    return doc.save(path);
}

bool writeAll(const QString& path, const QList<Entry>& entries) {
    bool ok = false;
    Document doc = Document::load(path, &ok);
    if (!ok)
        return false;
    bool all = true;
    for (const Entry& e : entries)
        all = doc.write(e.section, e.key, e.value) && all;
    return doc.save(path) && all;
}

Document Document::load(const QString& path, bool* ok) {
    QByteArray bytes;
    const textfile::ReadStatus status = textfile::readBytes(path, &bytes);
    if (ok)
        *ok = status == textfile::ReadStatus::Ok || status == textfile::ReadStatus::Missing;
    return parse(bytes);
}

Document Document::parse(const QByteArray& bytes) {
    Document d;
    if (textfile::isUtf16(bytes)) {
        d.utf16_ = true;
        d.bigEndian_ = bytes.startsWith("\xFE\xFF");
        QString text = textfile::decode(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = text.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString& l : lines) {
            if (l.endsWith(u'\r'))
                l.chop(1);
            d.lines_.push_back({{}, l, true, {}});
        }
    } else {
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            // The mark stays with the first line's bytes; its text goes without it.
            const QList<QByteArray> lines = textfile::splitLines(bytes);
            for (qsizetype i = 0; i < lines.size(); ++i)
                d.lines_.push_back(
                    {lines[i], textfile::decodeLine(i == 0 ? lines[i].mid(3) : lines[i]), false, {}});
        } else {
            for (const QByteArray& l : textfile::splitLines(bytes))
                d.lines_.push_back({l, textfile::decodeLine(l), false, {}});
        }
    }
    d.index();
    return d;
}

void Document::index() {
    sections_.clear();
    sectionIndex_.clear();
    sections_.push_back(Section{});
    for (int i = 0; i < int(lines_.size()); ++i) {
        const QString s = sectionName(lines_[i].text);
        if (!s.isNull()) {
            Section sec;
            sec.name = s;
            sec.headerLine = i;
            sections_.push_back(sec);
            const QString f = folded(s);
            if (!sectionIndex_.contains(f))
                sectionIndex_.insert(f, int(sections_.size()) - 1);
            continue;
        }
        Section& sec = sections_.back();
        QString k;
        if (keyLine(lines_[i].text, &k, nullptr)) {
            sec.lastKeyLine = i;
            const QString f = folded(k);
            if (!sec.keys.contains(f))
                sec.keys.insert(f, {i, -1});
        }
    }
}

Document::Line* Document::lineAt(std::pair<int, int> where) {
    Line& l = lines_[size_t(where.first)];
    return where.second < 0 ? &l : &l.following[size_t(where.second)];
}

QString Document::read(const QString& section, const QString& key) const {
    const auto s = sectionIndex_.constFind(folded(section));
    if (s == sectionIndex_.cend())
        return QString(u""_qs);
    const Section& sec = sections_[size_t(*s)];
    const auto k = sec.keys.constFind(folded(key));
    if (k == sec.keys.cend())
        return QString(u""_qs);
    const Line& l = lines_[size_t(k->first)];
    const Line& line = k->second < 0 ? l : l.following[size_t(k->second)];
    QString name, value;
    keyLine(line.text, &name, &value);
    return storedValue(value);
}

bool Document::write(const QString& section, const QString& key, const QString& value) {
    // A line break would split the entry into lines of its own (a file name can hold one).
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    const QString newLine = key + u'=' + value;
    const QString fs = folded(section);
    auto s = sectionIndex_.find(fs);
    if (s == sectionIndex_.end()) {
        lines_.push_back({{}, u'[' + section + u']', true, {}});
        Section sec;
        sec.name = section;
        sec.headerLine = int(lines_.size()) - 1;
        sections_.push_back(sec);
        s = sectionIndex_.insert(fs, int(sections_.size()) - 1);
    }
    Section& sec = sections_[size_t(*s)];
    const QString fk = folded(key);
    if (const auto k = sec.keys.find(fk); k != sec.keys.end()) {
        Line* l = lineAt(*k);
        if (l->text != newLine) {
            l->text = newLine;
            l->dirty = true;
        }
        return true;
    }
    // A new key goes after the section's last key (after the header when it has none).
    const int at = sec.lastKeyLine >= 0 ? sec.lastKeyLine : sec.headerLine;
    std::vector<Line>& after = lines_[size_t(at)].following;
    after.push_back({{}, newLine, true, {}});
    sec.keys.insert(fk, {at, int(after.size()) - 1});
    if (sec.lastKeyLine < 0)
        sec.lastKeyLine = at;
    return true;
}

bool Document::save(const QString& path) const {
    return textfile::replaceFile(path, serialize());
}

QByteArray Document::serialize() const {
    QByteArray out;
    QStringEncoder utf16(bigEndian_ ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
    if (utf16_)
        out += bigEndian_ ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    const auto put = [&](const Line& l) {
        if (utf16_) {
            out += QByteArray(utf16(l.text + QStringLiteral("\r\n")));
            return;
        }
        out += l.dirty ? textfile::encode(l.text) : l.raw;
        out += "\r\n";
    };
    for (const Line& l : lines_) {
        put(l);
        for (const Line& f : l.following)
            put(f);
    }
    return out;
}

} // namespace quillon::ini
