#include "common/strings.h"

namespace quillon::str {

qsizetype find(const QString& hay, const QString& needle, qsizetype start) {
    if (start < 1)
        start = 1;
    if (start > hay.size() + 1)
        return 0;
    const qsizetype i = hay.indexOf(needle, start - 1, Qt::CaseSensitive);
    return i < 0 ? 0 : i + 1;
}

qsizetype findNoCase(const QString& hay, const QString& needle, qsizetype start) {
    if (start < 1)
        start = 1;
    if (start > hay.size() + 1)
        return 0;
    const qsizetype i = hay.indexOf(needle, start - 1, Qt::CaseInsensitive);
    return i < 0 ? 0 : i + 1;
}

qsizetype findLast(const QString& hay, const QString& needle) {
    const qsizetype i = hay.lastIndexOf(needle);
    return i < 0 ? 0 : i + 1;
}

QString mid(const QString& s, qsizetype start, qsizetype count) {
    if (start < 1 || start > s.size())
        return {};
    return s.mid(start - 1, count);
}

QString left(const QString& s, qsizetype count) {
    return count <= 0 ? QString() : s.left(count);
}

QString right(const QString& s, qsizetype count) {
    return count <= 0 ? QString() : s.right(count);
}

} // namespace quillon::str
