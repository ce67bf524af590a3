#include "platform/recent_files.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace quillon {

namespace {
const QString kFreedesktop = QStringLiteral("http://freedesktop.org");

QString stamp(const QDateTime& t) {
    // GTK writes UTC with microseconds and a "Z".
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

QDomElement child(QDomElement parent, const QString& tag, bool create) {
    QDomElement e = parent.firstChildElement(tag);
    if (e.isNull() && create) {
        e = parent.ownerDocument().createElement(tag);
        parent.appendChild(e);
    }
    return e;
}

QDomElement freedesktopMetadata(QDomElement bookmark) {
    QDomElement info = child(bookmark, QStringLiteral("info"), true);
    for (QDomElement m = info.firstChildElement(QStringLiteral("metadata")); !m.isNull();
         m = m.nextSiblingElement(QStringLiteral("metadata")))
        if (m.attribute(QStringLiteral("owner")) == kFreedesktop)
            return m;
    QDomElement m = bookmark.ownerDocument().createElement(QStringLiteral("metadata"));
    m.setAttribute(QStringLiteral("owner"), kFreedesktop);
    info.appendChild(m);
    return m;
}

QDomDocument emptyList() {
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("xbel"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    root.setAttribute(QStringLiteral("xmlns:bookmark"),
                      QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks"));
    root.setAttribute(QStringLiteral("xmlns:mime"),
                      QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    doc.appendChild(root);
    return doc;
}
} // namespace

QString recentFilesPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/recently-used.xbel");
}

bool addRecentFile(const QString& xbelPath, const RecentFileEntry& entry, int maxEntries) {
    const QFileInfo file(entry.path);
    if (!file.isAbsolute() || !file.isFile())
        return false;
    QDomDocument doc;
    QFile in(xbelPath);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = in.readAll();
        in.close();
        if (bytes.trimmed().isEmpty())
            doc = emptyList();
        else if (!doc.setContent(bytes) ||
                 doc.documentElement().tagName() != QLatin1String("xbel"))
            return false; // someone else's file we do not understand: not ours to replace
    } else {
        doc = emptyList();
    }

    QDomElement root = doc.documentElement();
    const QString href = QString::fromUtf8(QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded());
    const QString now = stamp(entry.when.isValid() ? entry.when : QDateTime::currentDateTimeUtc());
    QDomElement bookmark;
    for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark")))
        if (b.attribute(QStringLiteral("href")) == href) {
            bookmark = b;
            break;
        }
    if (bookmark.isNull()) {
        bookmark = doc.createElement(QStringLiteral("bookmark"));
        bookmark.setAttribute(QStringLiteral("href"), href);
        bookmark.setAttribute(QStringLiteral("added"), now);
        root.appendChild(bookmark);
    }
    bookmark.setAttribute(QStringLiteral("modified"), now);
    bookmark.setAttribute(QStringLiteral("visited"), now);

    QDomElement meta = freedesktopMetadata(bookmark);
    QDomElement mime = child(meta, QStringLiteral("mime:mime-type"), true);
    const QString type = entry.mimeType.isEmpty()
                             ? QMimeDatabase().mimeTypeForFile(file.absoluteFilePath()).name()
                             : entry.mimeType;
    mime.setAttribute(QStringLiteral("type"), type);
    QDomElement apps = child(meta, QStringLiteral("bookmark:applications"), true);
    QDomElement app;
    for (QDomElement a = apps.firstChildElement(QStringLiteral("bookmark:application"));
         !a.isNull(); a = a.nextSiblingElement(QStringLiteral("bookmark:application")))
        if (a.attribute(QStringLiteral("name")) == entry.appName) {
            app = a;
            break;
        }
    if (app.isNull()) {
        app = doc.createElement(QStringLiteral("bookmark:application"));
        app.setAttribute(QStringLiteral("name"), entry.appName);
        apps.appendChild(app);
    }
    app.setAttribute(QStringLiteral("exec"), entry.appExec);
    app.setAttribute(QStringLiteral("modified"), now);
    app.setAttribute(QStringLiteral("count"),
                     QString::number(app.attribute(QStringLiteral("count")).toInt() + 1));

    // Bounded: the entries used longest ago go first (the stamps sort as text).
    std::vector<QDomElement> all;
    for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark")))
        all.push_back(b);
    if (maxEntries > 0 && int(all.size()) > maxEntries) {
        const auto used = [](const QDomElement& b) {
            const QString v = b.attribute(QStringLiteral("visited"));
            return v.isEmpty() ? b.attribute(QStringLiteral("modified")) : v;
        };
        std::stable_sort(all.begin(), all.end(), [&](const QDomElement& a, const QDomElement& b) {
            return used(a) < used(b);
        });
        for (size_t i = 0; i + size_t(maxEntries) < all.size(); ++i)
            if (all[i] != bookmark)
                root.removeChild(all[i]);
    }

    QDir().mkpath(QFileInfo(xbelPath).absolutePath());
    QSaveFile out(xbelPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(doc.toByteArray(2));
    return out.commit();
}

} // namespace quillon
