#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace quillon {

// The per-user registry store: keys (paths with "\" between their names, compared without
// regard to letter case) holding named values, each a text or a 32-bit number. A key's
// default value has the empty name. Keys exist on their own (a key can be empty) and a key
// implies its parents.
//
// Kept in one text file (by default ~/.config/Quillon/registry.reg): a section per key,
// "[Software\Tembar\SPI]", and a line per value, name=s:text or name=d:number, "@" naming the
// default value; "\", "=", "[", "]" and line breaks of names and texts are escaped. Every
// change replaces the file atomically (mode 0600). A store made with an empty path lives in
// memory only (the test double). A missing file is an empty store; a file that exists but
// cannot be read or parsed leaves the store read-only, so nothing the user had is written
// over. A failed change leaves the store as it was and returns false. Window thread only.
class RegistryStore {
public:
    explicit RegistryStore(QString path);
    static QString defaultPath(); // $XDG_CONFIG_HOME (else ~/.config) + "/Quillon/registry.reg"
    const QString& path() const { return path_; }

    bool keyExists(const QString& key) const;
    // Creates the key and its parents; true when it exists afterwards.
    bool createKey(const QString& key);
    // Deletes the key, its values and every key below it; false when it did not exist.
    bool deleteKey(const QString& key);
    // The names of the keys directly below key, in the order they were created.
    QStringList subKeys(const QString& key) const;

    // A value: a QString or a quint32 in the variant; nullopt when key or value is missing.
    std::optional<QVariant> value(const QString& key, const QString& name) const;
    // The value names of key in the order they were first set.
    QStringList valueNames(const QString& key) const;
    // Sets a value, creating the key when missing.
    bool setString(const QString& key, const QString& name, const QString& text);
    bool setNumber(const QString& key, const QString& name, quint32 number);
    // false when the value did not exist.
    bool deleteValue(const QString& key, const QString& name);

    // Tests: every change fails, as with a store that cannot be written.
    bool failWrites = false;

private:
    struct Value {
        QString name;
        QVariant data;
    };
    struct Key {
        QString name; // full path as first created
        QList<Value> values;
    };
    static QString normalise(const QString& key);
    const Key* find(const QString& key) const;
    int indexOf(const QString& key) const;
    void ensure(const QString& key);
    bool commit(QList<Key> next);
    bool setValue(const QString& key, const QString& name, const QVariant& v);
    void load();
    QString serialise(const QList<Key>& keys) const;

    QString path_;
    bool readOnly_ = false;
    QList<Key> keys_;
};

} // namespace quillon
