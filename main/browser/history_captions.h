#pragma once
#include <QString>
#include <QStringList>

namespace quillon {

class SettingsLineTable;

// The history lists as their captions: entry i (0 = newest) reads "<i + 1>、<value>". The
// caption is the whole store of an entry.
namespace history {

inline constexpr int kEntries = 10;

QString emptyValue();                                // "(なし)"
QString caption(int position, const QString& value); // position 1 … 10
// Everything after the first "、", so values holding "、" themselves stay whole.
QString valueOf(const QString& caption);
// "1、(なし)" … "10、(なし)".
QStringList emptyCaptions();

// The newest value goes first and the tenth falls off; only a repetition of the newest
// value changes nothing (exact, case-sensitive). An empty value (a cleared selection) is
// not recorded: it would make an entry that opens nothing.
QStringList add(const QStringList& captions, const QString& value);

// FILELOG keys "1" … "10" from the start-up line table; keys without a value keep their
// caption.
QStringList loadFiles(const QStringList& captions, const SettingsLineTable& table);
// DIRLOG the same way, except that the folder shown at start-up always comes first: when it
// is not the newest saved folder, the saved ones move down one place (the tenth is dropped).
QStringList loadFolders(const QStringList& captions, const SettingsLineTable& table,
                        const QString& currentFolder);

// The (key, value) pairs the exit writes: position number and value of each entry that is
// not empty.
QList<std::pair<QString, QString>> savedPairs(const QStringList& captions);

} // namespace history
} // namespace quillon
