#pragma once
// Qt WebEngine lives in a module of its own (lib/quillon-web.so in the application
// directory), opened the first time a page, a Ruffle movie or the pre-reading browser needs
// it: a start that shows no web content never maps Chromium's libraries. The module uses the
// program's own copies of the engine interfaces (the program exports its quillon:: symbols),
// so a BrowserEngine made there is the very class the program knows. Window thread only.
#include "engines/engine_interfaces.h"

#include <QString>

#include <functional>

namespace quillon::engines {

class FlashSchemeContent;

// The web view the Ruffle engine shows its host page in.
class FlashPage {
public:
    virtual ~FlashPage() = default;
    // The view (a child of the parent it was made for; deleted with it).
    virtual QWidget* widget() = 0;
    virtual void runJavaScript(const QString& script) = 0;
};

struct FlashPageEvents {
    std::function<void(const QString& consoleMessage)> message;
    std::function<void()> failed; // the page did not load, or its renderer died
};

// What the module offers; the program reaches it only through these calls.
class WebModule {
public:
    virtual ~WebModule() = default;
    // A browser that shows pages in a web view made at once (the caller makes it lazily).
    virtual BrowserEngine* makeBrowser(QWidget* parent) = 0;
    // A web view on the shared profile, loading the Ruffle host page that `content` serves.
    virtual FlashPage* makeFlashPage(QWidget* parent, FlashSchemeContent* content,
                                     FlashPageEvents events) = 0;
    // The profile every view of the module is made on, and the one a web view uses (for
    // checks that the views share one).
    virtual QObject* sharedProfile() = 0;
    virtual QObject* profileOf(QWidget* webView) = 0;
};

// Bumped whenever WebModule or FlashPage change, so a stale module is refused.
inline constexpr int kWebModuleVersion = 1;

// The module, opened on the first call; null when it cannot be (missing, or not loadable),
// with a warning saying why once. The program then shows pages in its simple local browser
// and Flash movies through the timeline engine.
WebModule* webModule();
bool webModuleLoaded();
// Why the module could not be opened ("" while it was not tried or it opened).
QString webModuleError();

// What Qt WebEngine would set up had it been loaded before the application object: the
// attribute that has every OpenGL context share with one global context, and that context.
// The module is opened only after it; an OpenGL view made before (and its window) should call
// it first too, so that a page later shown in the same window can share its textures.
void prepareSharedOpenGl();

// The program's data folder, given before the first page: the shared profile keeps its disk
// cache in "WebCache/" and its storage in "WebStorage/" there. Without it (the engine tests) the
// profile is Qt's default one, kept in memory.
void setWebDataFolder(const QString& dataFolder);
QString webDataFolder();
// The folder of the disk cache for a data folder (what the system report measures).
QString webCacheFolderOf(const QString& dataFolder);

// Where the module is looked for: lib/quillon-web.so beside the running program, unless
// set otherwise before the first use (the tests point at the build's application folder).
QString webModulePath();
void setWebModulePath(const QString& path);

} // namespace quillon::engines
