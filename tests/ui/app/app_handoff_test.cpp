#include "common/textfile.h"
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/folder_tree.h"
#include "main/core/single_instance.h"
#include "main/core/startup.h"
#include "main/playback/player_window.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

template <typename Pred> bool waitFor(Pred pred, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

TEST(AppHandOff, EmptyHandOffReturnsToFileModeAndShowsThePlayer) {
    TestApp t;
    t->folderBrowser()->switchMode(1);
    ASSERT_EQ(t->fileList().listMode, 1);
    t->player().showMinimized();
    t->receiveHandOff(QString());
    EXPECT_EQ(t->fileList().listMode, 0);
    EXPECT_FALSE(t->player().isMinimized());
    EXPECT_TRUE(t->player().isVisible());
}

TEST(AppHandOff, LocalPathIsListedAndOpened) {
    QTemporaryDir media;
    const QString clip = media.filePath(QStringLiteral("x/clip.mpg"));
    touch(clip);
    TestApp t;
    t->receiveHandOff(u'"' + clip + u'"');
    EXPECT_EQ(t->fileList().Dir1->path(), media.filePath(QStringLiteral("x")));
    EXPECT_EQ(t.engineFactory.olders[0]->fileNameValue, clip);
    EXPECT_EQ(t->player().Text3->text(), u'"' + clip + u'"');
    // A folder that is not there leaves the list where it was.
    t->receiveHandOff(media.filePath(QStringLiteral("gone/clip.mpg")));
    EXPECT_EQ(t->fileList().Dir1->path(), media.filePath(QStringLiteral("x")));
    // So does a bare name that is no file here: it names no folder at all.
    t->receiveHandOff(QStringLiteral("nothere.avi"));
    EXPECT_EQ(t->fileList().Dir1->path(), media.filePath(QStringLiteral("x")));
}

// The list shows the folder; then a file appears there (a download finished) and a second start
// hands it over: it is listed and opened, though the folder shown did not change.
TEST(AppHandOff, AFileThatAppearedInTheFolderShownIsListedAndOpened) {
    QTemporaryDir media;
    const QString first = media.filePath(QStringLiteral("x/a.mpg"));
    const QString later = media.filePath(QStringLiteral("x/b.mpg"));
    touch(first);
    TestApp t;
    t->receiveHandOff(first);
    ASSERT_EQ(t->fileList().Dir1->path(), media.filePath(QStringLiteral("x")));
    ASSERT_FALSE(t->fileList().List1->texts().contains(QStringLiteral("b.mpg")));
    touch(later);
    t->receiveHandOff(later);
    EXPECT_TRUE(t->fileList().List1->texts().contains(QStringLiteral("b.mpg")));
    EXPECT_EQ(t.engineFactory.olders[0]->fileNameValue, later);
    EXPECT_EQ(t->fileList().List2->count(), t->fileList().List1->count());
}

// A folder whose name holds a dot is still a folder: it is listed itself, not its parent.
TEST(AppHandOff, AFolderWithADotInItsNameIsListed) {
    QTemporaryDir media;
    const QString season = media.filePath(QStringLiteral("Season.1"));
    touch(season + QStringLiteral("/e01.mkv"));
    TestApp t;
    t->receiveHandOff(season);
    EXPECT_EQ(t->fileList().Dir1->path(), season);
    EXPECT_TRUE(t->fileList().List1->texts().contains(QStringLiteral("e01.mkv")));
    // A file of that name that is no folder still names a file in its folder.
    const QString file = media.filePath(QStringLiteral("x/clip.mpg"));
    touch(file);
    t->receiveHandOff(file);
    EXPECT_EQ(t->fileList().Dir1->path(), media.filePath(QStringLiteral("x")));
    EXPECT_EQ(t.engineFactory.olders[0]->fileNameValue, file);
}

TEST(AppHandOff, SeveralLinesFillTheWebListAndLeaveTheMailboxEmpty) {
    TestApp t;
    t->receiveHandOff(QStringLiteral("ttp://a.jp/1.jpg\r\nsome text\r\nhttp://a.jp/2.jpg。"));
    EXPECT_EQ(t->fileList().listMode, 1);
    const QStringList rows = t->fileList().List1->texts();
    EXPECT_TRUE(rows.contains(QStringLiteral("http://a.jp/1.jpg")));
    EXPECT_TRUE(rows.contains(QStringLiteral("http://a.jp/2.jpg")));
    EXPECT_EQ(t->fileList().List2->texts(), rows);
    EXPECT_TRUE(t->player().Text3->text().isEmpty());
}

// The web list is kept sorted by name; what comes from outside takes its place in that order,
// in the window and in the saved list.
TEST(AppHandOff, AddressesFromOutsideTakeTheirSortedPlaceInTheWebList) {
    TestApp t;
    t.dir.writeFile(QStringLiteral("WebList.lst"), "http://b.jp/\r\nhttp://d.jp/\r\n");
    FileListWindow& w = t->fileList();
    t->receiveHandOff(QStringLiteral("http://c.jp/"));
    EXPECT_EQ(w.List1->texts(), (QStringList{QStringLiteral("http://b.jp/"),
                                             QStringLiteral("http://c.jp/"),
                                             QStringLiteral("http://d.jp/")}));
    EXPECT_EQ(w.List2->texts(), w.List1->texts());
    EXPECT_EQ(w.List1->currentRow(), 1); // the address handed over is the one selected

    t->receiveHandOff(QStringLiteral("see http://e.jp/x\r\nand http://a.jp/y\r\n"));
    const QStringList all = {QStringLiteral("http://a.jp/y"), QStringLiteral("http://b.jp/"),
                             QStringLiteral("http://c.jp/"), QStringLiteral("http://d.jp/"),
                             QStringLiteral("http://e.jp/x")};
    EXPECT_EQ(w.List1->texts(), all);
    EXPECT_EQ(w.List2->texts(), all);
    // Back to the files: the web list is saved in that order.
    t->receiveHandOff(QString());
    ASSERT_EQ(w.listMode, 0);
    EXPECT_EQ(textfile::readLines(t.dir.path() + QStringLiteral("WebList.lst")), all);
}

TEST(AppHandOff, MailboxFieldChangeOpensTheText) {
    QTemporaryDir media;
    TestApp t;
    t->player().Text3->setText(media.path());
    EXPECT_EQ(t->fileList().Dir1->path(), media.path());
}

TEST(AppHandOff, PublishedMailboxTakesASecondStartsText) {
    QTemporaryDir media;
    TestApp::Options o;
    o.publishMailbox = true;
    TestApp t(o);
    ASSERT_NE(t->mailbox(), nullptr);
    ASSERT_TRUE(t->mailbox()->isListening());
    EXPECT_EQ(readMailboxFile(t->paths().mailboxPath()), t->mailbox()->socketPath());
    EXPECT_EQ(handOffToRunningInstance(t->paths().mailboxPath(), media.path()), HandOff::Delivered);
    EXPECT_TRUE(waitFor([&] { return t->fileList().Dir1->path() == media.path(); }));
}

TEST(AppExit, ClosingThePlayerRunsTheExitSequenceOnceThenQuits) {
    TestApp t;
    int exits = 0;
    t->onExitSequence = [&] { ++exits; };
    t->player().close();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(waitFor([&] { return t.quitCount == 1; }));
    EXPECT_FALSE(t->player().isVisible());
}

TEST(AppExit, ExitStoresTheItemAndTheNextStartResumesIt) {
    QTemporaryDir media;
    const QString picture = media.filePath(QStringLiteral("p/shot.bmp"));
    QDir().mkpath(media.filePath(QStringLiteral("p")));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(picture, "BMP"));
    QByteArray stored;
    {
        TestApp::Options o;
        o.publishMailbox = true;
        TestApp t(o);
        ASSERT_TRUE(QFileInfo::exists(t->paths().mailboxPath()));
        t->receiveHandOff(picture);
        ASSERT_EQ(t->item().kind, ItemKind::Picture);
        t->player().close();
        EXPECT_FALSE(QFileInfo::exists(t->paths().mailboxPath()));
        QFile f(t->paths().settingsPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        stored = f.readAll();
    }
    EXPECT_TRUE(stored.contains("StartFile=" + picture.toUtf8())) << stored.constData();
    TestApp::Options o;
    o.settingsIni = stored;
    TestApp next(o);
    EXPECT_EQ(next->item().kind, ItemKind::Picture);
    EXPECT_EQ(next->item().picturePath, picture);
    EXPECT_EQ(next->fileList().Dir1->path(), media.filePath(QStringLiteral("p")));
}

// In web mode the row is an address: the exit stores that address and the next start
// shows the web list with it opened again; an address the web list no longer holds (one
// opened from the link view) is opened as from outside.
TEST(AppExit, AnAddressShownInWebModeIsStoredAsItselfAndResumed) {
    const QString address = QStringLiteral("http://127.0.0.1:9/clips/b.mpg");
    const QByteArray webList = "http://127.0.0.1:9/a.mpg\r\n" + address.toUtf8() + "\r\n";
    QByteArray stored;
    {
        TestApp t;
        t.dir.writeFile(QStringLiteral("WebList.lst"), webList);
        t->folderBrowser()->switchMode(1);
        ASSERT_TRUE(t->folderBrowser()->selectFullPath(address));
        ASSERT_EQ(t->item().currentName, address);
        t->player().close();
        QFile f(t->paths().settingsPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        stored = f.readAll();
    }
    EXPECT_TRUE(stored.contains("StartFile=" + address.toUtf8() + "\r\n")) << stored.constData();
    for (const QByteArray& list : {webList, QByteArray("http://127.0.0.1:9/a.mpg\r\n")}) {
        TestApp::Options o;
        o.settingsIni = stored;
        o.start = false;
        TestApp next(o);
        next.dir.writeFile(QStringLiteral("WebList.lst"), list);
        next.start();
        FileListWindow& w = next->fileList();
        EXPECT_EQ(w.listMode, 1);
        EXPECT_EQ(w.List1->texts(), (QStringList{QStringLiteral("http://127.0.0.1:9/a.mpg"), address}));
        EXPECT_EQ(w.List1->currentRow(), 1);
        EXPECT_EQ(next->item().currentName, address);
        ASSERT_FALSE(next.engineFactory.olders.empty());
        EXPECT_EQ(next.engineFactory.olders[0]->fileNameValue, address);
    }
}

TEST(AppParts, EndOfMediaMovesToTheNextRow) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("a.mpg")));
    touch(media.filePath(QStringLiteral("b.mpg")));
    TestApp::Options o;
    o.arguments = {media.filePath(QStringLiteral("a.mpg"))};
    TestApp t(o);
    FakeOlderMediaEngine* older = t.engineFactory.olders[0];
    ASSERT_EQ(older->fileNameValue, media.filePath(QStringLiteral("a.mpg")));
    older->emitEndOfStream();
    EXPECT_TRUE(
        waitFor([&] { return older->fileNameValue == media.filePath(QStringLiteral("b.mpg")); }));
    EXPECT_EQ(t->fileList().List1->currentItem()->text(), QStringLiteral("b.mpg"));
}

