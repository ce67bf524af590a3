#include "platform/registry.h"

#include "common/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace quillon {

namespace {

QString escape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '%': out += QLatin1String("%25"); break;
        case '\r': out += QLatin1String("%0D"); break;
        case '\n': out += QLatin1String("%0A"); break;
        case '=': out += QLatin1String("%3D"); break;
        case '[': out += QLatin1String("%5B"); break;
        case ']': out += QLatin1String("%5D"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescape(const QString& s) {
    return QUrl::fromPercentEncoding(s.toUtf8());
}

} // namespace

RegistryStore::RegistryStore(QString path) : path_(std::move(path)) { load(); }

QString RegistryStore::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/Quillon/registry.reg");
}

QString RegistryStore::normalise(const QString& key) {
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\')).toLower();
}

int RegistryStore::indexOf(const QString& key) const {
    const QString n = normalise(key);
    for (int i = 0; i < keys_.size(); ++i)
        if (normalise(keys_[i].name) == n)
            return i;
    return -1;
}

const RegistryStore::Key* RegistryStore::find(const QString& key) const {
    const int i = indexOf(key);
    return i < 0 ? nullptr : &keys_[i];
}

bool RegistryStore::keyExists(const QString& key) const {
    if (normalise(key).isEmpty())
        return true; // the root always exists
    return find(key) != nullptr;
}

void RegistryStore::ensure(const QString& key) {
    const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& p : parts) {
        path = path.isEmpty() ? p : path + QLatin1Char('\\') + p;
        if (indexOf(path) < 0)
            keys_.append(Key{path, {}});
    }
}

bool RegistryStore::commit(QList<Key> next) {
    if (failWrites || readOnly_)
        return false;
    if (!path_.isEmpty()) {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        if (!textfile::replaceFile(path_, serialise(next).toUtf8(), nullptr,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
    }
    keys_ = std::move(next);
    return true;
}

bool RegistryStore::createKey(const QString& key) {
    if (normalise(key).isEmpty())
        return true;
    if (find(key))
        return true;
    QList<Key> before = keys_;
    ensure(key);
    QList<Key> next = keys_;
    keys_ = before;
    return commit(std::move(next));
}

bool RegistryStore::deleteKey(const QString& key) {
    const QString n = normalise(key);
    if (n.isEmpty() || !find(key))
        return false;
    QList<Key> next;
    for (const Key& k : keys_) {
        const QString kn = normalise(k.name);
        if (kn == n || kn.startsWith(n + QLatin1Char('\\')))
            continue;
        next.append(k);
    }
    return commit(std::move(next));
}

QStringList RegistryStore::subKeys(const QString& key) const {
    const QString n = normalise(key);
    const int depth = n.isEmpty() ? 0 : int(n.count(QLatin1Char('\\'))) + 1;
    QStringList out;
    for (const Key& k : keys_) {
        const QString kn = normalise(k.name);
        if (!n.isEmpty() && !kn.startsWith(n + QLatin1Char('\\')))
            continue;
        const QStringList parts = k.name.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        if (parts.size() == depth + 1)
            out << parts.last();
    }
    return out;
}

std::optional<QVariant> RegistryStore::value(const QString& key, const QString& name) const {
    const Key* k = find(key);
    if (!k)
        return std::nullopt;
    for (const Value& v : k->values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return v.data;
    return std::nullopt;
}

QStringList RegistryStore::valueNames(const QString& key) const {
    QStringList out;
    if (const Key* k = find(key))
        for (const Value& v : k->values)
            out << v.name;
    return out;
}

bool RegistryStore::setValue(const QString& key, const QString& name, const QVariant& data) {
    if (normalise(key).isEmpty())
        return false;
    const QList<Key> before = keys_;
    ensure(key);
    const int index = indexOf(key);
    QList<Key> next = keys_;
    keys_ = before;
    Key& k = next[index];
    bool found = false;
    for (Value& v : k.values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.data = data;
            found = true;
        }
    if (!found)
        k.values.append(Value{name, data});
    return commit(std::move(next));
}

bool RegistryStore::setString(const QString& key, const QString& name, const QString& text) {
    return setValue(key, name, QVariant(text));
}

bool RegistryStore::setNumber(const QString& key, const QString& name, quint32 number) {
    return setValue(key, name, QVariant::fromValue(number));
}

bool RegistryStore::deleteValue(const QString& key, const QString& name) {
    const int i = indexOf(key);
    if (i < 0)
        return false;
    QList<Key> next = keys_;
    QList<Value>& vals = next[i].values;
    for (int j = 0; j < vals.size(); ++j)
        if (vals[j].name.compare(name, Qt::CaseInsensitive) == 0) {
            vals.removeAt(j);
            return commit(std::move(next));
        }
    return false;
}

QString RegistryStore::serialise(const QList<Key>& keys) const {
    QString out;
    for (const Key& k : keys) {
        out += QLatin1Char('[') + escape(k.name) + QLatin1String("]\n");
        for (const Value& v : k.values) {
            out += v.name.isEmpty() ? QStringLiteral("@") : escape(v.name);
            if (v.data.typeId() == QMetaType::UInt)
                out += QLatin1String("=d:") + QString::number(v.data.toUInt());
            else
                out += QLatin1String("=s:") + escape(v.data.toString());
            out += QLatin1Char('\n');
        }
    }
    return out;
}

void RegistryStore::load() {
    if (path_.isEmpty())
        return;
    QFileInfo fi(path_);
    if (!fi.exists())
        return;
    QFile f(path_);
    // Only a regular file of sensible size is read; anything else is left alone.
    if (!fi.isFile() || fi.size() > 16 * 1024 * 1024 || !f.open(QIODevice::ReadOnly)) {
        readOnly_ = true;
        return;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QList<Key> keys;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            keys.append(Key{unescape(line.mid(1, line.size() - 2)), {}});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (keys.isEmpty() || eq < 0 || line.size() < eq + 3 || line[eq + 2] != QLatin1Char(':')) {
            readOnly_ = true; // not ours: keep it as it is
            keys_.clear();
            return;
        }
        const QString rawName = line.left(eq);
        const QString name = rawName == QLatin1String("@") ? QString() : unescape(rawName);
        const QChar type = line[eq + 1];
        const QString text = line.mid(eq + 3);
        QVariant data;
        if (type == QLatin1Char('d')) {
            bool ok = false;
            const quint32 n = text.toUInt(&ok);
            if (!ok) {
                readOnly_ = true;
                keys_.clear();
                return;
            }
            data = QVariant::fromValue(n);
        } else {
            data = QVariant(unescape(text));
        }
        keys.last().values.append(Value{name, data});
    }
    keys_ = std::move(keys);
}

} // namespace quillon
