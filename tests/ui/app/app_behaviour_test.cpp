// The window behaviour, the input tick and the rename tools as App connects them.
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/folder_tree.h"
#include "main/browser/history_menus.h"
#include "main/mediainfo/rename_tools.h"
#include "main/playback/input_tick.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "main/playback/status_display.h"
#include "main/playback/window_behaviour.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QString currentText(ListBox* list) {
    return list->currentItem() ? list->currentItem()->text() : QString();
}

TEST(AppInputTick, StartsAtTheEndOfStartUpAndDrivesThePlayer) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("a.mpg")));
    touch(media.filePath(QStringLiteral("b.mpg")));
    TestApp::Options o;
    o.arguments = {media.filePath(QStringLiteral("a.mpg"))};
    o.start = false;
    TestApp t(o);
    EXPECT_FALSE(t->player().Timer4->isActive());
    t.start();
    ASSERT_TRUE(t->player().Timer4->isActive());
    EXPECT_EQ(t->player().Timer4->interval(), InputTick::kIntervalMs);

    FakeOlderMediaEngine* older = t.engineFactory.olders[0];
    ASSERT_EQ(older->fileNameValue, media.filePath(QStringLiteral("a.mpg")));
    older->play();
    t->inputTick()->inputs.frontWindow = [] { return FrontWindow::Player; };
    // F3 is read from the program's key state; held over several ticks it toggles once.
    t.fakes.keys.down.insert(Qt::Key_F3);
    for (int i = 0; i < 3; ++i)
        t->inputTick()->tick();
    EXPECT_EQ(older->state, OlderMediaEngine::Paused);
    t.fakes.keys.down.clear();
    t->inputTick()->tick();

    // F9 moves the file list on through the folder browser, which opens the next row.
    t.fakes.keys.down.insert(Qt::Key_F9);
    t->inputTick()->tick();
    t.fakes.keys.down.clear();
    EXPECT_EQ(currentText(t->fileList().List1), QStringLiteral("b.mpg"));
    EXPECT_EQ(older->fileNameValue, media.filePath(QStringLiteral("b.mpg")));
}

TEST(AppWindowBehaviour, EscInTheFolderTreeTogglesTheWideView) {
    TestApp t;
    const int playerWidth = t->player().width();
    t->fileList().Dir1->setFocus();
    QTest::keyClick(t->fileList().Dir1, Qt::Key_Escape);
    EXPECT_TRUE(t->windowBehaviour()->wide());
    EXPECT_FALSE(t->fileList().isVisible());
    EXPECT_GT(t->player().width(), playerWidth);
    QTest::keyClick(t->fileList().Dir1, Qt::Key_Escape);
    EXPECT_FALSE(t->windowBehaviour()->wide());
    EXPECT_TRUE(t->fileList().isVisible());
    EXPECT_EQ(t->player().width(), playerWidth);
}

TEST(AppWindowBehaviour, ClosingTheFileListGivesTheWideView) {
    TestApp t;
    const int playerWidth = t->player().width();
    EXPECT_FALSE(t->fileList().close()); // refused: the list is only hidden
    EXPECT_TRUE(t->windowBehaviour()->wide());
    EXPECT_FALSE(t->fileList().isVisible());
    EXPECT_GT(t->player().width(), playerWidth);
    EXPECT_EQ(t.quitCount, 0);
    // Closed again while hidden: it stays the wide view.
    t->fileList().close();
    EXPECT_TRUE(t->windowBehaviour()->wide());
    t->player().Command2->click();
    EXPECT_TRUE(t->fileList().isVisible());
    EXPECT_EQ(t->player().width(), playerWidth);
}

