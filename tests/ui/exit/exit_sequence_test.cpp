#include "common/ini.h"
#include "common/textfile.h"
#include "main/browser/history_menus.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/resume.h"
#include "main/core/settings.h"
#include "main/core/shutdown.h"

#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_app_dir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>
#include <unistd.h>

using namespace quillon;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The engines as the exit sees them: unloading them forgets the item and its position, so
// a position read after the unload would be lost.
struct FakePlayer {
    QString olderFile;
    double olderPos = 0;
    QString newerUrl;
    int newerCount = 0;
    double newerPos = 0;
    QString movie;
    int frame = 0;
    QString location;
    double quickStart = 0;
    int tiling = 0;
    void unload() {
        olderFile.clear();
        olderPos = 0;
        newerUrl.clear();
        newerCount = 0;
        newerPos = 0;
    }
};

struct Rig {
    test::TempAppDir dir{false};
    test::TempAppDir temp{false}; // stands for the user's temporary folder
    AppPaths paths = AppPaths::forAppDir(dir.path());
    Settings settings;
    ItemState item;
    test::FakeKeyState keys;
    ini::Module module{paths.settingsPath()};
    HistoryMenus histories;
    FakePlayer player;
    QStringList searchEntries = {QStringLiteral("*.avi"), QStringLiteral("*.mpg")};
    bool webMode = false, linkButton = false, linkFlag = false;
    QString archivePath, archiveEntry;
    bool archiveShown = false;
    QStringList calls;

    Rig() { settings.ArcTempDir = temp.path(); }

    QString ini(const QString& section, const QString& key) const {
        return ini::read(paths.settingsPath(), section, key);
    }

    ExitInputs inputs() {
        ExitInputs in;
        in.releaseStatusDisplay = [this] { calls << QStringLiteral("status"); };
        in.searchEntries = [this] { return searchEntries; };
        in.webMode = [this] { return webMode; };
        in.linkViewButtonVisible = [this] { return linkButton; };
        in.linkViewFlag = [this] { return linkFlag; };
        in.saveWebList = [this](QString*) {
            calls << QStringLiteral("weblist");
            return true;
        };
        in.archiveFrameShown = [this] { return archiveShown; };
        in.archivePath = [this] { return archivePath; };
        in.archiveSelectedEntry = [this] { return archiveEntry; };
        in.playListSelectedText = [] { return QString(); };
        in.playListSelectedPath = [] { return QString(); };
        in.tilingFlag = [this] { return player.tiling; };
        in.olderFileName = [this] { return player.olderFile; };
        in.olderPosition = [this] { return player.olderPos; };
        in.newerUrl = [this] { return player.newerUrl; };
        in.newerPlaylistCount = [this] { return player.newerCount; };
        in.newerPosition = [this] { return player.newerPos; };
        in.flashMovie = [this] { return player.movie; };
        in.flashFrame = [this] { return player.frame; };
        in.browserLocation = [this] { return player.location; };
        in.quickStartTime = [this] { return player.quickStart; };
        in.unloadMedia = [this] {
            calls << QStringLiteral("unload");
            player.unload();
        };
        in.unloadWindows = [this] { calls << QStringLiteral("windows"); };
        in.endProcess = [this] { calls << QStringLiteral("end"); };
        return in;
    }

    void playOlder(const QString& file, double pos) {
        item.kind = ItemKind::Media;
        player.olderFile = file;
        player.olderPos = pos;
    }

    void writeSettings(const QString& text) {
        ASSERT_TRUE(textfile::write(paths.settingsPath(), text));
    }

    void run() { ExitSequence(settings, paths, item, keys, module, &histories, inputs()).run(); }
    void run(ExitInputs in) {
        ExitSequence(settings, paths, item, keys, module, &histories, std::move(in)).run();
    }
};

const QString kPrevious =
    QStringLiteral("[Start]\r\nFormSize=0\r\nStartFile=/old/prev.avi\r\nStartPlayTime=95\r\n"
                   "[CONTROL]\r\nSkipTime=96\r\n[SAVE1]\r\nFileName=keep.avi\r\nFileTime=12\r\n");

} // namespace

