#include "tools/ctxreg/menu_ext.h"

#include "platform/registry.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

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

} // namespace
} // namespace quillon::ctxreg
