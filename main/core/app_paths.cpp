#include "main/core/app_paths.h"

#include "common/paths.h"

#include <QCryptographicHash>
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
    const QString parent = QFileInfo(folder).path();
    if (!QFileInfo(parent).isDir() && !makePrivateFolder(parent) && !QDir().mkpath(parent))
        return false;
    return makePrivateFolder(folder);
}

bool AppPaths::makePrivateFolder(const QString& path) {
    const QString folder = QDir::cleanPath(path);
    if (folder.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QString AppPaths::userTempDir(const QString& tempDir) {
    return paths::withTrailingSlash(paths::withTrailingSlash(tempDir) +
                                    QStringLiteral("quillon-%1").arg(::geteuid()));
}

QString AppPaths::userRuntimeDir() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith(u'/')) {
        struct stat st {};
        const QByteArray native = QFile::encodeName(QDir::cleanPath(runtime));
        if (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid())
            return paths::withTrailingSlash(QDir::cleanPath(runtime));
    }
    const QString tmp = qEnvironmentVariable("TMPDIR");
    const QString own = userTempDir(tmp.isEmpty() ? QStringLiteral("/tmp") : tmp);
    if (makePrivateFolder(own))
        return own;
    // Somebody else holds that name in the shared folder: the user's cache folder instead.
    const QString cache = paths::withTrailingSlash(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
        QStringLiteral("/Quillon"));
    QDir().mkpath(QFileInfo(QDir::cleanPath(cache)).path());
    return makePrivateFolder(cache) ? cache : QString();
}

QString AppPaths::instanceId(const QString& dir) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QDir::cleanPath(dir).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

QString AppPaths::settledArcTempDir(const QString& stored) const {
    if (arcTempDefault.isEmpty() || stored.isEmpty())
        return stored;
    const QString root = QDir::cleanPath(userTempDir(tempDir));
    const QString clean = QDir::cleanPath(stored);
    if (QFileInfo(clean).path() == root && clean != QDir::cleanPath(arcTempDefault))
        return arcTempDefault;
    return stored;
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
    p.runtimeDir = userRuntimeDir();
    // The instance's folder itself is made when first needed (the work folder's preparation,
    // the settings dialog), so merely starting leaves nothing behind.
    const QString userTemp = userTempDir(p.tempDir);
    if (makePrivateFolder(userTemp))
        p.arcTempDefault = userTemp + instanceId(p.dataDir) + u'/';
    else if (!p.runtimeDir.isEmpty())
        // Without a private folder of our own in the temporary folder, the runtime folder.
        p.arcTempDefault = p.runtimeDir + QStringLiteral("quillon-") + instanceId(p.dataDir) + u'/';
    else
        p.arcTempDefault = p.tempDir; // the old shared place, still checked before each use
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