TEST(ExitSequence, StoresResumeWritesSettingsAndCleansUp) {
    Rig r;
    r.writeSettings(kPrevious);
    r.playOlder(QStringLiteral("/v/a.avi"), 130.7);
    r.player.tiling = 1;
    r.settings.SkipTime = 50;
    r.settings.FrashR = 10;
    r.settings.GO1 = QStringLiteral("J1B3");
    r.histories.addToFileHistory(QStringLiteral("/v/a.avi"));
    r.histories.addToFolderHistory(QStringLiteral("/v"));
    const QString work = AppPaths::archiveWorkFolder(r.settings.ArcTempDir);
    ASSERT_TRUE(touch(work + QStringLiteral("sub/extracted.mpg")));
    const QStringList workFiles = {
        QStringLiteral("ALLDL.txt"),         QStringLiteral("ramdl.tmp"),
        QStringLiteral("tmp.htm"),           QStringLiteral("Mehwnd.tmp"),
        QStringLiteral("Temp.gif"),          QStringLiteral("WebCashTemp(1).htm"),
        QStringLiteral("WebCashTemp(2).htm")};
    for (const QString& f : workFiles)
        ASSERT_TRUE(touch(r.dir.file(f)));
    ASSERT_TRUE(touch(r.dir.file(QStringLiteral("WebList.lst"))));

    r.run();

    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("FormSize")), QStringLiteral("1"));
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartFile")),
              QStringLiteral("/v/a.avi"));
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartPlayTime")),
              QStringLiteral("130"));
    EXPECT_EQ(r.ini(QStringLiteral("CONTROL"), QStringLiteral("SkipTime")), QStringLiteral("50"));
    EXPECT_EQ(r.ini(QStringLiteral("CONTROL"), QStringLiteral("FrashR")), QStringLiteral("255"));
    EXPECT_EQ(r.ini(QStringLiteral("CONTROL"), QStringLiteral("PlayEndTime")),
              QStringLiteral("60"));
    EXPECT_EQ(r.ini(QStringLiteral("JOYSTICK"), QStringLiteral("GO1")), QStringLiteral("J1B3"));
    EXPECT_EQ(r.ini(QStringLiteral("FILELOG"), QStringLiteral("1")), QStringLiteral("/v/a.avi"));
    EXPECT_EQ(r.ini(QStringLiteral("DIRLOG"), QStringLiteral("1")), QStringLiteral("/v"));
    EXPECT_EQ(r.ini(QStringLiteral("FILELOG"), QStringLiteral("2")), QString());
    // Sections the exit does not own stay as they were.
    EXPECT_EQ(r.ini(QStringLiteral("SAVE1"), QStringLiteral("FileName")),
              QStringLiteral("keep.avi"));
    EXPECT_FALSE(QFileInfo::exists(ExitSequence::stagingPath(r.paths.settingsPath())));

    EXPECT_EQ(bytesOf(r.dir.file(QStringLiteral("search.ini"))), QByteArray("*.avi\r\n*.mpg\r\n"));

    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(QFileInfo::exists(r.temp.path())); // only the work folder inside it goes
    for (const QString& f : workFiles)
        EXPECT_FALSE(QFileInfo::exists(r.dir.file(f))) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(r.dir.file(QStringLiteral("WebList.lst"))));

    EXPECT_EQ(r.calls, (QStringList{QStringLiteral("status"), QStringLiteral("unload"),
                                    QStringLiteral("windows"), QStringLiteral("end")}));
}

TEST(ExitSequence, ShiftKeepsResumeStateAndWritesTheRest) {
    Rig r;
    r.writeSettings(kPrevious);
    r.keys.down.insert(Qt::Key_Shift);
    r.playOlder(QStringLiteral("/v/new.avi"), 300);
    r.player.tiling = 1;
    r.settings.SkipTime = 42;
    r.histories.addToFileHistory(QStringLiteral("/v/new.avi"));

    r.run();

    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartFile")),
              QStringLiteral("/old/prev.avi"));
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartPlayTime")),
              QStringLiteral("95"));
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("FormSize")), QStringLiteral("1"));
    EXPECT_EQ(r.ini(QStringLiteral("CONTROL"), QStringLiteral("SkipTime")), QStringLiteral("42"));
    EXPECT_EQ(r.ini(QStringLiteral("FILELOG"), QStringLiteral("1")), QStringLiteral("/v/new.avi"));
    EXPECT_TRUE(r.calls.contains(QStringLiteral("end")));
}

