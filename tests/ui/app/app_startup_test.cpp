#include "main/browser/file_list_window.h"
#include "main/browser/folder_tree.h"
#include "main/core/app_paths.h"
#include "common/ini.h"
#include "main/playback/player_window.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

QByteArray ini(const QString& text) {
    return text.toUtf8();
}

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QString currentText(ListBox* list) {
    return list->currentItem() ? list->currentItem()->text() : QString();
}

TEST(AppStartup, SkipTooltipsFollowTheSkipSettings) {
    const struct {
        const char* skip;
        const char* tooltip;
    } cases[] = {
        {"96", "1分36秒スキップ"},  {"59.5", "1分0秒スキップ"}, // halves to even: 60
        {"60.5", "1分0秒スキップ"},                             // 60 again
        {"61.5", "1分2秒スキップ"}, {"", "1分26秒スキップ"},    // SkipTime2 defaults to 86
    };
    for (const auto& c : cases) {
        TestApp::Options o;
        o.settingsIni =
            ini(QStringLiteral("[CONTROL]\r\nSkipTime2=%1\r\n").arg(QLatin1String(c.skip)));
        TestApp t(o);
        EXPECT_EQ(t->player().Command6->toolTip(), QString::fromUtf8(c.tooltip)) << c.skip;
        EXPECT_EQ(t->player().Command7->toolTip(), QStringLiteral("1分36秒スキップ"));
    }
}

TEST(AppStartup, WindowsAreTiledAcrossTheWorkArea) {
    const struct {
        const char* settings;
        bool flush;
        int extraTwips;
    } cases[] = {
        {"", false, 0},
        {"[Start]\r\nFormSize=1\r\n", true, 0},
        {"[Start]\r\nFormSize=0\r\n[CONTROL]\r\nFormChangeWidth=1500\r\n", false, 1500},
    };
    for (const auto& c : cases) {
        TestApp::Options o;
        o.settingsIni = QByteArray(c.settings);
        TestApp t(o);
        const ScreenMetrics& m = t->screen();
        const int tpp = m.twipsPerPixelX;
        const int left = m.workArea.left / tpp + (c.flush ? 0 : 28);
        const int width = 171 + c.extraTwips / tpp;
        EXPECT_EQ(t->tiling().flush, c.flush) << c.settings;
        const QRect list = t->fileList().frameGeometry();
        const QRect player = t->player().frameGeometry();
        EXPECT_EQ(list.x(), left) << c.settings;
        EXPECT_EQ(list.width(), width) << c.settings;
        EXPECT_EQ(player.x(), left + width) << c.settings;
        EXPECT_EQ(player.x() + player.width(), m.workArea.right / tpp) << c.settings;
        EXPECT_EQ(list.y(), m.workArea.top / m.twipsPerPixelY);
        EXPECT_EQ(player.height(), m.workArea.height() / m.twipsPerPixelY);
        // FormSize is consumed at load: the exit writes the tiling flag instead.
        if (c.flush) {
            EXPECT_EQ(t->settings().FormSize, std::optional<qint16>(0));
        }
    }
}

TEST(AppStartup, HandEditedFileListWidthIsKeptOnTheScreen) {
    const char* const stored[] = {"2147483647", "-2147483648", "99999999", "-1500"};
    for (const char* width : stored) {
        TestApp::Options o;
        o.settingsIni = QByteArray("[CONTROL]\r\nFormChangeWidth=") + width + "\r\n";
        TestApp t(o);
        const ScreenMetrics& m = t->screen();
        const int tpp = m.twipsPerPixelX;
        ASSERT_GT(m.workArea.width(), 0);
        const QRect list = t->fileList().frameGeometry();
        const QRect player = t->player().frameGeometry();
        const int playerRight = m.workArea.right / tpp;
        // Both windows stay usable: the list at least 171 pixels, the player beside it at
        // least as wide as the splitter leaves it.
        EXPECT_GE(list.width(), 171) << width;
        EXPECT_EQ(player.x(), list.x() + list.width()) << width;
        EXPECT_EQ(player.x() + player.width(), playerRight) << width;
        EXPECT_GE(player.width(), WindowTiling::kMinPlayerWidthTwips / tpp) << width;
        // What the exit writes back is what the windows show.
        const int extra = t->settings().FormChangeWidth;
        EXPECT_GE(extra, 0) << width;
        EXPECT_EQ(list.width(), 171 + extra / tpp) << width;
        if (width[0] == '-') {
            EXPECT_EQ(extra, 0) << width;
        } else {
            // The narrowest player in whole pixels.
            EXPECT_EQ(player.width(), (WindowTiling::kMinPlayerWidthTwips + tpp - 1) / tpp)
                << width;
        }
    }
}