struct ResumeCase {
    const char* name;
    ItemKind kind;
    bool newer;
    double saved;
    QStringList olderCalls, newerCalls, flashCalls;
    bool pauseWhenOpen;
    int seekBar;
};

TEST(ResumePosition, ByItemKind) {
    const ResumeCase cases[] = {
        {"media 4 s",
         ItemKind::Media,
         false,
         4,
         {"setCurrentPosition(0)", "stop()"},
         {},
         {},
         false,
         -1},
        {"media 100 s",
         ItemKind::Media,
         false,
         100,
         {"setCurrentPosition(95)", "pause()"},
         {},
         {},
         false,
         -1},
        {"newer 100 s", ItemKind::Media, true, 100, {}, {"setCurrentPosition(95)"}, {}, true, -1},
        {"newer 5 s",
         ItemKind::Media,
         true,
         5,
         {},
         {"setCurrentPosition(0)", "stop()"},
         {},
         false,
         -1},
        {"flash 57.5",
         ItemKind::Flash,
         false,
         57.5,
         {},
         {},
         {"gotoFrame(58)", "stop()"},
         false,
         58},
        {"flash 9", ItemKind::Flash, false, 9, {}, {}, {"gotoFrame(0)", "stop()"}, false, 0},
        {"picture", ItemKind::Picture, false, 100, {}, {}, {}, false, -1},
    };
    for (const ResumeCase& c : cases) {
        FakeEngineFactory f;
        QWidget host;
        EngineSet e = f.makeSet(&host);
        f.olders[0]->fileNameValue = QStringLiteral("/m/a.mpg");
        f.newers[0]->urlValue = QStringLiteral("/m/a.wmv");
        f.flashes[0]->movieValue = QStringLiteral("/m/a.swf");
        f.flashes[0]->total = 1000;
        ItemState item;
        item.kind = c.kind;
        item.newerEngine = c.newer;
        bool pauseWhenOpen = false;
        int seekBar = -1;
        ResumeHooks hooks{[&] { pauseWhenOpen = true; }, [&](int v) { seekBar = v; }};
        f.olders[0]->calls.clear();
        f.newers[0]->calls.clear();
        f.flashes[0]->calls.clear();
        restoreResumePosition(item, e, c.saved, hooks);
        EXPECT_EQ(f.olders[0]->calls, c.olderCalls) << c.name;
        EXPECT_EQ(f.newers[0]->calls, c.newerCalls) << c.name;
        EXPECT_EQ(f.flashes[0]->calls, c.flashCalls) << c.name;
        EXPECT_EQ(pauseWhenOpen, c.pauseWhenOpen) << c.name;
        EXPECT_EQ(seekBar, c.seekBar) << c.name;
    }
}

TEST(ResumePosition, EngineWithNothingLoadedIsLeftAlone) {
    FakeEngineFactory f;
    QWidget host;
    EngineSet e = f.makeSet(&host);
    ItemState item;
    item.kind = ItemKind::Media;
    restoreResumePosition(item, e, 100, {});
    EXPECT_TRUE(f.olders[0]->calls.isEmpty());
    restoreResumePosition(item, EngineSet{}, 100, {});
}

} // namespace
