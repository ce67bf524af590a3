// The six save slots as App connects them: captions, saving, loading, and the settings file.
#include "common/ini.h"
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/folder_tree.h"
#include "main/core/item_state.h"
#include "main/playback/player_window.h"
#include "main/playback/save_slots.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QString iniText(const TestApp& t) {
    QFile f(t.dir.file(QStringLiteral("Quillon.ini")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString stored(TestApp& t, int slot, const char* key) {
    return ini::read(t.dir.file(QStringLiteral("Quillon.ini")), saveslots::sectionName(slot),
                     QLatin1String(key));
}

QByteArray slotIni(int slot, const QString& name, const QString& dir, const QString& time) {
    return QStringLiteral("[SAVE%1]\r\nFileName=%2\r\nFileDir=%3\r\nFileTime=%4\r\n")
        .arg(slot)
        .arg(name, dir, time)
        .toUtf8();
}

struct CaptionCase {
    const char* name;
    const char* time;
    const char* caption;
};

TEST(SlotCaption, MinutesAndSecondsOrFlashFrames) {
    const CaptionCase cases[] = {
        {"a.avi", "125", "[ a.avi ] - 2:05"},
        {"a.avi", "125.7", "[ a.avi ] - 2:05"}, // rounded down
        {"long.mpg", "3725", "[ long.mpg ] - 62:05"},
        {"short.mp3", "5", "[ short.mp3 ] - 0:05"},
        {"zero.avi", "", "[ zero.avi ] - 0:00"},
        {"b.SWF", "37", "[ b.SWF ] - 37フレーム"},
        {"c.dcr", "0", "[ c.dcr ] - 0フレーム"},
        {"swf", "61", "[ swf ] - 1:01"}, // no ".swf" at its end
    };
    for (const CaptionCase& c : cases)
        EXPECT_EQ(saveslots::caption(QString::fromUtf8(c.name), QString::fromUtf8(c.time)),
                  QString::fromUtf8(c.caption))
            << c.name << " " << c.time;
    EXPECT_EQ(saveslots::storedTime(QStringLiteral("9999999999")), 2147483647);
    EXPECT_EQ(saveslots::storedTime(QStringLiteral("abc")), 0);
}

TEST(SlotRecord, NameFolderAndWholeSeconds) {
    QTemporaryDir media;
    const QString clip = media.filePath(QStringLiteral("a.avi"));
    touch(clip);
    const std::optional<saveslots::Record> r = saveslots::recordFor(clip, 125.7);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->fileName, QStringLiteral("a.avi"));
    EXPECT_EQ(r->fileDir, media.path());
    EXPECT_EQ(r->fileTime, QStringLiteral("125"));

    // A file in the root keeps "/" as its folder, so a load can go back there.
    const std::optional<saveslots::Record> root = saveslots::recordFor(QStringLiteral("/x.avi"), 3);
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->fileDir, QStringLiteral("/"));
    EXPECT_EQ(root->fileName, QString()); // no such file: the slot reads as empty

    // A folder is no normal file.
    EXPECT_EQ(saveslots::recordFor(media.path(), 1)->fileName, QString());
    EXPECT_FALSE(saveslots::recordFor(QStringLiteral("http://host/a.wmv"), 3).has_value());
}

TEST(SlotMenus, SixEntriesWithHeadingsAndInitialCaptions) {
    TestApp t;
    PlayerWindow& p = t->player();
    EXPECT_EQ(p.Label2->text(), QStringLiteral("\u3000セ｜ブ▼"));
    EXPECT_EQ(p.Label1->text(), QStringLiteral("\u3000ロ｜ド▲"));
    for (QMenu* menu : {p.SaveMenuOpen, p.LoadMenuOpen}) {
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 8); // heading, separator, six slots
        EXPECT_TRUE(actions[1]->isSeparator());
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(actions[n + 1]->text(), QStringLiteral("\u3000＜空データ") +
                                                  QChar(char16_t(0xFF10 + n)) +
                                                  QStringLiteral("＞"));
    }
    EXPECT_EQ(p.SaveMenuOpen->title(), QStringLiteral("セーブメニュー"));
    EXPECT_EQ(p.SaveMenuOpen1->text(), QStringLiteral("＜セーブ＞"));
    EXPECT_EQ(p.LoadMenuOpen->title(), QStringLiteral("ロードメニュー"));
    EXPECT_EQ(p.LoadMenuOpen1->text(), QStringLiteral("＜ロード＞"));
    EXPECT_EQ(p.SaveMenu[6]->text(), QStringLiteral("\u3000＜空データ６＞"));

    // The labels sit in the bottom bar, below the views and clear of its other controls.
    const QRect save = p.Label2->geometry();
    const QRect load = p.Label1->geometry();
    EXPECT_EQ(p.Label2->parentWidget(), p.bottomBar);
    EXPECT_FALSE(save.intersects(load));
    for (QWidget* other : p.bottomBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != p.Label2 && other != p.Label1) {
            EXPECT_FALSE(other->geometry().intersects(save) || other->geometry().intersects(load))
                << other->objectName().toStdString();
        }
}

