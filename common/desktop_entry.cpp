#include "common/desktop_entry.h"

#include <QDir>

namespace quillon::desktop_entry {

QString execQuoted(const QString& program) {
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted.append(u'\\');
        quoted.append(c);
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

QString baseFolder(const char* variable, const QString& fallback) {
    const QString v = qEnvironmentVariable(variable);
    QString dir = !v.isEmpty() && QDir::isAbsolutePath(v) ? v : fallback;
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

} // namespace quillon::desktop_entry
