#pragma once
#include <QString>

// Text helpers that count positions the way the program's rules are written: positions start
// at 1 and 0 means "not found". All work in QString units.
namespace quillon::str {

// Position (from 1) of the first occurrence of needle at or after position start; 0 if none.
qsizetype find(const QString& hay, const QString& needle, qsizetype start = 1);
// The same, ignoring letter case.
qsizetype findNoCase(const QString& hay, const QString& needle, qsizetype start = 1);
// Position (from 1) of the last occurrence of needle; 0 if none.
qsizetype findLast(const QString& hay, const QString& needle);
// Characters from position start (from 1), count of them (all when count < 0).
QString mid(const QString& s, qsizetype start, qsizetype count = -1);
QString left(const QString& s, qsizetype count);
QString right(const QString& s, qsizetype count);

} // namespace quillon::str