TEST(AppStartup, VolumesAndRepeatSectionReachTheEngines) {
    TestApp::Options o;
    o.settingsIni =
        ini(QStringLiteral("[CONTROL]\r\nOnceMore=1\r\nPlayStartTime=12.5\r\nEndSel=1\r\n"
                           "PlayEndTime=40\r\nMediaPlayerVol=-600\r\nMediaPlayer9Vol=35\r\n"));
    TestApp t(o);
    ASSERT_EQ(t.engineFactory.olders.size(), 1u);
    FakeOlderMediaEngine* older = t.engineFactory.olders[0];
    EXPECT_EQ(older->volumeValue, -600);
    EXPECT_EQ(t.engineFactory.newers[0]->volumeValue, 35);
    EXPECT_DOUBLE_EQ(older->selStart, 12.5);
    EXPECT_DOUBLE_EQ(older->selEnd, 40);
    // The browser starts on an empty page.
    EXPECT_TRUE(t.engineFactory.browsers[0]->calls.contains(QStringLiteral("navigate()")));

    TestApp::Options noEnd;
    noEnd.settingsIni =
        ini(QStringLiteral("[CONTROL]\r\nOnceMore=1\r\nPlayStartTime=3\r\nPlayEndTime=40\r\n"));
    TestApp u(noEnd);
    EXPECT_DOUBLE_EQ(u.engineFactory.olders[0]->selStart, 3);
    EXPECT_FALSE(
        u.engineFactory.olders[0]->calls.join(u' ').contains(QStringLiteral("setSelectionEnd")));
}

TEST(AppStartup, RunsWithoutEngines) {
    TestApp::Options o;
    o.withEngines = false;
    TestApp t(o);
    EXPECT_TRUE(t->player().isVisible());
    EXPECT_EQ(t->item().resumeState, 1);
    EXPECT_TRUE(t->item().startupDone);
}

TEST(AppStartup, QuotedArgumentWithBlanksListsTheFolderAndOpensTheFile) {
    QTemporaryDir media;
    const QString file = media.filePath(QStringLiteral("a b/c.avi"));
    touch(file);
    touch(media.filePath(QStringLiteral("a b/d.avi")));
    TestApp::Options o;
    o.arguments = {u'"' + file + u'"'};
    TestApp t(o);
    EXPECT_EQ(t->startupArgument(), file);
    EXPECT_EQ(t->fileList().Dir1->path(), media.filePath(QStringLiteral("a b")));
    EXPECT_EQ(currentText(t->fileList().List1), QStringLiteral("c.avi"));
    EXPECT_EQ(t.engineFactory.olders[0]->fileNameValue, file);
}

// Folder names with dots are common here ("Season.1"): an existing folder is listed itself,
// whatever its name.
TEST(AppStartup, FolderWithADotIsListedItself) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("my.dir/inner.avi")));
    touch(media.filePath(QStringLiteral("top.avi")));
    TestApp::Options o;
    o.arguments = {media.filePath(QStringLiteral("my.dir"))};
    TestApp t(o);
    EXPECT_EQ(t->fileList().Dir1->path(), media.filePath(QStringLiteral("my.dir")));
    EXPECT_TRUE(t->fileList().List1->texts().contains(QStringLiteral("inner.avi")));
    EXPECT_EQ(t->fileList().List1->currentRow(), -1);
}

TEST(AppStartup, WwwArgumentBecomesAWebAddress) {
    TestApp::Options o;
    o.arguments = {QStringLiteral("www.example.com/x.html")};
    TestApp t(o);
    EXPECT_EQ(t->fileList().listMode, 1);
    EXPECT_TRUE(
        t->fileList().List1->texts().contains(QStringLiteral("http://www.example.com/x.html")));
}

TEST(AppStartup, ArchiveStartFileRestoresTheArchiveAndItsEntry) {
    QTemporaryDir media;
    const QString zip = media.filePath(QStringLiteral("m/x.zip"));
    touch(zip);
    touch(media.filePath(QStringLiteral("m/y.avi")));
    TestApp::Options o;
    o.settingsIni = ini(QStringLiteral("[Start]\r\nStartFile=%1/b.mpg\r\n").arg(zip));
    o.start = false;
    TestApp t(o);
    // The listing helper's result, as the zip helper would write it.
    t.fakes.processes.onRun = [&](const QString&, const QStringList&) {
        QFile f(t->paths().resultFilePath());
        if (f.open(QIODevice::WriteOnly))
            f.write("a.mpg\r\nb.mpg\r\nsub\\c.mpg\r\n");
        return 0;
    };
    t.start();
    EXPECT_EQ(t->settings().StartFile, zip);
    EXPECT_EQ(t->startEntry(), QStringLiteral("b.mpg"));
    EXPECT_EQ(t->fileList().Dir1->path(), media.filePath(QStringLiteral("m")));
    EXPECT_EQ(currentText(t->fileList().List1), QStringLiteral("x.zip"));
    EXPECT_EQ(currentText(t->fileList().List4), QStringLiteral("b.mpg"));
}