TEST(ExitSequence, ResumePositionIsReadBeforeTheMediaIsUnloaded) {
    struct Case {
        const char* what;
        double stored;
        bool loaded;     // the resume item was picked (or never, under quick start)
        double position; // engine position, or the quick-start time when not loaded
        qint16 playTimeBack;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"resumed at 95, closed unplayed", 95, true, 90, 1, QStringLiteral("95")},
        {"played on to 130.7", 95, true, 130.7, 1, QStringLiteral("130")},
        {"quick start, never picked", 130.7, false, 130.7, 1, QStringLiteral("130")},
        {"remembering off", 95, true, 130.7, 0, QStringLiteral("95")},
    };
    for (const Case& c : cases) {
        Rig r;
        r.writeSettings(
            QStringLiteral("[Start]\r\nStartFile=/v/a.avi\r\nStartPlayTime=%1\r\n").arg(c.stored));
        r.settings.PlayTimeBack = c.playTimeBack;
        r.item.kind = ItemKind::Media;
        if (c.loaded)
            r.playOlder(QStringLiteral("/v/a.avi"), c.position);
        else
            r.player.quickStart = c.position;
        r.run();
        EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartPlayTime")), c.expected)
            << c.what;
    }
}

TEST(ExitSequence, NewerEngineItemAndItsPosition) {
    Rig r;
    r.item.kind = ItemKind::Media;
    r.player.newerUrl = QStringLiteral("/v/b.wmv");
    r.player.newerCount = 1;
    r.player.newerPos = 12.5;
    r.run();
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartFile")),
              QStringLiteral("/v/b.wmv"));
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartPlayTime")),
              QStringLiteral("12"));
}

TEST(ExitSequence, FlashStoresMovieAndFrame) {
    for (const auto& [frame, expected] : {std::pair{0, "0"}, std::pair{57, "57"}}) {
        Rig r;
        r.writeSettings(kPrevious);
        r.item.kind = ItemKind::Flash;
        r.player.movie = QStringLiteral("/f/movie.swf");
        r.player.frame = frame;
        r.run();
        EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartFile")),
                  QStringLiteral("/f/movie.swf"));
        EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartPlayTime")),
                  QString::fromLatin1(expected));
    }
}

TEST(ExitSequence, ArchiveItemIsStoredAsArchivePathAndEntry) {
    Rig r;
    r.archiveShown = true;
    r.archivePath = QStringLiteral("/m/x.zip");
    r.archiveEntry = QStringLiteral("a\\b.mpg");
    r.playOlder(r.settings.ArcTempDir + QStringLiteral("QuillonTemp/b.mpg"), 20);
    r.run();
    const QString stored = r.ini(QStringLiteral("Start"), QStringLiteral("StartFile"));
    EXPECT_EQ(stored, QStringLiteral("/m/x.zip/a\\b.mpg"));
    const ArchiveStartFile back = splitArchiveStartFile(stored);
    EXPECT_EQ(back.file, QStringLiteral("/m/x.zip"));
    EXPECT_EQ(back.entry, QStringLiteral("a\\b.mpg"));
}

TEST(ExitSequence, LocalPageIsStoredAsItsPath) {
    Rig r;
    r.item.kind = ItemKind::WebPage;
    r.player.location = QStringLiteral("file:///home/u/pages/a%20b.htm");
    r.run();
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartFile")),
              QStringLiteral("/home/u/pages/a b.htm"));
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartPlayTime")), QStringLiteral("0"));
}

TEST(ExitSequence, CachePagesGoOnlyInAnUnbrokenRunFromOne) {
    Rig r;
    ASSERT_TRUE(touch(r.dir.file(QStringLiteral("WebCashTemp(1).htm"))));
    ASSERT_TRUE(touch(r.dir.file(QStringLiteral("WebCashTemp(3).htm"))));
    r.run();
    EXPECT_FALSE(QFileInfo::exists(r.dir.file(QStringLiteral("WebCashTemp(1).htm"))));
    EXPECT_TRUE(QFileInfo::exists(r.dir.file(QStringLiteral("WebCashTemp(3).htm"))));
}