TEST(SlotMenus, OnlyTheLeftButtonOpensAMenuRefreshedFromTheFile) {
    TestApp::Options o;
    o.settingsIni =
        slotIni(2, QStringLiteral("a.avi"), QStringLiteral("/movie"), QStringLiteral("125")) +
        slotIni(6, QStringLiteral("b.SWF"), QStringLiteral("/swf"), QStringLiteral("37")) +
        "[SAVE3]\r\nFileName=\r\nFileTime=99\r\n";
    TestApp t(o);
    PlayerWindow& p = t->player();
    QTest::mouseClick(p.Label2, Qt::RightButton);
    EXPECT_FALSE(p.SaveMenuOpen->isVisible());
    EXPECT_EQ(p.SaveMenu[2]->text(), QStringLiteral("\u3000＜空データ２＞")); // not refreshed

    QTest::mouseClick(p.Label1, Qt::LeftButton);
    ASSERT_TRUE(p.LoadMenuOpen->isVisible());
    EXPECT_FALSE(p.SaveMenuOpen->isVisible());
    p.LoadMenuOpen->hide();
    // Both menus carry every stored slot; never-written and empty-named ones keep theirs.
    for (const auto& entries : {p.SaveMenu, p.LoadMenu}) {
        EXPECT_EQ(entries[2]->text(), QStringLiteral("[ a.avi ] - 2:05"));
        EXPECT_EQ(entries[6]->text(), QStringLiteral("[ b.SWF ] - 37フレーム"));
        EXPECT_EQ(entries[1]->text(), QStringLiteral("\u3000＜空データ１＞"));
        EXPECT_EQ(entries[3]->text(), QStringLiteral("\u3000＜空データ３＞"));
    }
    // Right of the label, 200 twips below its top.
    const QPoint at = t->saveSlots()->menuPosition(false);
    const QPoint labelTopLeft = p.Label1->mapTo(&p, QPoint(0, 0));
    EXPECT_EQ(at, QPoint(labelTopLeft.x() + p.Label1->width(),
                         labelTopLeft.y() + 200 / p.twipsPerPixel()));

    QTest::mouseClick(p.Label2, Qt::LeftButton);
    EXPECT_TRUE(p.SaveMenuOpen->isVisible());
    p.SaveMenuOpen->hide();
}

TEST(SaveSlot, OlderEngineMediaAtItsWholeSecond) {
    QTemporaryDir media;
    const QString clip = media.filePath(QStringLiteral("a.avi"));
    touch(clip);
    TestApp::Options o;
    o.arguments = {clip};
    o.settingsIni = "[Start]\r\nAutoStart=1\r\n[SAVE3]\r\nFileName=old.avi\r\nFileDir=/old\r\n"
                    "FileTime=7\r\nOther=kept\r\n";
    TestApp t(o);
    FakeOlderMediaEngine* older = t.engineFactory.olders[0];
    ASSERT_EQ(older->fileNameValue, clip);
    older->position = 125.7;
    t->player().SaveMenu[3]->trigger();
    EXPECT_EQ(stored(t, 3, "FileName"), QStringLiteral("a.avi"));
    EXPECT_EQ(stored(t, 3, "FileDir"), media.path());
    EXPECT_EQ(stored(t, 3, "FileTime"), QStringLiteral("125"));
    EXPECT_EQ(stored(t, 3, "Other"), QStringLiteral("kept"));
    EXPECT_TRUE(iniText(t).contains(QStringLiteral("AutoStart=1")));
    // The caption follows at the next opening.
    QTest::mouseClick(t->player().Label1, Qt::LeftButton);
    t->player().LoadMenuOpen->hide();
    EXPECT_EQ(t->player().LoadMenu[3]->text(), QStringLiteral("[ a.avi ] - 2:05"));
}

