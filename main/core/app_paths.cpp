#include "main/core/app_paths.h"

#include "common/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace quillon {
namespace {

QString existingOr(const QString& path, const QString& fallback) {
    return QDir(path).exists() ? path : fallback;
}

} // namespace

QString AppPaths::archiveWorkFolder(const QString& arcTempDir) {
    return paths::withTrailingSlash(arcTempDir) + QStringLiteral("QuillonTemp/");
}

AppPaths AppPaths::forAppDir(const QString& appDir) {
    AppPaths p;
    p.appDir = paths::withTrailingSlash(QDir::cleanPath(QDir(appDir).absolutePath()));
    p.systemRoot = QStringLiteral("/");
    const QString tmp = qEnvironmentVariable("TMPDIR");
    p.tempDir = paths::withTrailingSlash(tmp.isEmpty() ? QStringLiteral("/tmp") : tmp);
    const QString home = QDir::homePath();
    // Qt reads the XDG user directories (~/.config/user-dirs.dirs) for these; when a folder
    // is not there the conventional name is used.
    p.desktopDir = paths::withTrailingSlash(
        existingOr(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                   home + QStringLiteral("/Desktop")));
    p.documentsDir = paths::withTrailingSlash(
        existingOr(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                   home + QStringLiteral("/Documents")));
    p.sendToDir = home + QStringLiteral("/.local/share/Quillon/SendTo/");
    return p;
}

} // namespace quillon
