#include "platform/desktop_shell.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace quillon {

QUrl urlForOpening(const QString& pathOrUrl) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (!pathOrUrl.startsWith(u'/') && scheme.match(pathOrUrl).hasMatch())
        return QUrl(pathOrUrl);
    return QUrl::fromLocalFile(pathOrUrl);
}

bool DesktopShell::open(const QString& pathOrUrl) {
    if (pathOrUrl.isEmpty())
        return false;
    return QDesktopServices::openUrl(urlForOpening(pathOrUrl));
}

} // namespace quillon
