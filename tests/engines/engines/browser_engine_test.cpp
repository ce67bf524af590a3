#include "engines/browser_engine.h"
#include "engines/web_module.h"
#include "main/playback/engines.h"
#include "tests/engines/engines/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QOpenGLContext>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace quillon;
using namespace quillon::engines;
using quillon::test::waitForSignals;
using quillon::test::waitUntil;

namespace {

QString writePage(const QTemporaryDir& dir, const QString& name, const QString& title) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                           "<body><a href=\"x.htm\">link</a></body></html>")
                .arg(title)
                .toUtf8());
    return path;
}

#ifdef QUILLON_HAVE_WEBENGINE
// The browser's web view, if one has been made (the module's class, known here by name only:
// this test does not link Qt WebEngine).
QWidget* webView(QWidget* browser) {
    for (QWidget* w : browser->findChildren<QWidget*>())
        if (w->inherits("QWebEngineView"))
            return w;
    return nullptr;
}

bool webEngineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Nothing of Chromium is made until a page is shown: the blank page every item sets costs no
// web view (and no browser process), yet reports as a blank page would.
TEST(Browser, MakesItsWebViewOnlyForTheFirstPage) {
    QTemporaryDir dir;
    const QString page = writePage(dir, QStringLiteral("p.htm"), QStringLiteral("P"));
    // Run first (or alone), it also sees the web module opened by the first page only.
    const bool loadedBefore = webModuleLoaded();
    EXPECT_EQ(webEngineMapped(), loadedBefore);
    std::unique_ptr<BrowserEngine> b(makeBrowser(nullptr));
    b->resize(400, 300);
    b->show();
    EXPECT_EQ(webView(b.get()), nullptr);
    QSignalSpy done(b.get(), &BrowserEngine::documentComplete);
    QSignalSpy status(b.get(), &BrowserEngine::statusTextChanged);
    b->navigate(QString());
    ASSERT_TRUE(waitForSignals(done, 1, 5000));
    EXPECT_TRUE(done.last().at(0).toBool());
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("ページが表示されました"));
    EXPECT_EQ(b->locationUrl(), QStringLiteral("about:blank"));
    EXPECT_EQ(webView(b.get()), nullptr);
    b->goBack(); // nothing to go back to, and no view is made for it
    EXPECT_EQ(webView(b.get()), nullptr);
    EXPECT_EQ(webModuleLoaded(), loadedBefore);
    EXPECT_EQ(webEngineMapped(), loadedBefore);

    // Opened late, Qt WebEngine still finds the OpenGL sharing it sets up when loaded early
    // (else Chromium composites in software), and nothing warns about it.
    static QStringList glWarnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (m.contains(QLatin1String("AA_ShareOpenGLContexts")))
                glWarnings << m;
        });
    b->navigate(page);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(webModuleLoaded()) << webModuleError().toStdString();
    EXPECT_TRUE(webEngineMapped());
    EXPECT_TRUE(glWarnings.isEmpty()) << glWarnings.join(u'\n').toStdString();
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    if (!loadedBefore) {
        EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    }
    ASSERT_NE(webView(b.get()), nullptr);
    ASSERT_TRUE(waitForSignals(done, 2, 30000));
    EXPECT_EQ(QUrl(b->locationUrl()).toLocalFile(), page);
    EXPECT_EQ(webModule()->profileOf(webView(b.get())), webModule()->sharedProfile());
}
#endif

// The shared profile keeps its cache and storage on disk in the program's data folder (the
// system report measures the cache). The profile is made once a process: this runs in a process
// of its own (web_profile_on_disk_test).
TEST(WebProfileOnDisk, KeepsItsCacheAndStorageInTheDataFolder) {
    if (webModuleLoaded())
        GTEST_SKIP() << "the profile of this process is made already";
    QTemporaryDir data;
    setWebDataFolder(data.path() + u'/');
    EXPECT_EQ(webCacheFolderOf(data.path() + u'/'), data.path() + QStringLiteral("/WebCache/"));
    QTemporaryDir dir;
    const QString page = writePage(dir, QStringLiteral("one.htm"), QStringLiteral("one"));
    std::unique_ptr<BrowserEngine> b(makeBrowser(nullptr));
    b->resize(400, 300);
    b->show();
    QSignalSpy done(b.get(), &BrowserEngine::documentComplete);
    b->navigate(page);
    ASSERT_TRUE(waitForSignals(done, 1, 30000)) << "the page was never displayed";
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("WebCache"))).isDir());
    // Only a profile kept on disk makes its storage folder.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(data.filePath(QStringLiteral("WebStorage"))).isDir(); }, 10000));
    b.reset();
    setWebDataFolder(QString());
}

