#include "tools/ctxreg/menu_ext.h"
#include "tools/ctxreg/browser_setup.h"

#include "platform/registry.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace quillon::ctxreg {
namespace {

const QString kOpen = QStringLiteral("Quillonで開く");
const QString kList = QStringLiteral("Quillonで列挙する");
const QString kText = QStringLiteral("文字列のファイルをQuillonで開く");

using Box = std::pair<QString, QString>;

class Registrar : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RegistryStore store{QString()};
    test::FakeDialogs dialogs;

    void page(const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    QString key(const QString& name) const { return kMenuExtKey + u'\\' + name; }
    std::vector<std::pair<QString, QString>> boxes() const {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& s : dialogs.shown)
            out.push_back({s.title, s.text});
        return out;
    }
};

TEST_F(Registrar, FullInstallWritesThreeEntriesWithPathsAndContexts) {
    page("IEOpen_1.htm");
    page("IEOpen_2.htm");
    page("IEOpen_3.htm");
    EXPECT_EQ(install(store, dialogs, dir.path()), After::Close);
    const struct {
        QString name, file;
        quint32 contexts;
    } want[] = {{kOpen, "IEOpen_1.htm", 34}, {kList, "IEOpen_2.htm", 1}, {kText, "IEOpen_3.htm", 16}};
    for (const auto& w : want) {
        EXPECT_EQ(store.value(key(w.name), QString()),
                  QVariant(dir.path() + u'/' + w.file)) << w.name.toStdString();
        EXPECT_EQ(store.value(key(w.name), "contexts"), QVariant(quint32(w.contexts)));
        EXPECT_FALSE(store.value(key(w.name), "Flags"));
    }
    EXPECT_EQ(boxes(), (std::vector<std::pair<QString, QString>>{
                           {"IEメニューのインストール", "IEの右クリックメニューに追加しますか。"},
                           {"インストール成功", "IEメニューのインストールに成功しました。"}}));
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.shown[1].icon, MsgIcon::Warning);
    EXPECT_TRUE(installed(store));
}

TEST_F(Registrar, OnlyTheFirstPageInstallsOneEntryAndStaysOpen) {
    page("IEOpen_1.htm");
    EXPECT_EQ(install(store, dialogs, dir.path()), After::StayOpen);
    EXPECT_TRUE(entryExists(store, kOpen));
    EXPECT_FALSE(entryExists(store, kList));
    EXPECT_FALSE(entryExists(store, kText));
}

TEST_F(Registrar, InstallFailures) {
    // No first page.
    EXPECT_EQ(install(store, dialogs, dir.path()), After::StayOpen);
    EXPECT_EQ(boxes().back(), (Box("インストール失敗",
                                                          "スクリプトファイルが見つかりません。")));
    // The store refuses to be written.
    page("IEOpen_1.htm");
    store.failWrites = true;
    EXPECT_EQ(install(store, dialogs, dir.path()), After::StayOpen);
    EXPECT_EQ(boxes().back(), (Box(
                                  "インストール失敗", "IEメニューのインストールに失敗しました。")));
    // Answered No: the window closes, nothing written.
    store.failWrites = false;
    dialogs.answers.push_back(MsgAnswer::No);
    EXPECT_EQ(install(store, dialogs, dir.path()), After::Close);
    EXPECT_FALSE(installed(store));
}

TEST_F(Registrar, WriteEntryChecks) {
    EXPECT_FALSE(writeEntry(store, kOpen, dir.filePath("missing.htm"), 34));
    page("p.htm");
    EXPECT_FALSE(writeEntry(store, QString(), dir.filePath("p.htm"), 34));
    EXPECT_TRUE(writeEntry(store, kOpen, dir.filePath("p.htm"), 34, 1));
    EXPECT_EQ(store.value(key(kOpen), "Flags"), QVariant(quint32(1)));
    EXPECT_EQ(scriptPath("/a/b", "x.htm"), QStringLiteral("/a/b/x.htm"));
    EXPECT_EQ(scriptPath("/a/b/", "x.htm"), QStringLiteral("/a/b/x.htm"));
}

