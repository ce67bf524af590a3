#include "main/core/startup_files.h"

#include "common/textfile.h"
#include "common/wildcard.h"

#include <QDir>

namespace quillon {

std::optional<QStringList> readSearchHistory(const QString& path) {
    bool ok = false;
    const QStringList lines = textfile::readLines(path, &ok);
    if (!ok)
        return std::nullopt;
    QStringList out;
    for (const QString& l : lines)
        if (!l.isEmpty())
            out << l;
    return out;
}

QStringList buildScriptTable(const QString& scriptDir) {
    QStringList table;
    QDir dir(scriptDir);
    QStringList names = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The ".ini" beside a script is found whatever the case of either name ("ABC.HTM" with
    // "abc.ini"): scripts come from systems whose file names ignore case. A name written
    // exactly like the script's goes first.
    const auto iniOf = [&names](const QString& script) {
        const QString exact = script.left(script.size() - 4) + QStringLiteral(".ini");
        if (names.contains(exact))
            return exact;
        for (const QString& n : names)
            if (n.compare(exact, Qt::CaseInsensitive) == 0)
                return n;
        return exact;
    };
    for (const QString& name : names) {
        if (!wildcardMatch(name.toLower(), QStringLiteral("*.htm")))
            continue;
        bool ok = false;
        const QStringList lines = textfile::readLines(dir.filePath(iniOf(name)), &ok);
        if (!ok)
            continue;
        for (const QString& l : lines) {
            if (l.isEmpty())
                continue;
            if (table.size() >= kMaxScriptEntries)
                return table;
            table << l.toLower() + u' ' + name;
        }
    }
    return table;
}

ScriptEntry splitScriptEntry(const QString& entry) {
    const qsizetype blank = entry.lastIndexOf(u' ');
    if (blank < 0)
        return {entry, {}};
    return {entry.left(blank), entry.mid(blank + 1)};
}

} // namespace quillon
