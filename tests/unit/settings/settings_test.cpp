#include "common/ini.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "main/core/settings_table.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

namespace {

Settings loadFrom(const QStringList& lines) {
    return loadSettings(SettingsLineTable(lines), {QStringLiteral("/"), QStringLiteral("/tmp/"),
                                                   QStringLiteral("/home/u/Desktop/")});
}

QString valueOf(const QStringList& described, const QString& key) {
    for (const QString& l : described)
        if (l.startsWith(key + u'='))
            return l.mid(key.size() + 1);
    return QStringLiteral("<missing>");
}

} // namespace

TEST(SettingsLineTable, LookupRules) {
    const SettingsLineTable t({QStringLiteral("[CONTROL]"), QStringLiteral("SkipTime=50"),
                               QStringLiteral("SkipTime2 =7"), QStringLiteral("skiptime=1"),
                               QStringLiteral("[JOYSTICK]"), QStringLiteral("GO1=J1B3"),
                               QStringLiteral("SkipTime=99")});
    EXPECT_EQ(t.readFromSection(QStringLiteral("CONTROL"), QStringLiteral("SkipTime")), QStringLiteral("50"));
    // No blanks around "=" and case-sensitive keys.
    EXPECT_EQ(t.readFromSection(QStringLiteral("CONTROL"), QStringLiteral("SkipTime2")), QString());
    EXPECT_EQ(t.readFromSection(QStringLiteral("control"), QStringLiteral("SkipTime")), QString());
    EXPECT_EQ(t.readAssignment(QStringLiteral("GO1"), QStringLiteral("x")), QStringLiteral("J1B3"));
    EXPECT_EQ(t.readAssignment(QStringLiteral("GO2"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(t.readOption(QStringLiteral("PlayEndTime"), QStringLiteral("60")), QStringLiteral("60"));
}

TEST(Settings, DefaultsOfAnEmptyFile) {
    const Settings s = loadFrom({});
    EXPECT_FALSE(s.FormSize.has_value());
    EXPECT_EQ(s.SkipTime, 96);
    EXPECT_EQ(s.SkipTime2, 86);
    EXPECT_EQ(s.PlayEndTime, 60);
    EXPECT_EQ(s.MediaPlayer9Vol, 100);
    EXPECT_EQ(s.Folder, QStringLiteral("/"));
    EXPECT_EQ(s.ArcTempDir, QStringLiteral("/tmp/"));
    EXPECT_EQ(s.CapSaveFileName, QStringLiteral("/home/u/Desktop/Movie.bmp"));
    EXPECT_EQ(s.FontSize, 4);
    EXPECT_EQ(s.ThumbnailsSeenCount, 24);
    EXPECT_EQ(s.FrashR, 255);
    EXPECT_EQ(s.LinkOpen5, 1);
    EXPECT_TRUE(s.GO1.isEmpty());
}

TEST(Settings, EdgeCasesOfTheStartUpLookup) {
    struct Case {
        const char* what;
        QStringList lines;
        double skipTime;
    };
    const Case cases[] = {
        {"missing key", {QStringLiteral("[CONTROL]"), QStringLiteral("SkipTime2=10")}, 96},
        {"empty value", {QStringLiteral("[CONTROL]"), QStringLiteral("SkipTime=")}, 96},
        {"lower-case header", {QStringLiteral("[control]"), QStringLiteral("SkipTime=30")}, 96},
        {"key only in a later section",
         {QStringLiteral("[CONTROL]"), QStringLiteral("AutoMove=0"), QStringLiteral("[JOYSTICK]"),
          QStringLiteral("SkipTime=30")},
         96},
        {"present", {QStringLiteral("[CONTROL]"), QStringLiteral("SkipTime=7.5")}, 7.5},
        {"not a number", {QStringLiteral("[CONTROL]"), QStringLiteral("SkipTime=abc")}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadFrom(c.lines).SkipTime, c.skipTime) << c.what;
}

TEST(Settings, OnlyTheFirst256LinesCount) {
    QStringList lines{QStringLiteral("[CONTROL]")};
    while (lines.size() < 255)
        lines << QStringLiteral("; filler");
    lines << QStringLiteral("SkipTime=10");   // line 256 (index 255): still read
    lines << QStringLiteral("SkipTime2=20");  // line 257: ignored
    const Settings s = loadFrom(lines);
    EXPECT_EQ(s.SkipTime, 10);
    EXPECT_EQ(s.SkipTime2, 86);
}

TEST(Settings, IntegerConversion) {
    const Settings s = loadFrom({QStringLiteral("[Start]"), QStringLiteral("FormSize=1"),
                                 QStringLiteral("[CONTROL]"), QStringLiteral("FastPlay2=102.5"),
                                 QStringLiteral("FastPlay1=3.5"),
                                 QStringLiteral("FormChangeWidth=70000"), QStringLiteral("AutoMove=x")});
    ASSERT_TRUE(s.FormSize.has_value());
    EXPECT_EQ(*s.FormSize, 1);
    EXPECT_EQ(s.FastPlay2, 102);
    EXPECT_EQ(s.FastPlay1, 4);
    EXPECT_EQ(s.FormChangeWidth, 70000); // 32 bits
    EXPECT_EQ(s.AutoMove, 0);
    const Settings big = loadFrom({QStringLiteral("[Start]"), QStringLiteral("FormSize=70000")});
    EXPECT_EQ(big.FormSize, std::optional<qint16>(0)); // does not fit 16 bits
}

namespace {

double numberOf(const Settings& s, const char* key) {
    const SettingKey* k = findSettingKey(QStringLiteral("CONTROL"), QString::fromLatin1(key));
    if (!k)
        return -999999;
    return std::visit(
        [&](auto m) -> double {
            if constexpr (std::is_same_v<std::decay_t<decltype(s.*m)>, QString>)
                return -999999;
            else
                return double(s.*m);
        },
        k->member);
}

} // namespace

TEST(Settings, HandEditedValuesAreBroughtIntoTheirRangeWhenRead) {
    const struct {
        const char* line;
        const char* key;
        double value;
    } cases[] = {
        {"FontSize=99", "FontSize", 4}, // an index no menu entry has: the normal size
        {"FontSize=-1", "FontSize", 4},
        {"FontSize=5", "FontSize", 5},
        {"FastPlay1=-1", "FastPlay1", 2}, // "設定値(？%)": the bar as it stands
        {"FastPlay1=10", "FastPlay1", 2},
        {"ThumbnailsUnit=-1", "ThumbnailsUnit", 0},
        {"ThumbnailsMethod=4", "ThumbnailsMethod", 0},
        {"CPU_PRIORITY=1e3", "CPU_PRIORITY", 2}, // any other value is normal
        {"CPU_PRIORITY=0", "CPU_PRIORITY", 2},
        {"CPU_PRIORITY=3", "CPU_PRIORITY", 3},
        {"FrashQuality=0", "FrashQuality", 1},
        {"BMPResize=7", "BMPResize", 0}, // any other value shows the own size
        {"FastPlay2=0", "FastPlay2", 0}, // rate 1.0, kept
        {"FastPlay2=abc", "FastPlay2", 0},
        {"FastPlay2=5", "FastPlay2", 10},
        {"FastPlay2=-20", "FastPlay2", 10},
        {"FastPlay2=1000", "FastPlay2", 300},
        {"FrashR=10", "FrashR", 10}, // counts as 255 where it is used
        {"FrashR=300", "FrashR", 255},
        {"FrashG=-4", "FrashG", 255},
        {"CRCBuffSize=0", "CRCBuffSize", 1},
        {"CRCBuffSize=70000", "CRCBuffSize", 32767},
        {"MediaPlayer9Vol=250", "MediaPlayer9Vol", 100},
        {"MediaPlayerVol=500", "MediaPlayerVol", 0},
        {"MediaPlayerVol=-20000", "MediaPlayerVol", -10000},
        {"SkipTime=-5", "SkipTime", 0},
        {"SkipTime=99999", "SkipTime", 3660},
        {"SkipTime2=3600.5", "SkipTime2", 3600.5},
        {"PlayStartTime=-3", "PlayStartTime", 0},
        {"PlayEndTime=1e9", "PlayEndTime", 1e9},
        {"AutoMove=5", "AutoMove", 0}, // a box is ticked only for 1
        {"PlayTimeBack=-1", "PlayTimeBack", 0},
        {"QuickStart=2", "QuickStart", 2}, // the greyed box
        {"QuickStart=3", "QuickStart", 0},
        {"WebCashOnce=0", "WebCashOnce", 1},
        {"WebThumbnailsOnce=5000", "WebThumbnailsOnce", 999},
        {"ThumbnailsCount=-2", "ThumbnailsCount", 1},
        {"ThumbnailsSeenCount=9999999", "ThumbnailsSeenCount", 999999},
        {"FlashCapWidth=5000", "FlashCapWidth", 1600},
        {"FlashCapHeight=-1", "FlashCapHeight", 1},
        {"FormChangeWidth=-2147483648", "FormChangeWidth", 0},
    };
    for (const auto& c : cases) {
        const Settings s = loadFrom({QStringLiteral("[CONTROL]"), QString::fromLatin1(c.line)});
        EXPECT_EQ(numberOf(s, c.key), c.value) << c.line;
    }
}

TEST(Settings, ExitWriteKeepsEveryValueInItsRange) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillon.ini"));
    Settings s;
    s.FontSize = 99;
    s.FastPlay1 = -1;
    s.ThumbnailsUnit = -1;
    s.CPU_PRIORITY = 1000;
    s.FastPlay2 = 0;
    s.FrashR = 300;
    ASSERT_TRUE(writeControlAndJoystick(path, s));
    const struct {
        const char* key;
        const char* written;
    } cases[] = {{"FontSize", "4"},     {"FastPlay1", "2"}, {"ThumbnailsUnit", "0"},
                 {"CPU_PRIORITY", "2"}, {"FastPlay2", "0"}, {"FrashR", "255"}};
    for (const auto& c : cases)
        EXPECT_EQ(ini::read(path, QStringLiteral("CONTROL"), QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.written))
            << c.key;
}

TEST(Settings, ColoursBelow15AreWrittenAs255) {
    const Settings s = loadFrom({QStringLiteral("[CONTROL]"), QStringLiteral("FrashR=10"),
                                 QStringLiteral("FrashG=15"), QStringLiteral("FrashB=0")});
    EXPECT_EQ(s.FrashR, 10); // kept as stored; users of the colour apply the rule
    EXPECT_EQ(effectiveColour(s.FrashR), 255);
    const QStringList d = describeSettings(s);
    EXPECT_EQ(valueOf(d, QStringLiteral("CONTROL.FrashR")), QStringLiteral("255"));
    EXPECT_EQ(valueOf(d, QStringLiteral("CONTROL.FrashG")), QStringLiteral("15"));
    EXPECT_EQ(valueOf(d, QStringLiteral("CONTROL.FrashB")), QStringLiteral("255"));
}

TEST(Settings, DescriptionOrder) {
    const QStringList d = describeSettings(loadFrom({}));
    ASSERT_GE(d.size(), 3);
    EXPECT_EQ(d[0], QStringLiteral("Start.StartFile="));
    EXPECT_EQ(d[1], QStringLiteral("Start.StartPlayTime=0"));
    EXPECT_EQ(d[2], QStringLiteral("CONTROL.PlayTimeBack=1"));
    const auto pos = [&](const char* k) { return d.indexOf(QString::fromLatin1(k)); };
    EXPECT_LT(pos("CONTROL.LinkOpen5=1"), pos("CONTROL.FrashR=255"));
    EXPECT_LT(pos("CONTROL.FrashB=255"), pos("JOYSTICK.LISTUP="));
    EXPECT_EQ(d.last(), QStringLiteral("JOYSTICK.SKIP2="));
}

TEST(Settings, ExitWriteKeepsOtherSectionsAndRoundTrips) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillon.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Start]\r\nStartFile=/v/a.mpg\r\n[CONTROL]\r\nSkipTime=7.5\r\nFrashR=10\r\n"
                "[FILELOG]\r\n1=/v/a.mpg\r\n[JOYSTICK]\r\nGO1=J1B3\r\n");
    }
    Settings s = loadSettings(SettingsLineTable::load(path), {});
    s.AutoMove = 0;
    ASSERT_TRUE(writeControlAndJoystick(path, s));
    EXPECT_EQ(ini::read(path, QStringLiteral("FILELOG"), QStringLiteral("1")), QStringLiteral("/v/a.mpg"));
    EXPECT_EQ(ini::read(path, QStringLiteral("Start"), QStringLiteral("StartFile")), QStringLiteral("/v/a.mpg"));
    const Settings back = loadSettings(SettingsLineTable::load(path), {});
    EXPECT_EQ(back.SkipTime, 7.5);
    EXPECT_EQ(back.FrashR, 255);
    EXPECT_EQ(back.AutoMove, 0);
    EXPECT_EQ(back.GO1, QStringLiteral("J1B3"));
    EXPECT_EQ(describeSettings(back), describeSettings([&] { Settings t = s; t.FrashR = 255; return t; }()));
}