TEST(ExitSequence, WebListIsSavedOnlyInPlainWebMode) {
    struct Case {
        bool webMode, linkButton, linkFlag, saved;
    };
    for (const Case& c : {Case{true, false, false, true}, Case{false, false, false, false},
                          Case{true, true, false, false}, Case{true, false, true, false}}) {
        Rig r;
        r.webMode = c.webMode;
        r.linkButton = c.linkButton;
        r.linkFlag = c.linkFlag;
        r.run();
        EXPECT_EQ(r.calls.contains(QStringLiteral("weblist")), c.saved)
            << c.webMode << c.linkButton << c.linkFlag;
    }
}

// The web list's row is the address; the folder shown beside it has no part in it (the
// browser has gone on to another page, which is not what the list holds).
TEST(ExitSequence, WebModeStoresTheAddressOfTheRow) {
    Rig r;
    r.webMode = true;
    r.item.kind = ItemKind::WebPage;
    r.item.currentFolder = QStringLiteral("/home/u");
    r.item.currentName = QStringLiteral("http://example.com/a.html");
    r.player.location = QStringLiteral("http://example.com/b.html");
    r.run();
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartFile")),
              QStringLiteral("http://example.com/a.html"));
}

// The exit is killed after the options were written but before the histories: the settings
// file must be the previous one, byte for byte.
TEST(ExitSequenceDeathTest, KilledHalfWayLeavesThePreviousFileWhole) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must share this test's folder
    Rig r;
    r.writeSettings(kPrevious);
    const QByteArray before = bytesOf(r.paths.settingsPath());
    r.settings.SkipTime = 7;
    r.playOlder(QStringLiteral("/v/new.avi"), 300);
    ExitInputs in = r.inputs();
    in.unloadMedia = [] { _exit(3); };
    EXPECT_EXIT(r.run(std::move(in)), ::testing::ExitedWithCode(3), "");

    EXPECT_EQ(bytesOf(r.paths.settingsPath()), before);
    // The writes are gathered in memory and written out once at the end: nothing of them
    // reached the disk.
    const QString staging = ExitSequence::stagingPath(r.paths.settingsPath());
    EXPECT_FALSE(QFileInfo::exists(staging));
    // A stale copy from an older exit does not disturb the next one.
    ASSERT_TRUE(textfile::write(staging, QStringLiteral("[CONTROL]\r\nSkipTime=1\r\n")));

    // The next exit finishes the job over the stale copy.
    r.run();
    EXPECT_EQ(r.ini(QStringLiteral("CONTROL"), QStringLiteral("SkipTime")), QStringLiteral("7"));
    EXPECT_EQ(r.ini(QStringLiteral("SAVE1"), QStringLiteral("FileTime")), QStringLiteral("12"));
    EXPECT_FALSE(QFileInfo::exists(staging));
}

TEST(ExitSequence, AFailingStepDoesNotStopTheOthers) {
    Rig r;
    r.writeSettings(kPrevious);
    r.settings.SkipTime = 33;
    ASSERT_TRUE(touch(r.dir.file(QStringLiteral("ramdl.tmp"))));
    ExitInputs in = r.inputs();
    in.releaseStatusDisplay = [] { throw std::runtime_error("no display"); };
    in.olderFileName = []() -> QString { throw std::runtime_error("engine gone"); };
    in.unloadMedia = [] { throw std::runtime_error("engine gone"); };
    bool ended = false;
    in.endProcess = [&] { ended = true; };
    r.item.kind = ItemKind::Media;
    r.item.currentFolder = QStringLiteral("/v");
    r.item.currentName = QStringLiteral("c.avi");
    r.run(std::move(in));
    EXPECT_EQ(r.ini(QStringLiteral("CONTROL"), QStringLiteral("SkipTime")), QStringLiteral("33"));
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("StartFile")),
              QStringLiteral("/v/c.avi"));
    EXPECT_FALSE(QFileInfo::exists(r.dir.file(QStringLiteral("ramdl.tmp"))));
    EXPECT_TRUE(ended);
}

