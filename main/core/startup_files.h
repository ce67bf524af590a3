#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

// "search.ini": one pattern a line, empty lines skipped. nullopt when the file is missing (the
// search box then takes its built-in list).
std::optional<QStringList> readSearchHistory(const QString& path);

// The script plug-in table: "pattern script.htm" entries from each "Script/*.htm" with an
// ".ini" file of the same base name, one entry per non-empty ini line (lower-cased), at most
// 51 in all. Scripts are taken in name order.
QStringList buildScriptTable(const QString& scriptDir);
inline constexpr int kMaxScriptEntries = 51;

struct ScriptEntry {
    QString pattern;
    QString script;
};
// Splits an entry at its last blank.
ScriptEntry splitScriptEntry(const QString& entry);

} // namespace quillon
