#include "common/ini.h"
#include "main/browser/history_captions.h"
#include "main/browser/history_menus.h"
#include "main/core/settings_table.h"

#include "tests/support/gtest_qt.h"
#include "tests/support/temp_app_dir.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

QStringList valuesOf(const QStringList& captions) {
    QStringList out;
    for (const QString& c : captions)
        out << history::valueOf(c);
    return out;
}

QStringList addAll(const QStringList& values) {
    QStringList c = history::emptyCaptions();
    for (const QString& v : values)
        c = history::add(c, v);
    return c;
}

QString none() {
    return QStringLiteral("(なし)");
}

} // namespace

TEST(HistoryCaptions, AddKeepsNewestFirstAndSuppressesOnlyARepeat) {
    const QString a = QStringLiteral("/v/a.avi"), b = QStringLiteral("/v/b.avi");
    QStringList c = addAll({a, a});
    EXPECT_EQ(c[0], QStringLiteral("1、/v/a.avi"));
    EXPECT_EQ(c[1], QStringLiteral("2、(なし)"));

    c = addAll({a, b, a});
    EXPECT_EQ(c.mid(0, 4),
              (QStringList{QStringLiteral("1、/v/a.avi"), QStringLiteral("2、/v/b.avi"),
                           QStringLiteral("3、/v/a.avi"), QStringLiteral("4、(なし)")}));

    // Letter case makes a different value.
    c = addAll({QStringLiteral("/v/A.avi"), QStringLiteral("/v/a.avi")});
    EXPECT_EQ(valuesOf(c).mid(0, 3),
              (QStringList{QStringLiteral("/v/a.avi"), QStringLiteral("/v/A.avi"), none()}));

    // A cleared selection records nothing.
    EXPECT_EQ(history::add(addAll({a}), QString()), addAll({a}));
}

TEST(HistoryCaptions, TheEleventhValuePushesOutTheOldest) {
    QStringList values;
    for (int i = 1; i <= 11; ++i)
        values << QStringLiteral("/v/%1.avi").arg(i);
    const QStringList c = addAll(values);
    ASSERT_EQ(c.size(), 10);
    EXPECT_EQ(c[0], QStringLiteral("1、/v/11.avi"));
    EXPECT_EQ(c[9], QStringLiteral("10、/v/2.avi"));
    EXPECT_FALSE(valuesOf(c).contains(QStringLiteral("/v/1.avi")));
}

TEST(HistoryCaptions, AValueWithTheMarkStaysWhole) {
    const QString v = QStringLiteral("/音楽/a、b、c.mp3");
    QStringList c = addAll({v});
    EXPECT_EQ(c[0], QStringLiteral("1、/音楽/a、b、c.mp3"));
    EXPECT_EQ(history::valueOf(c[0]), v);
    // It moves down whole as well.
    c = history::add(c, QStringLiteral("/x"));
    EXPECT_EQ(c[1], QStringLiteral("2、/音楽/a、b、c.mp3"));
}

TEST(HistoryCaptions, LoadFilesTakesOnlyKeysWithValues) {
    const SettingsLineTable t({QStringLiteral("[FILELOG]"), QStringLiteral("1=/v/a.avi"),
                               QStringLiteral("3=http://example.com/x.html"), QStringLiteral("2="),
                               QStringLiteral("10=/v/j.avi"), QStringLiteral("[DIRLOG]"),
                               QStringLiteral("2=/not/files")});
    const QStringList c = history::loadFiles(history::emptyCaptions(), t);
    EXPECT_EQ(c[0], QStringLiteral("1、/v/a.avi"));
    EXPECT_EQ(c[1], QStringLiteral("2、(なし)"));
    EXPECT_EQ(c[2], QStringLiteral("3、http://example.com/x.html"));
    EXPECT_EQ(c[9], QStringLiteral("10、/v/j.avi"));
}

TEST(HistoryCaptions, FolderShownAtStartUpComesFirst) {
    QStringList lines = {QStringLiteral("[DIRLOG]")};
    for (int n = 1; n <= 10; ++n)
        lines << QStringLiteral("%1=/d%1").arg(n);
    const SettingsLineTable t(lines);

    // Start-up's own folder change already recorded it (Add), then the load runs.
    QStringList c = history::add(history::emptyCaptions(), QStringLiteral("/start"));
    c = history::loadFolders(c, t, QStringLiteral("/start"));
    QStringList expected = {QStringLiteral("/start")};
    for (int n = 1; n <= 9; ++n)
        expected << QStringLiteral("/d%1").arg(n);
    EXPECT_EQ(valuesOf(c), expected);
    EXPECT_EQ(c[1], QStringLiteral("2、/d1"));

    // The same folder as the newest saved one: the saved list as it stands.
    c = history::loadFolders(history::emptyCaptions(), t, QStringLiteral("/d1"));
    expected.clear();
    for (int n = 1; n <= 10; ++n)
        expected << QStringLiteral("/d%1").arg(n);
    EXPECT_EQ(valuesOf(c), expected);

    // Nothing saved yet.
    c = history::loadFolders(history::emptyCaptions(), SettingsLineTable(), QStringLiteral("/"));
    EXPECT_EQ(c[0], QStringLiteral("1、/"));
    EXPECT_EQ(c[1], QStringLiteral("2、(なし)"));
}

