#include "engines/web-module/web_profile.h"

#include "engines/web_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QWebEngineProfile>

namespace quillon::web {

QWebEngineProfile* sharedWebProfile() {
    static QWebEngineProfile* profile = [] {
        const QString data = engines::webDataFolder();
        if (data.isEmpty())
            return QWebEngineProfile::defaultProfile();
        // A profile kept on disk in the program's data folder: pages load from its cache the
        // next time, and the system report can name the cache. Cookies stay in memory.
        auto* p = new QWebEngineProfile(QStringLiteral("quillon"), QCoreApplication::instance());
        const QString cache = engines::webCacheFolderOf(data);
        QDir().mkpath(cache);
        p->setCachePath(cache);
        p->setPersistentStoragePath(QDir(data).filePath(QStringLiteral("WebStorage")));
        p->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return p;
    }();
    return profile;
}

} // namespace quillon::web
