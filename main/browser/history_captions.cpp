#include "main/browser/history_captions.h"

#include "main/core/settings_table.h"

namespace quillon::history {
namespace {

const QChar kMark(u'、');

QStringList loadSection(QStringList captions, const SettingsLineTable& table,
                        const QString& section, int firstPosition, int lastKey) {
    for (int n = 1; n <= lastKey; ++n) {
        const QString v = table.readFromSection(section, QString::number(n));
        const int position = n + firstPosition - 1;
        if (!v.isEmpty() && position <= captions.size())
            captions[position - 1] = caption(position, v);
    }
    return captions;
}

} // namespace

QString emptyValue() {
    return QStringLiteral("(なし)");
}

QString caption(int position, const QString& value) {
    return QString::number(position) + kMark + value;
}

QString valueOf(const QString& caption) {
    const qsizetype at = caption.indexOf(kMark);
    return at < 0 ? QString() : caption.mid(at + 1);
}

QStringList emptyCaptions() {
    QStringList out;
    for (int i = 1; i <= kEntries; ++i)
        out << caption(i, emptyValue());
    return out;
}

QStringList add(const QStringList& captions, const QString& value) {
    if (captions.isEmpty() || value.isEmpty() || valueOf(captions[0]) == value)
        return captions;
    QStringList out = captions;
    for (qsizetype k = out.size() - 1; k >= 1; --k)
        out[k] = caption(int(k) + 1, valueOf(captions[k - 1]));
    out[0] = caption(1, value);
    return out;
}

QStringList loadFiles(const QStringList& captions, const SettingsLineTable& table) {
    return loadSection(captions, table, QStringLiteral("FILELOG"), 1, kEntries);
}

QStringList loadFolders(const QStringList& captions, const SettingsLineTable& table,
                        const QString& currentFolder) {
    const QString section = QStringLiteral("DIRLOG");
    QStringList out;
    if (table.readFromSection(section, QStringLiteral("1")) == currentFolder)
        out = loadSection(captions, table, section, 1, kEntries);
    else
        out = loadSection(captions, table, section, 2, kEntries - 1);
    if (!out.isEmpty())
        out[0] = caption(1, currentFolder);
    return out;
}

QList<std::pair<QString, QString>> savedPairs(const QStringList& captions) {
    QList<std::pair<QString, QString>> out;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QString v = valueOf(captions[i]);
        if (v != emptyValue())
            out.append({QString::number(i + 1), v});
    }
    return out;
}

} // namespace quillon::history
