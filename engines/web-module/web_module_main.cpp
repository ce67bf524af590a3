// The web module: everything of the program that touches Qt WebEngine. The program opens it
// on first need and reaches it only through quillon_web_module(); the engine interfaces and
// helpers it calls are the program's own (exported by the program, not linked in here).
#include "engines/browser_engine.h"
#include "engines/ruffle_scheme.h"
#include "engines/web-module/web_profile.h"
#include "engines/web_module.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace quillon::web {

namespace {

using engines::FlashPage;
using engines::FlashPageEvents;
using engines::FlashSchemeContent;

// Must run before the first WebEngine object is made: the first thing the module does.
void registerSchemes() {
    if (QWebEngineUrlScheme::schemeByName(engines::kFlashScheme).name() != engines::kFlashScheme) {
        QWebEngineUrlScheme scheme(engines::kFlashScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    // The program's own pages: neither local (no file access) nor secure (their pictures
    // come from plain http servers too).
    if (QWebEngineUrlScheme::schemeByName(engines::kOwnPageScheme).name() !=
        engines::kOwnPageScheme) {
        QWebEngineUrlScheme scheme(engines::kOwnPageScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags({});
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

// Serves the program's own pages and the files registered for them, to the program's
// navigations and to those pages themselves only.
class OwnPageSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl initiator = job->initiator();
        const bool fromOwnPage = initiator.scheme() == QLatin1String(engines::kOwnPageScheme) &&
                                 initiator.host() == QLatin1String("app");
        if (job->requestMethod() != "GET" || (!initiator.isEmpty() && !fromOwnPage)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = engines::ownPageFileFor(job->requestUrl());
        auto* file = new QFile(path, job);
        if (path.isEmpty() || !QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
            delete file;
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QByteArray type = QMimeDatabase().mimeTypeForFile(path).name().toLatin1();
        if (path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
            path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
            type = "text/html";
        job->reply(type, file);
    }
};

// Every view of the shared profile can show the program's own pages.
void installOwnPageScheme(QWebEngineProfile* profile) {
    if (!profile->urlSchemeHandler(engines::kOwnPageScheme))
        profile->installUrlSchemeHandler(engines::kOwnPageScheme,
                                         new OwnPageSchemeHandler(profile));
}

class FlashSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    FlashSchemeHandler(FlashSchemeContent* content, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), content_(content) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        QByteArray bytes, type;
        if (job->requestMethod() != "GET" || job->requestUrl().host() != QLatin1String("app") ||
            !content_->lookUp(job->requestUrl().path(), &bytes, &type)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    }

private:
    FlashSchemeContent* content_;
};

// The browser's web view, made with the browser (the program makes this browser only for its
// first real page).
class WebEngineBrowser : public BrowserEngine {
public:
    explicit WebEngineBrowser(QWidget* parent) : BrowserEngine(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new QWebEngineView(this);
        installOwnPageScheme(sharedWebProfile());
        view_->setPage(new QWebEnginePage(sharedWebProfile(), view_));
        layout->addWidget(view_);
        QWebEngineSettings* s = view_->settings();
        // A page from a local file reads no other file and reaches no server: it may be any
        // file that came from anywhere. The program's own pages come through their scheme.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        connect(view_->page(), &QWebEnginePage::linkHovered, this,
                &BrowserEngine::statusTextChanged);
        connect(view_, &QWebEngineView::titleChanged, this, &BrowserEngine::titleChanged);
        connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
            emit statusTextChanged(engines::pageDisplayedText());
            emit documentComplete(ok);
        });
        view_->show();
    }
    void navigate(const QString& address) override {
        QUrl url = engines::browserUrlFor(address);
        // The program's own pages, registered by their writers, come through their scheme;
        // any other local page is shown as the local file it is.
        if (url.isLocalFile())
            if (const QUrl own = engines::ownPageUrl(url.toLocalFile()); own.isValid())
                url = own;
        view_->setUrl(url);
    }
    void goBack() override { view_->back(); }
    void goForward() override { view_->forward(); }
    QString locationUrl() const override {
        return engines::shownLocation(view_->url()).toString();
    }
    QString title() const override { return view_->title(); }

private:
    QWebEngineView* view_;
};

// What the Ruffle page may request: its own scheme (and in-page data), and the web only while
// movies are allowed the network; never another page in its place.
class FlashRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme();
        if (scheme == QLatin1String(engines::kFlashScheme) || scheme == QLatin1String("data") ||
            scheme == QLatin1String("blob"))
            return;
        const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                         scheme == QLatin1String("ws") || scheme == QLatin1String("wss");
        const bool navigation =
            info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
            info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
        if (web && !navigation && FlashSchemeContent::networkAllowed())
            return;
        info.block(true);
    }
};

// The host page's reports arrive as console messages.
class RufflePage : public QWebEnginePage {
public:
    RufflePage(QWebEngineProfile* profile, QObject* parent, FlashPageEvents* events)
        : QWebEnginePage(profile, parent), events_(events) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        if (events_->message)
            events_->message(message);
    }

private:
    FlashPageEvents* events_;
};

class RuffleView : public QWebEngineView, public FlashPage {
public:
    RuffleView(QWidget* parent, FlashSchemeContent* content, FlashPageEvents events)
        : QWebEngineView(parent), events_(std::move(events)) {
        QWebEngineProfile* profile = sharedWebProfile();
        if (!profile->urlSchemeHandler(engines::kFlashScheme))
            profile->installUrlSchemeHandler(engines::kFlashScheme,
                                             new FlashSchemeHandler(content, profile));
        auto* page = new RufflePage(profile, this, &events_);
        page->setUrlRequestInterceptor(new FlashRequestGuard(page));
        QWebEngineSettings* s = page->settings();
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        setPage(page);
        setContextMenuPolicy(Qt::NoContextMenu);
        connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (!ok && events_.failed)
                events_.failed();
        });
        connect(page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                    if (status != QWebEnginePage::NormalTerminationStatus && events_.failed)
                        events_.failed();
                });
        setUrl(QUrl(FlashSchemeContent::hostPageUrl()));
    }
    ~RuffleView() override {
        // Nothing reaches the engine while the view goes away.
        events_ = FlashPageEvents{};
    }
    QWidget* widget() override { return this; }
    void runJavaScript(const QString& script) override { page()->runJavaScript(script); }

private:
    FlashPageEvents events_;
};

class Module : public engines::WebModule {
public:
    BrowserEngine* makeBrowser(QWidget* parent) override { return new WebEngineBrowser(parent); }
    FlashPage* makeFlashPage(QWidget* parent, FlashSchemeContent* content,
                             FlashPageEvents events) override {
        return new RuffleView(parent, content, std::move(events));
    }
    QObject* sharedProfile() override { return sharedWebProfile(); }
    QObject* profileOf(QWidget* webView) override {
        auto* view = qobject_cast<QWebEngineView*>(webView);
        return view && view->page() ? view->page()->profile() : nullptr;
    }
};

} // namespace

} // namespace quillon::web

// The module's one entry point; null when the program expects another version of it.
extern "C" Q_DECL_EXPORT quillon::engines::WebModule* quillon_web_module(int version) {
    if (version != quillon::engines::kWebModuleVersion)
        return nullptr;
    static quillon::web::Module* module = [] {
        quillon::web::registerSchemes();
        return new quillon::web::Module;
    }();
    return module;
}
