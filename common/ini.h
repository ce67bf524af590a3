#pragma once
#include <QList>
#include <QString>

// INI files with the semantics of the classic profile functions: names of sections and keys
// are compared without regard to letter case and surrounding blanks; a write creates the file,
// the section and the key when they are missing and keeps every other line as it was; a read
// returns the empty text for a missing section, key or value, and at most 254 bytes of the
// stored text. Files are replaced atomically on every write.
namespace quillon::ini {

inline constexpr int kMaxValueBytes = 254;

QString read(const QString& path, const QString& section, const QString& key);
bool write(const QString& path, const QString& section, const QString& key, const QString& value);

// Several writes in one replacement of the file, so a crash never leaves some of them done
// and others not. An entry whose text holds a line break is left out (as write refuses it)
// and the result is false; the other entries are still written.
struct Entry {
    QString section;
    QString key;
    QString value;
};
bool writeAll(const QString& path, const QList<Entry>& entries);

// Every settings access goes through one current path. It normally names "Quillon.ini" of the
// application directory; the virtual-folder code switches it to "VirtualFolder.ini" for its
// own reads and writes and back.
class Module {
public:
    explicit Module(QString path = {}) : path_(std::move(path)) {}
    const QString& path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    QString read(const QString& section, const QString& key) const {
        return ini::read(path_, section, key);
    }
    bool write(const QString& section, const QString& key, const QString& value) const {
        return ini::write(path_, section, key, value);
    }

private:
    QString path_;
};

} // namespace quillon::ini