// The same item again, paused 5 s before, for an entry inside an archive: the entry's folder
// is chosen, the entry opened and positioned like a plain file, and the exit stores it again
// with its folder.
TEST(AppStartup, ArchiveEntryIsResumedInItsFolderAndPositioned) {
    struct Case {
        const char* stored;   // the entry part of StartFile
        const char* folder;   // the folder box then
        const char* name;     // the entry opened
        const char* extracted; // below the work folder
        const char* storedAgain;
    };
    const Case cases[] = {
        {"sub\\c.mpg", "sub\\", "c.mpg", "sub/c.mpg", "sub\\c.mpg"},
        {"b.mpg", "*", "b.mpg", "x/b.mpg", "b.mpg"},
        // Stored before the folder was kept: found in the folder that lists it.
        {"c.mpg", "sub\\", "c.mpg", "sub/c.mpg", "sub\\c.mpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QTemporaryDir media;
        const QString zip = media.filePath(QStringLiteral("m/x.zip"));
        touch(zip);
        TestApp::Options o;
        o.settingsIni = ini(QStringLiteral("[Start]\r\nStartFile=%1/%2\r\nStartPlayTime=40\r\n")
                                .arg(zip, QString::fromUtf8(c.stored)));
        o.start = false;
        TestApp t(o);
        QStringList runs;
        t.fakes.processes.onRun = [&](const QString&, const QStringList& args) {
            runs << args.join(u' ');
            if (args.join(u' ').endsWith(QStringLiteral("/ Arc\""))) {
                const QString work = AppPaths::archiveWorkFolder(t->settings().ArcTempDir);
                touch(QDir(work).filePath(QString::fromUtf8(c.extracted)));
                return 0;
            }
            QFile f(t->paths().resultFilePath());
            if (f.open(QIODevice::WriteOnly))
                f.write("a.mpg\r\nb.mpg\r\nsub\\c.mpg\r\n");
            return 0;
        };
        t.start();
        EXPECT_EQ(t->fileList().Combo5->currentText(), QString::fromUtf8(c.folder));
        EXPECT_EQ(currentText(t->fileList().List4), QString::fromUtf8(c.name));
        ASSERT_EQ(t.engineFactory.olders.size(), 1u);
        FakeOlderMediaEngine& e = *t.engineFactory.olders[0];
        EXPECT_EQ(e.fileNameValue,
                  QDir(AppPaths::archiveWorkFolder(t->settings().ArcTempDir))
                      .filePath(QString::fromUtf8(c.extracted)));
        EXPECT_DOUBLE_EQ(e.position, 35.0);
        EXPECT_EQ(e.state, FakeOlderMediaEngine::Paused);

        t->runExitSequence();
        const QString iniPath = t.dir.file(QStringLiteral("Quillon.ini"));
        EXPECT_EQ(ini::read(iniPath, QStringLiteral("Start"), QStringLiteral("StartFile")),
                  zip + u'/' + QString::fromUtf8(c.storedAgain));
        EXPECT_EQ(ini::read(iniPath, QStringLiteral("Start"), QStringLiteral("StartPlayTime")),
                  QStringLiteral("40"));
    }
}

TEST(AppStartup, FolderNamedLikeAnArchiveIsNoArchiveToResume) {
    QTemporaryDir media;
    const QString clip = media.filePath(QStringLiteral("m/old.zip/clip.mpg"));
    touch(clip);
    TestApp::Options o;
    o.settingsIni = ini(QStringLiteral("[Start]\r\nStartFile=%1\r\n").arg(clip));
    TestApp t(o);
    EXPECT_EQ(t->settings().StartFile, clip);
    EXPECT_TRUE(t->startEntry().isEmpty());
    EXPECT_EQ(t->fileList().Dir1->path(), media.filePath(QStringLiteral("m/old.zip")));
    EXPECT_EQ(currentText(t->fileList().List1), QStringLiteral("clip.mpg"));
}

TEST(AppStartup, ResumeSelectsTheStartFileOnlyWithoutAnArgument) {
    QTemporaryDir media;
    const QString clip = media.filePath(QStringLiteral("v/clip.mpg"));
    touch(clip);
    touch(media.filePath(QStringLiteral("v/other.mpg")));
    const QByteArray settings =
        ini(QStringLiteral("[Start]\r\nStartFile=%1\r\nStartPlayTime=100\r\n").arg(clip));
    {
        TestApp::Options o;
        o.settingsIni = settings;
        TestApp t(o);
        EXPECT_EQ(currentText(t->fileList().List1), QStringLiteral("clip.mpg"));
        EXPECT_EQ(t.engineFactory.olders[0]->fileNameValue, clip);
    }
    {
        TestApp::Options o;
        o.settingsIni = settings;
        o.arguments = {media.filePath(QStringLiteral("v"))};
        TestApp t(o);
        EXPECT_EQ(t->fileList().List1->currentRow(), -1);
        EXPECT_TRUE(t.engineFactory.olders[0]->fileNameValue.isEmpty());
    }
}

} // namespace
