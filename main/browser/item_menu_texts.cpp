#include "main/browser/item_menu_texts.h"

#include "common/numbers.h"
#include "main/browser/shortcut.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace quillon {
namespace {

constexpr int kHeaderWidth = 35;

QString lastName(const QString& folder) {
    return folder.mid(folder.lastIndexOf(u'/') + 1);
}

QString timeText(const QDateTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QStringLiteral("-");
}

} // namespace

MenuHeader fileHeader(const QString& text) {
    if (text.size() < kHeaderWidth)
        return {QStringLiteral("[ ") + text + QStringLiteral(" ]"), {}, false};
    return {QStringLiteral("[ ") + text.left(kHeaderWidth) + QStringLiteral(" ..."),
            QStringLiteral("... ") + text.mid(kHeaderWidth) + QStringLiteral(" ]"), true};
}

MenuHeader folderHeader(const QString& folder) {
    if (folder.endsWith(u'/'))
        return {QStringLiteral("[ ") + folder + QStringLiteral(" ]"), {}, false};
    return fileHeader(lastName(folder));
}

QString folderCopyName(const QString& folder) {
    return folder.endsWith(u'/') ? folder : lastName(folder);
}

bool offersThumbnails(const QString& name) {
    const QString lower = name.toLower();
    for (const char* ext : {".swf", ".dcr", ".wmv", ".mpeg", ".mpg", ".avi"})
        if (lower.endsWith(QLatin1String(ext)))
            return true;
    return false;
}

QString menuText(const QString& text) {
    QString out = text;
    return out.replace(u'&', QStringLiteral("&&"));
}

QString shortcutTitle(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QList<ProgramShortcut> readShortcutCollection(const QString& folder, int limit) {
    QList<ProgramShortcut> out;
    if (folder.isEmpty() || limit <= 0)
        return out;
    const QDir dir(folder);
    // Named pipes and other special files are not shortcuts (reading one would wait).
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files) {
        if (!f.isFile() || !isShortcutName(f.fileName()))
            continue;
        const QString path = f.absoluteFilePath();
        out.append({shortcutTitle(f.fileName()), resolveShortcut(path),
                    isApplicationLauncher(path) ? path : QString()});
        if (out.size() >= limit)
            break;
    }
    return out;
}

QString crcToolArgument(const QString& path, int width, int chunkMegabytes) {
    return u'"' + path + QStringLiteral("/ ") + QString::number(width) + u' ' +
           QString::number(chunkMegabytes) + u'"';
}

QString binaryPreviewArgument(const QString& path) {
    return u'"' + path + u'"';
}

QString propertiesMessage(const QString& path) {
    const QFileInfo info(path);
    QStringList lines;
    const QString clean = QDir::cleanPath(path);
    const bool root = clean == QStringLiteral("/");
    lines << QStringLiteral("名前：") + (root ? clean : info.fileName());
    lines << QStringLiteral("場所：") + (root ? clean : info.absolutePath());
    if (!info.exists() && !info.isSymLink()) {
        lines << QStringLiteral("見つかりません。");
        return lines.join(u'\n');
    }
    lines << QStringLiteral("種類：") +
                 (info.isSymLink() ? QStringLiteral("リンク（") + info.symLinkTarget() + u'）'
                  : info.isDir()   ? QStringLiteral("フォルダ")
                  : info.isFile()  ? QStringLiteral("ファイル")
                                   : QStringLiteral("特殊ファイル"));
    if (info.isFile())
        lines << QStringLiteral("サイズ：") + thousandsGrouped(info.size()) +
                     QStringLiteral(" バイト");
    lines << QStringLiteral("作成日時：") + timeText(info.birthTime());
    lines << QStringLiteral("更新日時：") + timeText(info.lastModified());
    lines << QStringLiteral("アクセス日時：") + timeText(info.lastRead());
    return lines.join(u'\n');
}

} // namespace quillon