TEST(SaveSlot, FlashMovieAtItsFrame) {
    QTemporaryDir media;
    const QString movie = media.filePath(QStringLiteral("b.SWF"));
    touch(movie);
    TestApp::Options o;
    o.arguments = {movie};
    TestApp t(o);
    ASSERT_EQ(t->item().kind, ItemKind::Flash);
    FakeFlashEngine* flash = t.engineFactory.flashes[0];
    flash->frame = 37;
    t->player().SaveMenu[1]->trigger();
    EXPECT_EQ(stored(t, 1, "FileName"), QStringLiteral("b.SWF"));
    EXPECT_EQ(stored(t, 1, "FileTime"), QStringLiteral("37"));
    t->saveSlots()->refreshSlotCaptions();
    EXPECT_EQ(t->player().SaveMenu[1]->text(), QStringLiteral("[ b.SWF ] - 37フレーム"));
}

TEST(SaveSlot, AnAddressAPictureOrAnUnsafeNameSaveNothing) {
    QTemporaryDir media;
    const QString picture = media.filePath(QStringLiteral("p.bmp"));
    QImage(4, 4, QImage::Format_RGB32).save(picture, "BMP");
    const QByteArray before =
        slotIni(1, QStringLiteral("keep.avi"), QStringLiteral("/k"), QStringLiteral("9"));
    TestApp::Options o;
    o.arguments = {picture};
    o.settingsIni = before;
    TestApp t(o);
    ASSERT_EQ(t->item().kind, ItemKind::Picture);
    t->player().SaveMenu[1]->trigger();
    EXPECT_EQ(iniText(t).toUtf8(), before);

    // A media item from a web address: the newer engine plays a URL, which has no folder.
    t->item().kind = ItemKind::Media;
    t->item().newerEngine = true;
    t.engineFactory.newers[0]->urlValue = QStringLiteral("http://127.0.0.1/a.wmv");
    t.engineFactory.newers[0]->position = 30;
    t->player().SaveMenu[1]->trigger();
    EXPECT_EQ(iniText(t).toUtf8(), before);

    // A name holding a line break cannot be stored as one line: none of the keys is written.
    const QString odd = media.filePath(QStringLiteral("a\nb.avi"));
    touch(odd);
    t->item().newerEngine = false;
    t.engineFactory.olders[0]->fileNameValue = odd;
    t->player().SaveMenu[1]->trigger();
    EXPECT_EQ(iniText(t).toUtf8(), before);
}

TEST(LoadSlot, OpensTheFirstRowBeginningWithTheNameAndStopsThere) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("a.avi.bak")));
    touch(media.filePath(QStringLiteral("b.avi")));
    QTemporaryDir other;
    touch(other.filePath(QStringLiteral("z.avi")));
    TestApp::Options o;
    o.arguments = {other.path()};
    o.settingsIni = slotIni(4, QStringLiteral("a.avi"), media.path(), QStringLiteral("42.9"));
    TestApp t(o);
    FileListWindow& w = t->fileList();
    FolderBrowser* fb = t->folderBrowser();
    fb->switchMode(1); // web mode: the load comes back to file mode
    ASSERT_EQ(w.listMode, 1);
    FakeOlderMediaEngine* older = t.engineFactory.olders[0];
    FakeNewerMediaEngine* newer = t.engineFactory.newers[0];
    FakeFlashEngine* flash = t.engineFactory.flashes[0];
    older->calls.clear();

    t->player().LoadMenu[4]->trigger();
    EXPECT_EQ(w.listMode, 0);
    EXPECT_TRUE(w.Option1->isChecked());
    EXPECT_EQ(w.Dir1->path(), media.path());
    ASSERT_EQ(w.List1->selectedRow(), w.List1->texts().indexOf(QStringLiteral("a.avi.bak")));
    // The row opened through the item opener. It is no media by its name, so no engine
    // position is set; all three engines are stopped.
    EXPECT_EQ(t->item().currentName, QStringLiteral("a.avi.bak"));
    EXPECT_TRUE(older->calls.contains(QStringLiteral("stop()")));
    EXPECT_TRUE(newer->calls.contains(QStringLiteral("stop()")));
    EXPECT_TRUE(flash->calls.contains(QStringLiteral("stop()")));
}

