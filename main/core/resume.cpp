#include "main/core/resume.h"

#include <QUrl>

#include <array>
#include <cmath>

namespace quillon {

QString folderAndName(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString locationToStartFile(const QString& location) {
    // The browser's own blank page is no item to come back to.
    if (location.isEmpty() || location.startsWith(QLatin1StringView("about:"), Qt::CaseInsensitive))
        return {};
    if (location.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive)) {
        const QUrl url(location);
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    // Stripping a scheme off an http address would store something that opens nowhere.
    return location;
}

bool isWebStartFile(const QString& startFile) {
    return startFile.startsWith(QLatin1StringView("http://"), Qt::CaseInsensitive) ||
           startFile.startsWith(QLatin1StringView("https://"), Qt::CaseInsensitive);
}

QString resumeStartFile(const ResumeItemFacts& f) {
    // A web-mode entry is a whole address (or a path given in its place): the folder shown
    // has no part in it, and joined to it the address would open nowhere.
    if (f.webMode && !f.currentName.isEmpty())
        return f.currentName;
    if (f.webMode)
        return folderAndName(f.currentFolder, f.currentName);
    if (f.archiveFrameShown)
        return f.archivePath + u'/' + f.archiveEntry;
    switch (f.kind) {
    case ItemKind::Media:
        if (!f.olderFileName.isEmpty())
            return f.olderFileName;
        if (!f.newerUrl.isEmpty())
            return f.newerUrl;
        if (!f.playListSelectedText.isEmpty())
            return f.playListSelectedPath;
        return folderAndName(f.currentFolder, f.currentName);
    case ItemKind::PluginPicture:
    case ItemKind::Picture:
        return f.picturePath;
    case ItemKind::Flash:
        return f.flashMovie;
    case ItemKind::ScriptPage:
        return f.scriptPagePath;
    default:
        return locationToStartFile(f.browserLocation);
    }
}

std::optional<QString> resumePlayTime(const ResumePositionFacts& f, double storedS) {
    const QString zero = QStringLiteral("0");
    switch (f.kind) {
    case ItemKind::Media: {
        double p;
        if (!f.olderHasFile && f.newerPlaylistCount == 0)
            p = f.quickStartTime; // quick start: the resume item was never picked
        else if (f.olderHasFile)
            p = f.olderPosition;
        else
            p = f.newerPosition;
        // Resumed 5 s early and not played on: keep the stored time. A real engine lands on
        // the frame nearest the asked position, so the comparison allows less than half a
        // second either way; an exact test would move the stored time back on every start.
        if (std::abs(p + 5 - storedS) < 0.5)
            return std::nullopt;
        if (p > 0)
            return QString::number(static_cast<qint64>(std::floor(p)));
        return zero;
    }
    case ItemKind::Flash:
        return f.flashFrame > 0 ? QString::number(f.flashFrame) : zero;
    default:
        return zero;
    }
}

ArchiveStartFile splitArchiveStartFile(const QString& startFile) {
    // A play list open in the archive frame is stored the same way (list path, "/", entry);
    // it is tried last so that archives keep their order.
    static const std::array<QLatin1StringView, 7> kMarks = {
        QLatin1StringView(".zip/"), QLatin1StringView(".lzh/"), QLatin1StringView(".rar/"),
        QLatin1StringView(".cab/"), QLatin1StringView(".gca/"), QLatin1StringView(".tar/"),
        QLatin1StringView(".m3u/")};
    for (QLatin1StringView mark : kMarks) {
        const qsizetype at = startFile.indexOf(mark, 0, Qt::CaseInsensitive);
        if (at >= 0)
            return {startFile.left(at + mark.size() - 1), startFile.mid(at + mark.size())};
    }
    return {startFile, {}};
}

} // namespace quillon