TEST(ExitSequence, NothingWiredStillWritesTheSettingsFile) {
    Rig r; // no settings file yet: the exit creates it
    ASSERT_TRUE(touch(r.dir.file(QStringLiteral("search.ini")), "keep\r\n"));
    r.settings.FormSize = 1;
    ExitSequence(r.settings, r.paths, r.item, r.keys, r.module, nullptr, {}).run();
    EXPECT_EQ(r.ini(QStringLiteral("Start"), QStringLiteral("FormSize")), QStringLiteral("1"));
    EXPECT_EQ(r.ini(QStringLiteral("CONTROL"), QStringLiteral("SkipTime")), QStringLiteral("96"));
    // Without a search box there is nothing to replace the saved patterns with.
    EXPECT_EQ(bytesOf(r.dir.file(QStringLiteral("search.ini"))), QByteArray("keep\r\n"));
}

TEST(ExitSequence, ASettingsFileKeptElsewhereThroughALinkIsUpdatedThere) {
    Rig r;
    test::TempAppDir elsewhere(false);
    const QString real = elsewhere.file(QStringLiteral("Quillon.ini"));
    ASSERT_TRUE(textfile::write(real, kPrevious));
    ASSERT_TRUE(QFile::link(real, r.paths.settingsPath()));
    r.settings.SkipTime = 44;
    r.run();
    EXPECT_TRUE(QFileInfo(r.paths.settingsPath()).isSymLink());
    EXPECT_EQ(ini::read(real, QStringLiteral("CONTROL"), QStringLiteral("SkipTime")),
              QStringLiteral("44"));
}

TEST(ArchiveWorkFolder, ABadSettingNeverDeletesAUserFolder) {
    test::TempAppDir home(false);
    const QString docs = home.path() + QStringLiteral("Documents/");
    ASSERT_TRUE(touch(docs + QStringLiteral("thesis.txt")));
    // QuillonTemp as a link to the user's folder.
    const QString linkParent = home.path() + QStringLiteral("linked/");
    QDir().mkpath(linkParent);
    ASSERT_TRUE(QFile::link(docs, linkParent + QStringLiteral("QuillonTemp")));
    // QuillonTemp as a file.
    const QString fileParent = home.path() + QStringLiteral("file/");
    ASSERT_TRUE(touch(fileParent + QStringLiteral("QuillonTemp")));

    const QStringList bad = {QString(),  QStringLiteral("Documents"),   docs, linkParent,
                             fileParent, QStringLiteral("relative/dir")};
    for (const QString& arc : bad)
        EXPECT_FALSE(removeArchiveWorkFolder(arc)) << arc.toStdString();
    EXPECT_TRUE(QFileInfo::exists(docs + QStringLiteral("thesis.txt")));
    EXPECT_TRUE(QFileInfo(linkParent + QStringLiteral("QuillonTemp")).isSymLink());
    EXPECT_TRUE(QFileInfo(fileParent + QStringLiteral("QuillonTemp")).isFile());
}

TEST(ArchiveWorkFolder, LinksInsideAreRemovedNotFollowed) {
    test::TempAppDir home(false);
    const QString docs = home.path() + QStringLiteral("Documents/");
    ASSERT_TRUE(touch(docs + QStringLiteral("thesis.txt")));
    const QString arc = home.path() + QStringLiteral("tmp"); // no trailing slash
    const QString work = arc + QStringLiteral("/QuillonTemp/");
    ASSERT_TRUE(touch(work + QStringLiteral("deep/x.mpg")));
    ASSERT_TRUE(QFile::link(docs, work + QStringLiteral("deep/docs")));
    EXPECT_TRUE(removeArchiveWorkFolder(arc));
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(QFileInfo::exists(arc));
    EXPECT_TRUE(QFileInfo::exists(docs + QStringLiteral("thesis.txt")));
}

// With the default place, the instance's own folder goes too; a folder the user chose stays.
TEST(ExitSequence, DefaultWorkFolderGoesWithItsOwnFolder) {
    {
        Rig r;
        r.settings.ArcTempDir = r.paths.arcTempDefault;
        ASSERT_TRUE(AppPaths::prepareArchiveWorkFolder(r.settings.ArcTempDir));
        ASSERT_TRUE(touch(AppPaths::archiveWorkFolder(r.settings.ArcTempDir) + "a.mpg"));
        r.run();
        EXPECT_FALSE(QFileInfo::exists(r.paths.arcTempDefault));
    }
    Rig r; // ArcTempDir: a folder of the user's
    ASSERT_TRUE(touch(AppPaths::archiveWorkFolder(r.settings.ArcTempDir) + "a.mpg"));
    r.run();
    EXPECT_FALSE(QFileInfo::exists(AppPaths::archiveWorkFolder(r.settings.ArcTempDir)));
    EXPECT_TRUE(QFileInfo(r.settings.ArcTempDir).isDir());
}