TEST(Browser, LoadsALocalPageAndReportsTitleAndDisplay) {
    QTemporaryDir dir;
    const QString first = writePage(dir, QStringLiteral("one.htm"), QStringLiteral("一ページ目"));
    const QString second = writePage(dir, QStringLiteral("two.htm"), QStringLiteral("Second"));
    std::unique_ptr<BrowserEngine> b(makeBrowser(nullptr));
    b->resize(400, 300);
    b->show();

    QSignalSpy done(b.get(), &BrowserEngine::documentComplete);
    QSignalSpy titles(b.get(), &BrowserEngine::titleChanged);
    b->navigate(first);
    ASSERT_TRUE(waitForSignals(done, 1, 30000)) << "the page was never displayed";
    EXPECT_TRUE(done.last().at(0).toBool());
    ASSERT_TRUE(waitUntil([&] { return b->title() == QStringLiteral("一ページ目"); }));
    EXPECT_FALSE(titles.isEmpty());
    EXPECT_EQ(QUrl(b->locationUrl()).toLocalFile(), first);

    b->navigate(second);
    ASSERT_TRUE(waitForSignals(done, 2, 30000));
    ASSERT_TRUE(waitUntil([&] { return b->title() == QStringLiteral("Second"); }));
    b->goBack();
    ASSERT_TRUE(waitUntil([&] { return QUrl(b->locationUrl()).toLocalFile() == first; }));
    b->goForward();
    ASSERT_TRUE(waitUntil([&] { return QUrl(b->locationUrl()).toLocalFile() == second; }));
}

TEST(Browser, ADisplayedPageSaysSoInTheStatusText) {
    // The status box and the cache pre-reading wait for this very text after every page,
    // an error page included.
    QTemporaryDir dir;
    const QString page = writePage(dir, QStringLiteral("one.htm"), QStringLiteral("One"));
    std::unique_ptr<BrowserEngine> b(makeBrowser(nullptr));
    b->resize(400, 300);
    b->show();
    QSignalSpy status(b.get(), &BrowserEngine::statusTextChanged);
    QSignalSpy done(b.get(), &BrowserEngine::documentComplete);
    const auto displayedCount = [&] {
        int n = 0;
        for (const auto& args : status)
            n += args.at(0).toString() == QStringLiteral("ページが表示されました");
        return n;
    };
    b->navigate(page);
    ASSERT_TRUE(waitForSignals(done, 1, 30000));
    EXPECT_TRUE(waitUntil([&] { return displayedCount() == 1; }));
    b->navigate(QDir(dir.path()).filePath(QStringLiteral("missing.htm")));
    ASSERT_TRUE(waitForSignals(done, 2, 30000));
    EXPECT_TRUE(waitUntil([&] { return displayedCount() == 2; }));
}

TEST(Browser, EnvironmentKeepsTheBrowserOffTheNetworkAndSandboxesUnlessRoot) {
    // The test main has called prepareBrowserEnvironment() once already; a second call says
    // again what it found.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type == QtWarningMsg)
                warnings << m;
        });
    quillon::prepareBrowserEnvironment();
    qInstallMessageHandler(previous);
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    EXPECT_EQ(flags.count("--disable-background-networking"), 1) << flags.constData();
    EXPECT_EQ(flags.count("--no-sandbox"), geteuid() == 0 ? 1 : 0) << flags.constData();
    // Without the sandbox (as root here) the program says so; with it, nothing.
    const bool said = warnings.join(u'\n').contains(QLatin1String("without Chromium's sandbox"));
    EXPECT_EQ(said, flags.contains("--no-sandbox")) << warnings.join(u'\n').toStdString();
}

TEST(Browser, OnlyRootOrAnExplicitChoiceTurnsTheSandboxOffAndEitherIsSaid) {
    const struct {
        QByteArray given;
        bool root;
        bool disabled;
        bool noSandboxFlag;
        QString why;
    } cases[] = {
        {"", false, false, false, QString()},
        {"--enable-logging", false, false, false, QString()},
        // A flag that merely contains the word turns nothing off.
        {"--no-sandbox-for-gpu", false, false, false, QString()},
        {"", true, false, true, QStringLiteral("running as root")},
        {"--no-sandbox", false, false, true,
         QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS holds --no-sandbox")},
        {"--no-sandbox", true, false, true,
         QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS holds --no-sandbox")},
        {"", false, true, false, QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX is set")},
    };
    for (const auto& c : cases) {
        const BrowserFlags f = browserChromiumFlags(c.given, c.root, c.disabled);
        const QList<QByteArray> words = f.flags.split(' ');
        EXPECT_EQ(words.count("--no-sandbox"), c.noSandboxFlag ? 1 : 0) << f.flags.constData();
        EXPECT_EQ(f.sandboxOff, c.why) << c.given.constData() << " root " << c.root;
        EXPECT_EQ(words.count("--disable-background-networking"), 1) << f.flags.constData();
        if (!c.given.isEmpty()) {
            EXPECT_TRUE(f.flags.startsWith(c.given)) << f.flags.constData();
        }
    }
}

TEST(Browser, AddressesBecomeUrls) {
    QDir::setCurrent(QDir::tempPath());
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("http://example.com/a.htm"), QStringLiteral("http://example.com/a.htm")},
        {QStringLiteral("/srv/page.htm"), QStringLiteral("file:///srv/page.htm")},
        {QStringLiteral("tmp.htm"),
         QUrl::fromLocalFile(QDir::temp().filePath("tmp.htm")).toString()},
        {QString(), QStringLiteral("about:blank")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(browserUrlFor(c.in).toString(), c.out) << c.in.toStdString();
}

} // namespace