TEST_F(Registrar, UninstallRemovesAllAndAsksForARestart) {
    for (const char* p : {"IEOpen_1.htm", "IEOpen_2.htm", "IEOpen_3.htm"})
        page(p);
    install(store, dialogs, dir.path());
    dialogs.shown.clear();
    EXPECT_EQ(uninstall(store, dialogs), After::Close);
    EXPECT_FALSE(entryExists(store, kOpen));
    EXPECT_FALSE(entryExists(store, kList));
    EXPECT_FALSE(entryExists(store, kText));
    EXPECT_EQ(boxes(), (std::vector<std::pair<QString, QString>>{
                           {"IEメニューのアンインストール", "IEの右クリックメニューから削除しますか。"},
                           {"アンインストール成功",
                            "IEメニューのアンインストールに成功しました。IE を再起動して下さい。"}}));
    EXPECT_EQ(dialogs.shown[1].icon, MsgIcon::None);
}

TEST_F(Registrar, UninstallWithOnlyTheFirstEntryFailsOnTheSecond) {
    page("IEOpen_1.htm");
    install(store, dialogs, dir.path());
    EXPECT_EQ(uninstall(store, dialogs), After::StayOpen);
    EXPECT_FALSE(entryExists(store, kOpen));
    EXPECT_EQ(boxes().back(), (Box("アンインストール失敗",
                                          "IEメニューのアンインストールに失敗しました。")));
}

TEST_F(Registrar, UninstallWhenNotInstalled) {
    EXPECT_EQ(uninstall(store, dialogs), After::Close);
    EXPECT_EQ(boxes().back(), (Box("アンインストール失敗", "キーが存在しません。")));
    EXPECT_FALSE(deleteEntry(store, kOpen)); // no MenuExt key at all
    EXPECT_FALSE(deleteEntry(store, QString()));
}


QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs a program; its standard output (empty when it could not run).
QString output(const QString& program, const QStringList& args,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// encodeURIComponent's form of a text.
QString encodedComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

// The registrar on a private home: its own config and data folders, no system data folders.
class BrowserMenu : public Registrar {
protected:
    void SetUp() override {
        page("IEOpen_1.htm");
        page("IEOpen_2.htm");
        page("IEOpen_3.htm");
        const QString home = dir.path() + QStringLiteral("/home/");
        // GIO lists a handler only when its program is there.
        const QString program = dir.path() + QStringLiteral("/my app/quillon");
        writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setup = BrowserSetup::forDesktop(program,
                                         dir.path() + QStringLiteral("/data"),
                                         dir.path() + QStringLiteral("/IEOpen/webextension"));
        setup.configHome = home + QStringLiteral(".config/");
        setup.dataHome = home + QStringLiteral(".local/share/");
        setup.dataDirs = dir.path() + QStringLiteral("/system/");
        QDir().mkpath(setup.dataDir);
        QDir().mkpath(setup.dataDirs);
        setup.openPage = [this](const QString& path) {
            opened << path;
            return true;
        };
    }
    // What GIO (which browsers ask) says is the scheme's default handler.
    QString gioDefault() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path() + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), setup.configHome);
        env.insert(QStringLiteral("XDG_DATA_HOME"), setup.dataHome);
        env.insert(QStringLiteral("XDG_DATA_DIRS"), setup.dataDirs);
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), setup.dataDirs);
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        const QString out = output(QStringLiteral("gio"), {QStringLiteral("mime"),
                                                           QStringLiteral("x-scheme-handler/quillon")},
                                   env);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Default application for .*: (\\S+)")).match(out);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
    }
    BrowserSetup setup;
    QStringList opened;
};

