#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// INI files with the semantics of the classic profile functions: names of sections and keys
// are compared without regard to letter case and surrounding blanks; a write creates the file,
// the section and the key when they are missing and keeps every other line as it was; a read
// returns the empty text for a missing section, key or value, and at most 254 bytes of the
// stored text. Files are replaced atomically on every write.
//
// A line the program does not change keeps its bytes: a file with lines in different
// encodings (UTF-8 beside Shift-JIS) is never rewritten as mojibake. A UTF-16 file (with its
// byte-order mark) stays UTF-16.
namespace quillon::ini {

inline constexpr int kMaxValueBytes = 254;

QString read(const QString& path, const QString& section, const QString& key);
bool write(const QString& path, const QString& section, const QString& key, const QString& value);
// Several keys of one section in one replacement of the file, in the order given: all of
// them or (for a text holding a line break, or a failed write) none.
bool writeAll(const QString& path, const QString& section,
              const QList<std::pair<QString, QString>>& entries);
// Writes in several sections in one replacement of the file, so a crash never leaves some of
// them done and others not. An entry whose text holds a line break is left out (as write
// refuses it) and the result is false; the other entries are still written.
struct Entry {
    QString section;
    QString key;
    QString value;
};
bool writeAll(const QString& path, const QList<Entry>& entries);

// A settings file held in memory for many writes: loaded once, changed in place, saved once.
// Lookups are indexed, so a large file costs one read and one write however many keys change.
class Document {
public:
    // An empty document (a file that does not exist yet) when the file is missing; ok is false
    // when the file is there but cannot be read (not a regular file, too large, unreadable).
    static Document load(const QString& path, bool* ok = nullptr);
    // The document of a file's bytes.
    static Document parse(const QByteArray& bytes);

    QString read(const QString& section, const QString& key) const;
    // False (and nothing changed) when a part holds a line break.
    bool write(const QString& section, const QString& key, const QString& value);
    // Writes the whole document to path, atomically.
    bool save(const QString& path) const;
    // The file's bytes as save writes them.
    QByteArray serialize() const;

private:
    struct Line {
        QByteArray raw; // the bytes as read; empty with dirty set for lines the program made
        QString text;
        bool dirty = false;
        std::vector<Line> following; // lines inserted after this one
    };
    struct Section {
        QString name;        // null for the lines before the first section
        int headerLine = -1; // index into lines_
        int lastKeyLine = -1;
        QHash<QString, std::pair<int, int>> keys; // key -> (line, index in following or -1)
    };
    Line* lineAt(std::pair<int, int> where);
    void index();

    bool utf16_ = false;
    bool bigEndian_ = false;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_; // first section of each name
};

// Every settings access goes through one current path. It normally names "Quillon.ini" of the
// application directory; the virtual-folder code switches it to "VirtualFolder.ini" for its
// own reads and writes and back. With a document attached, reads and writes go to the
// document instead of the file (the exit gathers its writes that way).
class Module {
public:
    explicit Module(QString path = {}) : path_(std::move(path)) {}
    const QString& path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    void attach(Document* doc) { doc_ = doc; }
    QString read(const QString& section, const QString& key) const {
        return doc_ ? doc_->read(section, key) : ini::read(path_, section, key);
    }
    bool write(const QString& section, const QString& key, const QString& value) const {
        return doc_ ? doc_->write(section, key, value) : ini::write(path_, section, key, value);
    }
    bool writeAll(const QString& section,
                  const QList<std::pair<QString, QString>>& entries) const {
        if (!doc_)
            return ini::writeAll(path_, section, entries);
        for (const auto& [key, value] : entries)
            if (!doc_->write(section, key, value))
                return false;
        return true;
    }

private:
    QString path_;
    Document* doc_ = nullptr;
};

} // namespace quillon::ini
