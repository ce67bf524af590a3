#include "main/core/app_paths.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {
namespace {

QString existingOr(const QString& path, const QString& fallback) {
    return QDir(path).exists() ? path : fallback;
}

} // namespace

QString AppPaths::archiveWorkFolder(const QString& arcTempDir) {
    return paths::withTrailingSlash(arcTempDir) + QStringLiteral("QuillonTemp/");
}

bool AppPaths::prepareArchiveWorkFolder(const QString& arcTempDir) {
    const QString folder = QDir::cleanPath(archiveWorkFolder(arcTempDir));
    const QByteArray native = QFile::encodeName(folder);
    if (!QDir().mkpath(QFileInfo(folder).path()))
        return false;
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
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
    p.dataDir = dataDirFor(p.appDir);
    return p;
}

QString AppPaths::dataDirFor(const QString& appDir) {
    const QString dir = paths::withTrailingSlash(QDir::cleanPath(QDir(appDir).absolutePath()));
    // A folder that is not there (only named) decides nothing: it stays the place.
    if (!QFileInfo(dir).isDir() || ::access(QFile::encodeName(dir).constData(), W_OK) == 0)
        return dir;
    const QString own = paths::withTrailingSlash(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/Quillon"));
    QDir().mkpath(own);
    return own;
}

} // namespace quillon