TEST_F(BrowserMenu, InstallRegistersTheSchemeHandlerAndUninstallTakesAllAway) {
    // The user's own associations, which must come through both runs unchanged.
    const QByteArray mine = "# my settings\n[Default Applications]\ntext/html=firefox.desktop\n\n"
                            "[Added Associations]\nx-scheme-handler/quillon=other.desktop;\n";
    writeFile(setup.mimeappsPath(), mine);
    ASSERT_EQ(gioDefault(), QStringLiteral("<none>"));

    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_EQ(install(store, dialogs, dir.path(), nullptr, &setup), After::Close);
    EXPECT_EQ(gioDefault(), QStringLiteral("quillon-url-handler.desktop"));
    const QString handler = setup.ownHandlerPath();
    EXPECT_TRUE(readFile(handler).contains("Exec=\"" + setup.program.toUtf8() + "\" %u\n"));
    EXPECT_EQ(output(QStringLiteral("desktop-file-validate"), {handler}), QString());
    const QString list = QString::fromUtf8(readFile(setup.mimeappsPath()));
    EXPECT_TRUE(list.contains(QStringLiteral("text/html=firefox.desktop\n"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral(
        "x-scheme-handler/quillon=quillon-url-handler.desktop;other.desktop;\n")))
        << list.toStdString();
    EXPECT_TRUE(isSetUp(setup));
    // The page is written and opened, and the message says where the extension is.
    EXPECT_EQ(opened, QStringList{setup.pagePath()});
    EXPECT_EQ(readFile(setup.pagePath()), bookmarkletPage());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    const QString said = dialogs.shown[1].text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("IEメニューのインストールに成功しました。\n")));
    for (const QString& part : {setup.extensionDir, QStringLiteral("about:debugging"),
                                QStringLiteral("chrome://extensions"), setup.pagePath()})
        EXPECT_TRUE(said.contains(part)) << part.toStdString();

    dialogs.shown.clear();
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_EQ(uninstall(store, dialogs, nullptr, &setup), After::Close);
    EXPECT_EQ(gioDefault(), QStringLiteral("<none>"));
    EXPECT_EQ(readFile(setup.mimeappsPath()), mine);
    EXPECT_FALSE(QFileInfo::exists(handler));
    EXPECT_FALSE(QFileInfo::exists(setup.pagePath()));
    EXPECT_FALSE(isSetUp(setup));
}

TEST_F(BrowserMenu, AnInstalledHandlerEntryIsUsedAndLeftAlone) {
    const QByteArray installed = "[Desktop Entry]\nType=Application\nName=Quillon\n"
                                 "Exec=/bin/true %u\nMimeType=x-scheme-handler/quillon;\n";
    const QString system = setup.dataDirs + QStringLiteral("applications/quillon-url-handler.desktop");
    writeFile(system, installed);
    QString error;
    ASSERT_TRUE(setUp(setup, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(setup.ownHandlerPath()));
    EXPECT_EQ(gioDefault(), QStringLiteral("quillon-url-handler.desktop"));
    ASSERT_TRUE(takeDown(setup, &error)) << error.toStdString();
    EXPECT_EQ(readFile(system), installed);
    // The list held only our lines: it goes too.
    EXPECT_FALSE(QFileInfo::exists(setup.mimeappsPath()));
    // A mimeapps.list that cannot be read is not written over.
    writeFile(setup.mimeappsPath(), "[Default Applications]\n");
    QFile::setPermissions(setup.mimeappsPath(), QFileDevice::Permissions());
    // (Only where the permission holds: root reads any file.)
    if (!QFile(setup.mimeappsPath()).open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(setUp(setup, &error));
        EXPECT_EQ(readFile(setup.mimeappsPath()), QByteArray("<missing>"));
    }
}

TEST(MimeappsLines, KeysAreSetAndTakenOutKeepingTheRest) {
    const QStringList lines = {"[Default Applications]", "a=b.desktop", "", "[Other]", "x=y"};
    EXPECT_EQ(withKey(lines, "Default Applications", "k", "v.desktop"),
              (QStringList{"[Default Applications]", "a=b.desktop", "k=v.desktop", "", "[Other]",
                           "x=y"}));
    EXPECT_EQ(withKey(lines, "Default Applications", "a", "c.desktop").value(1), "a=c.desktop");
    EXPECT_EQ(withKey({}, "G", "k", "v"), (QStringList{"[G]", "k=v"}));
    EXPECT_EQ(withoutId({"[G]", "k=a.desktop;b.desktop;"}, "G", "k", "a.desktop"),
              (QStringList{"[G]", "k=b.desktop;"}));
    // A group left empty goes, with the blank line before it.
    EXPECT_EQ(withoutId({"[G]", "k=a.desktop", "", "[H]", "k=a.desktop"}, "H", "k", "a.desktop"),
              (QStringList{"[G]", "k=a.desktop"}));
    EXPECT_EQ(withoutId({"[G]", "x=y", "k=a.desktop", "[H]"}, "G", "k", "a.desktop"),
              (QStringList{"[G]", "x=y", "[H]"}));
    // Someone else's default is not ours to take.
    EXPECT_EQ(withoutId({"[G]", "k=b.desktop"}, "G", "k", "a.desktop"),
              (QStringList{"[G]", "k=b.desktop"}));
}

// The page's bookmarklets, run as a browser runs a javascript: address (percent-decoded, then
// evaluated in the page), ask for "quillon:" + the encoded address.
TEST(Bookmarklets, SendTheEncodedAddress) {
    const QString html = QString::fromUtf8(bookmarkletPage());
    QRegularExpression anchor(QStringLiteral("<a href=\"([^\"]*)\">([^<]*)</a>"));
    QMap<QString, QString> hrefs;
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString href = m.captured(1);
        href.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        hrefs[m.captured(2)] = href;
    }
    ASSERT_EQ(hrefs.keys(), (QStringList{QStringLiteral("Quillonで列挙する"), QStringLiteral("Quillonで開く")}));
    const QString page = QStringLiteral("http://h/a b/ページ.html?x=1&y='2'#top");
    const struct {
        QString name, sent;
    } cases[] = {{QStringLiteral("Quillonで開く"), page},
                 {QStringLiteral("Quillonで列挙する"), page + QStringLiteral("/ all")}};
    for (const auto& c : cases) {
        const QString href = hrefs[c.name];
        ASSERT_TRUE(href.startsWith(QStringLiteral("javascript:")));
        const QString code = QUrl::fromPercentEncoding(href.mid(11).toUtf8());
        const QString script = QStringLiteral("var location = { href: ") +
                               QString::fromUtf8(QJsonDocument(QJsonArray{page}).toJson(QJsonDocument::Compact)) +
                               QStringLiteral("[0] };\n") + code +
                               QStringLiteral(";\nprocess.stdout.write(location.href);\n");
        const QString out = output(QStringLiteral("node"), {QStringLiteral("-e"), script});
        EXPECT_EQ(out, QStringLiteral("quillon:") + encodedComponent(c.sent)) << c.name.toStdString();
    }
}

