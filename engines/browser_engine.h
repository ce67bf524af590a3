#pragma once
// The embedded browser: Qt WebEngine (from the web module, opened for the first page), or a
// QTextBrowser (local pages only) in a build without it or when the module is missing.
#include "engines/engine_interfaces.h"

#include <QStringList>
#include <QUrl>

namespace quillon::engines {

// The Chromium flags the web view starts with, from those already given: the flags that keep
// it off the network on its own, and --no-sandbox only for root (Chromium refuses to start its
// sandbox as root). sandboxOff says why the sandbox is off ("running as root", the flag given
// from outside, or QTWEBENGINE_DISABLE_SANDBOX when sandboxDisabled), "" while it is on.
struct BrowserFlags {
    QByteArray flags;
    QString sandboxOff;
};
BrowserFlags browserChromiumFlags(const QByteArray& given, bool root, bool sandboxDisabled);

// Navigation text → URL: URLs stay as they are, paths (absolute or relative to the working
// directory) become file URLs, "" becomes about:blank.
QUrl browserUrlFor(const QString& address);

// What the status text says once a page (an error page too) is on show.
QString pageDisplayedText();

BrowserEngine* makeBrowser(QWidget* parent);

// The program's own pages (the script page, the cache pages) are local files, yet need more
// than a local page gets (a local page reads no other file and reaches no server). The writer
// of such a page registers it with the local files it may load; the browser then shows it
// through the "quillon-page:" scheme, which serves registered pages and their files and
// nothing else, and from which pictures and media on the web load as into any web page. A
// page registered again keeps only its new files. Window thread only.
inline constexpr char kOwnPageScheme[] = "quillon-page";
void registerOwnPage(const QString& path, const QStringList& files = {});
// The address a registered page is shown at; empty for any other path.
QUrl ownPageUrl(const QString& path);
// The local file a request of the scheme gets: a registered page or one of its files; empty
// for anything else.
QString ownPageFileFor(const QUrl& url);
// The file an address of the scheme stands for, as a file URL; other URLs stay as they are.
QUrl shownLocation(const QUrl& url);

} // namespace quillon::engines