TEST(AppWindowBehaviour, RestoreSizeMenuPutsTheDefaultWidthsBack) {
    TestApp::Options o;
    o.settingsIni = "[CONTROL]\r\nFormChangeWidth=1500\r\n";
    TestApp t(o);
    ASSERT_EQ(t->settings().FormChangeWidth, 1500);
    const int wideList = t->fileList().frameGeometry().width();
    t->fileList().restoreSizeAction->trigger();
    EXPECT_EQ(t->settings().FormChangeWidth, 0);
    EXPECT_EQ(t->fileList().frameGeometry().width(), wideList - 1500 / t->screen().twipsPerPixelX);
    EXPECT_EQ(t->player().frameGeometry().left(), t->fileList().frameGeometry().right() + 1);
}

TEST(AppCaption, WebRowHoverAndTheEndOfAModeSwitch) {
    TestApp t;
    FileListWindow& w = t->fileList();
    t->folderBrowser()->switchMode(1);
    w.List1->addItem(QStringLiteral("http://a.jp/1.jpg"));
    w.List2->addItem(QStringLiteral("http://a.jp/1.jpg"));
    const QPoint onRow = w.List1->visualItemRect(w.List1->item(w.List1->count() - 1)).center();
    t->folderBrowser()->fileListHover(onRow);
    EXPECT_EQ(t->player().windowTitle(), QStringLiteral("Quillon - http://a.jp/1.jpg"));
    // Back in file mode the caption names the item again (no item: the program's name).
    t->folderBrowser()->switchMode(0);
    EXPECT_EQ(t->player().windowTitle(), QStringLiteral("Quillon"));
}

TEST(AppRenameTools, ReloadListsTheCurrentFolderAgain) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("a.mpg")));
    TestApp::Options o;
    o.arguments = {media.path()};
    TestApp t(o);
    ASSERT_NE(t->renameTools(), nullptr);
    ASSERT_EQ(t->fileList().List1->texts(), QStringList{QStringLiteral("a.mpg")});
    ASSERT_TRUE(QFile::rename(media.filePath(QStringLiteral("a.mpg")),
                              media.filePath(QStringLiteral("c.mpg"))));
    t->renameTools()->reloadFileList();
    EXPECT_EQ(t->fileList().List1->texts(), QStringList{QStringLiteral("c.mpg")});
    EXPECT_EQ(t->fileList().List2->count(), 1);
}

TEST(AppExit, ThePermanentStatusDisplayIsReleased) {
    TestApp t;
    t->playerControl()->statusPermanentOn();
    ASSERT_TRUE(t->playerControl()->statusDisplay().permanent());
    t->player().close();
    // Released: asking for it again gives a fresh, switched-off display.
    EXPECT_FALSE(t->playerControl()->statusDisplay().permanent());
}

} // namespace

TEST(AppFileHistory, RecordsTheOpenedItemNotTheShortcutThatLedToIt) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("clip.mpg")));
    {
        QFile f(media.filePath(QStringLiteral("link.desktop")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Link\nURL=" + media.filePath(QStringLiteral("clip.mpg")).toUtf8() +
                "\n");
    }
    TestApp::Options o;
    o.arguments = {media.path()};
    TestApp t(o);
    FileListWindow& w = t->fileList();
    const int link = w.List1->texts().indexOf(QStringLiteral("link.desktop"));
    ASSERT_GE(link, 0);
    w.List1->setCurrentRow(link);
    HistoryMenus* h = t->historyMenus();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->FormMenu511[0]->text().remove(u'&'),
              QStringLiteral("1、") + media.filePath(QStringLiteral("clip.mpg")));
    EXPECT_EQ(h->FormMenu511[1]->text().remove(u'&'), QStringLiteral("2、(なし)"));
}

TEST(AppFormMenu, HoldsTheListEntriesAndTheHistory) {
    TestApp t;
    QMenu* menu = t->player().FormMenu0;
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("↑リストアップ")));
    EXPECT_TRUE(captions.contains(QStringLiteral("－再クリック")));
    EXPECT_EQ(captions.last(), QStringLiteral("履歴"));
    // The right button itself prepares and pops the menu up, so no context-menu request.
    EXPECT_EQ(t->player().contextMenuPolicy(), Qt::PreventContextMenu);
}