// The shipped extension: a manifest v3 with the context-menu permission, and a background
// script that makes the entries and, clicked, sends the tab to "quillon:" + the encoded address.
TEST(WebExtension, ManifestAndEntries) {
    const QString folder = QStringLiteral(QUILLON_TEST_APP_DIR "/IEOpen/webextension/");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(readFile(folder + "manifest.json"), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject m = doc.object();
    EXPECT_EQ(m["manifest_version"].toInt(), 3);
    EXPECT_TRUE(m["permissions"].toArray().contains(QStringLiteral("contextMenus")));
    const QString worker = m["background"].toObject()["service_worker"].toString();
    ASSERT_FALSE(worker.isEmpty());
    EXPECT_TRUE(m["background"].toObject()["scripts"].toArray().contains(worker));
    ASSERT_TRUE(QFileInfo(folder + worker).isFile());

    // The background script under a stand-in of the browser's API.
    const QString harness = QStringLiteral(R"(
const made = [], sent = [];
let installed, clicked;
globalThis.chrome = {
  runtime: { onInstalled: { addListener: (f) => { installed = f; } } },
  contextMenus: { create: (e) => made.push(e), onClicked: { addListener: (f) => { clicked = f; } } },
  tabs: { update: (id, p) => sent.push(id + " " + p.url) },
};
require(process.argv[1]);
installed();
const info = { linkUrl: "http://h/a b.zip", srcUrl: "http://h/p&q.jpg", pageUrl: "http://h/page?x=1" };
for (const e of made) clicked(Object.assign({ menuItemId: e.id }, info), { id: 7, url: "http://h/tab" });
for (const e of made) console.log(e.title + "|" + e.contexts.join(","));
for (const s of sent) console.log(s);
)");
    const QStringList lines =
        output(QStringLiteral("node"), {QStringLiteral("-e"), harness, folder + worker})
            .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("Quillonで開く|link"), QStringLiteral("Quillonで開く|image"),
                         QStringLiteral("Quillonで開く|video,audio"), QStringLiteral("Quillonで開く|page"),
                         QStringLiteral("Quillonで列挙する|page"),
                         "7 quillon:" + encodedComponent("http://h/a b.zip"),
                         "7 quillon:" + encodedComponent("http://h/p&q.jpg"),
                         "7 quillon:" + encodedComponent("http://h/p&q.jpg"),
                         "7 quillon:" + encodedComponent("http://h/page?x=1"),
                         "7 quillon:" + encodedComponent("http://h/page?x=1/ all")}));
}

} // namespace
} // namespace quillon::ctxreg