TEST(HistoryMenus, MenuStructureAndCaptions) {
    HistoryMenus h;
    EXPECT_EQ(h.FormMenu5->title(), QStringLiteral("履歴"));
    EXPECT_EQ(h.FormMenu51->title(), QStringLiteral("ファイル"));
    EXPECT_EQ(h.FormMenu52->title(), QStringLiteral("フォルダ"));
    EXPECT_EQ(h.FormMenu5->actions().size(), 2);
    EXPECT_EQ(h.FormMenu5->actions()[0]->menu(), h.FormMenu51);
    EXPECT_EQ(h.FormMenu5->actions()[1]->menu(), h.FormMenu52);
    for (QMenu* m : {h.FormMenu51, h.FormMenu52}) {
        const QList<QAction*> a = m->actions();
        ASSERT_EQ(a.size(), 11);
        EXPECT_EQ(a[0]->text(), QStringLiteral("表示→"));
        EXPECT_EQ(a[1]->text(), QStringLiteral("1、(なし)"));
        EXPECT_EQ(a[10]->text(), QStringLiteral("10、(なし)"));
    }
    h.addToFileHistory(QStringLiteral("/v/a&b.avi"));
    h.addToFolderHistory(QStringLiteral("/v"));
    EXPECT_EQ(h.fileCaptions()[0], QStringLiteral("1、/v/a&b.avi"));
    // "&" is doubled for the menu so it shows instead of marking a shortcut letter.
    EXPECT_EQ(h.FormMenu511[0]->text(), QStringLiteral("1、/v/a&&b.avi"));
    EXPECT_EQ(h.FormMenu521[0]->text(), QStringLiteral("1、/v"));
}

TEST(HistoryMenus, ChoosingAnEntryOpensItsValue) {
    HistoryMenus h;
    QStringList opened;
    h.onOpenFromOutside = [&](const QString& v) { opened << v; };
    h.addToFileHistory(QStringLiteral("/v/a、b.avi"));
    h.addToFileHistory(QStringLiteral("/v/a&b.avi"));
    h.addToFolderHistory(QStringLiteral("/m"));

    h.FormMenu511[1]->trigger();
    h.FormMenu511[0]->trigger();
    h.FormMenu521[0]->trigger();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("/v/a、b.avi"), QStringLiteral("/v/a&b.avi"),
                                   QStringLiteral("/m")}));

    opened.clear();
    h.FormMenu511[2]->trigger(); // "(なし)"
    h.FormMenu521[9]->trigger();
    h.FormMenu510->trigger(); // "表示→" has no action
    h.FormMenu520->trigger();
    EXPECT_TRUE(opened.isEmpty());
}

TEST(HistoryMenus, SaveWritesFilledEntriesAndLoadBringsThemBack) {
    test::TempAppDir dir(false);
    const QString path = dir.file(QStringLiteral("Quillon.ini"));
    const ini::Module settings(path);
    ASSERT_TRUE(
        settings.write(QStringLiteral("FILELOG"), QStringLiteral("5"), QStringLiteral("/older")));

    HistoryMenus h;
    h.addToFileHistory(QStringLiteral("/v/b.avi"));
    h.addToFileHistory(QStringLiteral("/v/a、b.avi"));
    h.addToFolderHistory(QStringLiteral("/v"));
    ASSERT_TRUE(h.saveHistories(settings));

    EXPECT_EQ(settings.read(QStringLiteral("FILELOG"), QStringLiteral("1")),
              QStringLiteral("/v/a、b.avi"));
    EXPECT_EQ(settings.read(QStringLiteral("FILELOG"), QStringLiteral("2")),
              QStringLiteral("/v/b.avi"));
    EXPECT_EQ(settings.read(QStringLiteral("FILELOG"), QStringLiteral("3")), QString());
    EXPECT_EQ(settings.read(QStringLiteral("FILELOG"), QStringLiteral("5")),
              QStringLiteral("/older"));
    EXPECT_EQ(settings.read(QStringLiteral("DIRLOG"), QStringLiteral("1")), QStringLiteral("/v"));

    HistoryMenus next;
    next.loadHistories(SettingsLineTable::load(path), QStringLiteral("/v"));
    EXPECT_EQ(next.fileCaptions().mid(0, 3),
              (QStringList{QStringLiteral("1、/v/a、b.avi"), QStringLiteral("2、/v/b.avi"),
                           QStringLiteral("3、(なし)")}));
    EXPECT_EQ(next.fileCaptions()[4], QStringLiteral("5、/older"));
    EXPECT_EQ(next.folderCaptions()[0], QStringLiteral("1、/v"));
    EXPECT_EQ(next.folderCaptions()[1], QStringLiteral("2、(なし)"));
    EXPECT_EQ(next.FormMenu511[0]->text(), QStringLiteral("1、/v/a、b.avi"));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
