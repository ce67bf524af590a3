#include "engines/browser_engine.h"

#include "main/playback/engines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <unistd.h>

#include <QTextBrowser>

#ifdef QUILLON_HAVE_WEBENGINE
#include "engines/web_module.h"
#endif

namespace quillon {

void prepareBrowserEnvironment() {
    const engines::BrowserFlags f = engines::browserChromiumFlags(
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), geteuid() == 0,
        !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", f.flags);
    // Never without a word: whoever runs the program this way learns what it means.
    if (!f.sandboxOff.isEmpty())
        qWarning("quillon: web pages and Flash movies are shown without Chromium's sandbox (%s): "
                 "a page that breaks out of its renderer acts with this program's rights",
                 qPrintable(f.sandboxOff));
}

} // namespace quillon

namespace quillon::engines {

BrowserFlags browserChromiumFlags(const QByteArray& given, bool root, bool sandboxDisabled) {
    BrowserFlags out;
    out.flags = given;
    // Nothing is fetched unless a page asks for it: no updates, reports or safe-browsing calls.
    const char* const wanted[] = {"--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--no-pings",
                                  "--disable-breakpad",
                                  "--disable-domain-reliability",
                                  "--no-first-run"};
    const auto has = [&](const char* flag) {
        return out.flags.split(' ').contains(QByteArray(flag));
    };
    for (const char* f : wanted) {
        if (!has(f))
            out.flags += QByteArray(out.flags.isEmpty() ? "" : " ") + f;
    }
    if (has("--no-sandbox")) {
        out.sandboxOff = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS holds --no-sandbox");
    } else if (root) {
        // Chromium will not start its sandbox as root; only then it is switched off here.
        out.flags += QByteArray(out.flags.isEmpty() ? "" : " ") + "--no-sandbox";
        out.sandboxOff = QStringLiteral("running as root");
    } else if (sandboxDisabled) {
        out.sandboxOff = QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX is set");
    }
    return out;
}

QUrl browserUrlFor(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    const QUrl asUrl(a);
    if (asUrl.isValid() && asUrl.scheme().size() > 1)
        return asUrl;
    return QUrl::fromLocalFile(QFileInfo(QDir::current(), a).absoluteFilePath());
}

// What the browser's status text says once a page (an error page too) is on show; the status
// box shows it and the cache pre-reading waits for it.
QString pageDisplayedText() {
    return QStringLiteral("ページが表示されました");
}

namespace {

// Registered page → the files it may load. Few entries: the pages have fixed names.
QHash<QString, QSet<QString>>& ownPages() {
    static QHash<QString, QSet<QString>> pages;
    return pages;
}

QString cleanAbsolute(const QString& path) {
    if (!QDir::isAbsolutePath(path))
        return {};
    return QDir::cleanPath(path);
}

} // namespace

void registerOwnPage(const QString& path, const QStringList& files) {
    const QString page = cleanAbsolute(path);
    if (page.isEmpty())
        return;
    QSet<QString>& allowed = ownPages()[page];
    allowed.clear();
    for (const QString& f : files)
        if (const QString clean = cleanAbsolute(f); !clean.isEmpty())
            allowed.insert(clean);
}

QUrl ownPageUrl(const QString& path) {
    const QString page = cleanAbsolute(path);
    if (page.isEmpty() || !ownPages().contains(page))
        return {};
    QUrl url;
    url.setScheme(QLatin1String(kOwnPageScheme));
    url.setHost(QStringLiteral("app"));
    url.setPath(page);
    return url;
}

QString ownPageFileFor(const QUrl& url) {
    if (url.scheme() != QLatin1String(kOwnPageScheme) || url.host() != QLatin1String("app") ||
        url.hasQuery() || url.hasFragment())
        return {};
    const QString raw = url.path(QUrl::FullyDecoded);
    const QString path = cleanAbsolute(raw);
    if (path.isEmpty() || path != raw)
        return {};
    const auto& pages = ownPages();
    if (pages.contains(path))
        return path;
    for (const QSet<QString>& files : pages)
        if (files.contains(path))
            return path;
    return {};
}

QUrl shownLocation(const QUrl& url) {
    if (url.scheme() != QLatin1String(kOwnPageScheme))
        return url;
    QUrl file = QUrl::fromLocalFile(url.path(QUrl::FullyDecoded));
    file.setFragment(url.fragment());
    return file;
}

namespace {

class TextBrowser : public BrowserEngine {
public:
    explicit TextBrowser(QWidget* parent) : BrowserEngine(parent), view_(new QTextBrowser(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        view_->setOpenLinks(true);
        view_->setOpenExternalLinks(false);
        connect(view_, &QTextBrowser::highlighted, this,
                [this](const QUrl& u) { emit statusTextChanged(u.toString()); });
        connect(view_, &QTextBrowser::sourceChanged, this, [this](const QUrl&) {
            emit titleChanged(title());
            emit statusTextChanged(pageDisplayedText());
            emit documentComplete(!view_->document()->isEmpty());
        });
    }
    void navigate(const QString& address) override {
        const QUrl url = browserUrlFor(address);
        if (url.isLocalFile() || url.scheme() == QLatin1String("about")) {
            view_->setSource(url.scheme() == QLatin1String("about") ? QUrl() : url);
            if (url.scheme() == QLatin1String("about")) {
                view_->clear();
                emit statusTextChanged(pageDisplayedText());
                emit documentComplete(true);
            }
        } else {
            // No web engine in this build: remote pages are not fetched.
            view_->setHtml(QStringLiteral("<p>%1</p>").arg(url.toString().toHtmlEscaped()));
            emit statusTextChanged(pageDisplayedText());
            emit documentComplete(false);
        }
    }
    void goBack() override { view_->backward(); }
    void goForward() override { view_->forward(); }
    QString locationUrl() const override { return view_->source().toString(); }
    QString title() const override { return view_->documentTitle(); }

private:
    QTextBrowser* view_;
};

#ifdef QUILLON_HAVE_WEBENGINE

// The web view, and with it Chromium and its processes, is made when the first page is
// shown: a program that never shows one never opens the web module. Until then the browser
// is blank. Without the module, pages show in the simple browser.
class LazyWebBrowser : public BrowserEngine {
public:
    explicit LazyWebBrowser(QWidget* parent) : BrowserEngine(parent) {
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
    }
    void navigate(const QString& address) override {
        const QUrl url = browserUrlFor(address);
        if (!inner_ && url == QUrl(QStringLiteral("about:blank"))) {
            // Blank without a view: what a blank page would report, without making one.
            blank_ = true;
            QTimer::singleShot(0, this, [this] {
                if (inner_)
                    return;
                emit statusTextChanged(pageDisplayedText());
                emit documentComplete(true);
            });
            return;
        }
        inner()->navigate(address);
    }
    void goBack() override {
        if (inner_)
            inner_->goBack();
    }
    void goForward() override {
        if (inner_)
            inner_->goForward();
    }
    QString locationUrl() const override {
        if (inner_)
            return inner_->locationUrl();
        return blank_ ? QStringLiteral("about:blank") : QString();
    }
    QString title() const override { return inner_ ? inner_->title() : QString(); }

private:
    BrowserEngine* inner() {
        if (inner_)
            return inner_;
        WebModule* m = webModule();
        inner_ = m ? m->makeBrowser(this) : new TextBrowser(this);
        layout_->addWidget(inner_);
        connect(inner_, &BrowserEngine::statusTextChanged, this,
                &BrowserEngine::statusTextChanged);
        connect(inner_, &BrowserEngine::titleChanged, this, &BrowserEngine::titleChanged);
        connect(inner_, &BrowserEngine::documentComplete, this,
                &BrowserEngine::documentComplete);
        inner_->show();
        return inner_;
    }

    QVBoxLayout* layout_ = nullptr;
    BrowserEngine* inner_ = nullptr;
    bool blank_ = false;
};

#endif

} // namespace

BrowserEngine* makeBrowser(QWidget* parent) {
#ifdef QUILLON_HAVE_WEBENGINE
    return new LazyWebBrowser(parent);
#else
    return new TextBrowser(parent);
#endif
}

} // namespace quillon::engines