TEST(LoadSlot, MediaGoesToTheStoredSecondStoppedEvenInTheCurrentItemsFolder) {
    QTemporaryDir media;
    const QString clip = media.filePath(QStringLiteral("a.avi"));
    touch(clip);
    touch(media.filePath(QStringLiteral("b.avi")));
    TestApp::Options o;
    o.arguments = {media.filePath(QStringLiteral("b.avi"))};
    o.settingsIni = slotIni(1, QStringLiteral("a.avi"), media.path(), QStringLiteral("42"));
    TestApp t(o);
    FakeOlderMediaEngine* older = t.engineFactory.olders[0];
    older->play();
    // The folder browser marks the current item's row when its folder is listed; the load
    // must still open the slot's row.
    t->fileList().folderMatch = true;
    t->player().LoadMenu[1]->trigger();
    EXPECT_EQ(older->fileNameValue, clip);
    EXPECT_DOUBLE_EQ(older->position, 42);
    EXPECT_EQ(older->state, OlderMediaEngine::Stopped);

    // Loading the slot of the item that shows (its row already selected) opens it again.
    older->play();
    older->position = 3;
    older->calls.clear();
    t->player().LoadMenu[1]->trigger();
    EXPECT_TRUE(older->calls.contains(QStringLiteral("setFileName(") + clip + u')'));
    EXPECT_DOUBLE_EQ(older->position, 42);
    EXPECT_EQ(older->state, OlderMediaEngine::Stopped);
}

TEST(LoadSlot, FlashGoesToTheFrameAndTheSeekBarFollows) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("b.swf")));
    TestApp::Options o;
    o.settingsIni = slotIni(2, QStringLiteral("b.swf"), media.path(), QStringLiteral("37"));
    TestApp t(o);
    FakeFlashEngine* flash = t.engineFactory.flashes[0];
    t->player().LoadMenu[2]->trigger();
    ASSERT_EQ(t->item().kind, ItemKind::Flash);
    EXPECT_EQ(flash->frame, 37);
    EXPECT_EQ(t->player().Slider1->value(), 37);
    EXPECT_FALSE(flash->playing);
}

TEST(LoadSlot, NewerEngineItemIsPausedAtTheSecondNotRewound) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("c.wmv")));
    TestApp::Options o;
    o.settingsIni = slotIni(5, QStringLiteral("c.wmv"), media.path(), QStringLiteral("20"));
    TestApp t(o);
    FakeNewerMediaEngine* newer = t.engineFactory.newers[0];
    t->player().LoadMenu[5]->trigger();
    ASSERT_TRUE(t->item().newerEngine);
    EXPECT_DOUBLE_EQ(newer->position, 20);
    EXPECT_FALSE(newer->calls.contains(QStringLiteral("stop()")));
    EXPECT_NE(newer->state, NewerMediaEngine::Playing);
}

TEST(LoadSlot, AnEmptySlotOrAMissingFolderChangesLittle) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("x.avi")));
    TestApp::Options o;
    o.arguments = {media.path()};
    o.settingsIni = slotIni(2, QStringLiteral("gone.avi"), QStringLiteral("/no/such/folder"),
                            QStringLiteral("5"));
    TestApp t(o);
    FileListWindow& w = t->fileList();
    const QStringList rows = w.List1->texts();
    t->player().LoadMenu[1]->trigger(); // never written
    EXPECT_EQ(w.List1->texts(), rows);
    t->player().LoadMenu[2]->trigger();
    EXPECT_EQ(w.Dir1->path(), media.path());
    EXPECT_EQ(w.List1->selectedRow(), -1);
}

TEST(SlotsAndExit, TheExitRewriteKeepsTheSlots) {
    QTemporaryDir media;
    const QString clip = media.filePath(QStringLiteral("a.avi"));
    touch(clip);
    TestApp::Options o;
    o.arguments = {clip};
    TestApp t(o);
    t.engineFactory.olders[0]->position = 61;
    t->player().SaveMenu[6]->trigger();
    t->runExitSequence();
    EXPECT_EQ(stored(t, 6, "FileName"), QStringLiteral("a.avi"));
    EXPECT_EQ(stored(t, 6, "FileTime"), QStringLiteral("61"));
    EXPECT_TRUE(iniText(t).contains(QStringLiteral("[CONTROL]")));
}

} // namespace
