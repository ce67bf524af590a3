#include "main/browser/drives.h"

#include "platform/linux_system_figures.h"

namespace quillon::drives {

QStringList mountPoints() {
    return driveBoxEntries();
}

QString driveOf(const QString& path, const QStringList& drives) {
    QString best = QStringLiteral("/");
    for (const QString& d : drives) {
        if (d == QLatin1String("/"))
            continue;
        if ((path == d || path.startsWith(d + QLatin1Char('/'))) && d.size() > best.size())
            best = d;
    }
    return best;
}

} // namespace quillon::drives