TEST(AppPaths, FoldersEndWithSlash) {
    const AppPaths p = AppPaths::forAppDir(QStringLiteral("/opt/quillon"));
    EXPECT_EQ(p.appDir, QStringLiteral("/opt/quillon/"));
    EXPECT_EQ(p.settingsPath(), QStringLiteral("/opt/quillon/Quillon.ini"));
    EXPECT_TRUE(p.tempDir.endsWith(u'/'));
    EXPECT_EQ(AppPaths::archiveWorkFolder(QStringLiteral("/tmp")), QStringLiteral("/tmp/QuillonTemp/"));
    EXPECT_EQ(AppPaths::archiveWorkFolder(QStringLiteral("/tmp/")), QStringLiteral("/tmp/QuillonTemp/"));
}

// The default archive work folder belongs to one user and one application directory, and a
// settings file copied with the program does not lead the copy into the original's folder.
TEST(AppPaths, ArchiveTempDefaultIsPerUserAndPerInstance) {
    QTemporaryDir temp;
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const AppPaths a = AppPaths::forAppDir(temp.path() + QStringLiteral("/copy1"));
    const AppPaths b = AppPaths::forAppDir(temp.path() + QStringLiteral("/copy2"));
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);

    const QString user = temp.path() + QStringLiteral("/quillon-%1/").arg(::geteuid());
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(user).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const AppPaths* p : {&a, &b}) {
        EXPECT_TRUE(p->arcTempDefault.startsWith(user)) << p->arcTempDefault.toStdString();
        // Made when first used, private.
        ASSERT_TRUE(AppPaths::prepareArchiveWorkFolder(p->arcTempDefault));
        ASSERT_EQ(::lstat(QFile::encodeName(p->arcTempDefault).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
    EXPECT_NE(a.arcTempDefault, b.arcTempDefault);
    EXPECT_NE(AppPaths::archiveWorkFolder(a.arcTempDefault),
              AppPaths::archiveWorkFolder(temp.path()));

    // Copy 2 read copy 1's stored default: it works in its own folder. A folder the user
    // chose stays as chosen.
    EXPECT_EQ(b.settledArcTempDir(a.arcTempDefault), b.arcTempDefault);
    EXPECT_EQ(b.settledArcTempDir(b.arcTempDefault), b.arcTempDefault);
    EXPECT_EQ(b.settledArcTempDir(temp.path()), temp.path());
    EXPECT_EQ(b.settledArcTempDir(QStringLiteral("/srv/extract/")), QStringLiteral("/srv/extract/"));
}

TEST(AppPaths, ArchiveWorkFolderIsPrivateAndOurs) {
    QTemporaryDir dir;
    const QString temp = dir.path();
    const QByteArray work = QFile::encodeName(temp + QStringLiteral("/QuillonTemp"));
    ASSERT_TRUE(AppPaths::prepareArchiveWorkFolder(temp));
    struct stat st {};
    ASSERT_EQ(::lstat(work.constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // One of ours left open to everybody is closed again.
    ASSERT_EQ(::chmod(work.constData(), 0777), 0);
    ASSERT_TRUE(AppPaths::prepareArchiveWorkFolder(temp));
    ASSERT_EQ(::lstat(work.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link in its place, pointing anywhere, is not used.
    ASSERT_EQ(::rmdir(work.constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(temp).constData(), work.constData()), 0);
    EXPECT_FALSE(AppPaths::prepareArchiveWorkFolder(temp));
    ASSERT_EQ(::unlink(work.constData()), 0);

    // Nor is a folder another user made first.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir(work.constData(), 0777), 0);
        ASSERT_EQ(::chown(work.constData(), 65534, 65534), 0);
        EXPECT_FALSE(AppPaths::prepareArchiveWorkFolder(temp));
    }
}