TEST(ArchiveWorkFolder, AnotherUsersFolderIsLeftAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder of another user";
    test::TempAppDir home(false);
    const QString arc = home.path() + QStringLiteral("shared");
    const QString work = arc + QStringLiteral("/QuillonTemp/");
    ASSERT_TRUE(touch(work + QStringLiteral("their.txt")));
    ASSERT_EQ(::chown(QFile::encodeName(work).constData(), 65534, 65534), 0);
    EXPECT_FALSE(removeArchiveWorkFolder(arc));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("their.txt")));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST(ExitSequence, AFullDiskKeepsEveryFileAndSaysSoOnce) {
    test::SmallDisk disk(512 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    Rig r;
    r.paths = AppPaths::forAppDir(disk.path());
    r.module.setPath(r.paths.settingsPath());
    r.webMode = true;
    const QByteArray previous = textfile::encode(kPrevious);
    const QByteArray search = "*.old\r\n";
    const QByteArray web = "http://example.com/a.html\r\n";
    ASSERT_TRUE(touch(r.paths.settingsPath(), previous));
    ASSERT_TRUE(touch(r.paths.searchHistoryPath(), search));
    ASSERT_TRUE(touch(disk.file(QStringLiteral("WebList.lst")), web));
    r.playOlder(QStringLiteral("/v/a.avi"), 130.7);
    r.settings.SkipTime = 50;
    QStringList reports;
    const auto exitOnce = [&] {
        ExitInputs in = r.inputs();
        in.saveWebList = [&](QString* why) {
            return textfile::replaceFile(disk.file(QStringLiteral("WebList.lst")),
                                         "http://example.com/b.html\r\n", why);
        };
        in.reportNotSaved = [&](const QString& message) { reports << message; };
        r.calls.clear();
        r.run(std::move(in));
    };

    ASSERT_TRUE(disk.fill());
    exitOnce();
    EXPECT_EQ(bytesOf(r.paths.settingsPath()), previous);
    EXPECT_EQ(bytesOf(r.paths.searchHistoryPath()), search);
    EXPECT_EQ(bytesOf(disk.file(QStringLiteral("WebList.lst"))), web);
    EXPECT_EQ(reports,
              QStringList{QStringLiteral("設定ファイル Quillon.ini、search.ini、WebList.lst "
                                         "を保存できません。\nディスクの空き容量が足りません。\n"
                                         "前回の内容をそのまま残します。")});
    EXPECT_FALSE(QFileInfo::exists(ExitSequence::stagingPath(r.paths.settingsPath())));
    // The rest of the exit still ran.
    EXPECT_TRUE(r.calls.contains(QStringLiteral("end")));

    // With room again everything is written and nothing is said.
    disk.unfill();
    reports.clear();
    exitOnce();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(r.ini(QStringLiteral("CONTROL"), QStringLiteral("SkipTime")), QStringLiteral("50"));
    EXPECT_EQ(bytesOf(r.paths.searchHistoryPath()), QByteArray("*.avi\r\n*.mpg\r\n"));
    EXPECT_EQ(bytesOf(disk.file(QStringLiteral("WebList.lst"))),
              QByteArray("http://example.com/b.html\r\n"));
}

TEST(ExitSequence, ASearchHistoryThatCouldNotBeReadIsLeftAlone) {
    Rig r;
    const QString history = r.paths.searchHistoryPath();
    {
        QFile f(history);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write("*.kept\r\n") > 0);
        ASSERT_TRUE(f.resize(textfile::kMaxReadBytes + 1)); // sparse, over the reading limit
    }
    r.run();
    EXPECT_EQ(QFileInfo(history).size(), textfile::kMaxReadBytes + 1);
    QFile f(history);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(8), QByteArray("*.kept\r\n"));
}
