#include "main/mediainfo/rename.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace quillon::rename {

namespace {

RenameError errorOf(int e) {
    switch (e) {
    case EEXIST:
    case ENOTEMPTY:
        return RenameError::TargetExists;
    case ENOENT:
    case ENOTDIR:
        return RenameError::SourceMissing;
    case EACCES:
    case EPERM:
        return RenameError::AccessDenied;
    case EROFS:
        return RenameError::ReadOnly;
    case EBUSY:
    case ETXTBSY:
        return RenameError::Busy;
    case ENAMETOOLONG:
        return RenameError::NameTooLong;
    default:
        return RenameError::Other;
    }
}

RenameResult failed(int e) {
    RenameResult r;
    r.error = errorOf(e);
    if (r.error == RenameError::Other)
        r.systemText = QString::fromLocal8Bit(std::strerror(e));
    return r;
}

} // namespace

QString informationName(const QString& fileName, const QString& information) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    return base + u'(' + information + QStringLiteral(").") + extension;
}

QString windowInformationName(const QString& fileName, const QString& information) {
    if (!fileName.contains(u'.'))
        return fileName + u'(' + information + u')';
    return informationName(fileName, information);
}

QString folderWithSlashOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

RenameError checkNewName(const QString& newName) {
    if (newName.isEmpty() || newName == u"." || newName == u".." || newName.contains(u'/') ||
        newName.contains(QChar(0)))
        return RenameError::InvalidName;
    return RenameError::None;
}

RenameResult renameInFolder(const QString& oldPath, const QString& newName) {
    if (const RenameError e = checkNewName(newName); e != RenameError::None)
        return {e, {}};
    const QByteArray from = QFile::encodeName(oldPath);
    const QByteArray to = QFile::encodeName(folderWithSlashOf(oldPath) + newName);

    struct stat st {};
    if (::lstat(from.constData(), &st) != 0)
        return failed(errno);
    // Refusing to replace is part of the rename itself, so a file that appears meanwhile is
    // not overwritten either.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    const int e = errno;
    if (e != EINVAL && e != ENOSYS)
        return failed(e);
    // File systems without the no-replace flag: check, then rename.
    if (::lstat(to.constData(), &st) == 0)
        return failed(EEXIST);
    if (::rename(from.constData(), to.constData()) != 0)
        return failed(errno);
    return {};
}

QString failureReason(const RenameResult& result, const QString& newName) {
    switch (result.error) {
    case RenameError::None:
        return {};
    case RenameError::InvalidName:
        if (newName.contains(u'/'))
            return QStringLiteral("ファイル名に「/」は使えません。");
        return QStringLiteral("「%1」はファイル名に使えません。").arg(newName);
    case RenameError::TargetExists:
        return QStringLiteral("「%1」という名前のファイルがすでにあります。").arg(newName);
    case RenameError::SourceMissing:
        return QStringLiteral("元のファイルが見つかりません。");
    case RenameError::AccessDenied:
        return QStringLiteral("アクセスが拒否されました。");
    case RenameError::ReadOnly:
        return QStringLiteral("書き込みのできない場所です。");
    case RenameError::Busy:
        return QStringLiteral("ファイルが使用中です。");
    case RenameError::NameTooLong:
        return QStringLiteral("ファイル名が長すぎます。");
    case RenameError::Other:
        break;
    }
    return QStringLiteral("エラー: ") + result.systemText;
}

WindowLayout windowLayout(int windowWidth, int windowHeight, int captionHeight, QSize button) {
    WindowLayout l;
    // A window made smaller than the controls' margins shows an empty list, not a negative one.
    l.list = QRect(0, 0, qMax(0, windowWidth - 120), qMax(0, windowHeight - (captionHeight + 615)));
    l.button = QPoint(windowWidth - (button.width() + 200),
                      windowHeight - (button.height() + 180 + captionHeight));
    return l;
}

} // namespace quillon::rename
