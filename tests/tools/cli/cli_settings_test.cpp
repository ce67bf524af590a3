// quillon-tool run as a process on prepared application directories.
#include "tests/support/temp_app_dir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/gtest_qt.h"

using namespace quillon::test;

namespace {

struct ToolRun {
    int exitCode = -1;
    QStringList lines;
    QString err;
};

ToolRun tool(const QStringList& args) {
    QProcess p;
    p.start(builtAppDir() + QStringLiteral("quillon-tool"), args);
    ToolRun r;
    if (!p.waitForFinished(20000))
        return r;
    r.exitCode = p.exitCode();
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString valueOf(const ToolRun& r, const QString& key) {
    for (const QString& l : r.lines)
        if (l.startsWith(key + u'='))
            return l.mid(key.size() + 1);
    return QStringLiteral("<missing>");
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The verb only looks: it shows the defaults and leaves the folder as it was.
TEST(CliSettings, EmptyFolderGivesDefaultsAndCreatesNothing) {
    TempAppDir dir(false);
    const ToolRun r = tool({QStringLiteral("settings"), dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Quillon.ini"))));
    EXPECT_EQ(r.lines.value(0), QStringLiteral("Start.StartFile="));
    EXPECT_EQ(valueOf(r, QStringLiteral("CONTROL.SkipTime")), QStringLiteral("96"));
    EXPECT_EQ(valueOf(r, QStringLiteral("CONTROL.PlayEndTime")), QStringLiteral("60"));
    EXPECT_EQ(valueOf(r, QStringLiteral("CONTROL.Folder")), QStringLiteral("/"));
    EXPECT_EQ(valueOf(r, QStringLiteral("CONTROL.FrashR")), QStringLiteral("255"));
    EXPECT_EQ(valueOf(r, QStringLiteral("JOYSTICK.SKIP2")), QString());
}

TEST(CliSettings, PreparedFilesShowTheLookupRules) {
    struct Case {
        const char* what;
        QByteArray ini;
        const char* key;
        const char* expected;
    };
    QByteArray longFile = "[CONTROL]\r\n";
    for (int i = 0; i < 300; ++i)
        longFile += "; line\r\n";
    longFile += "SkipTime=10\r\n";
    const Case cases[] = {
        {"missing SkipTime", "[CONTROL]\r\nSkipTime2=5\r\n", "CONTROL.SkipTime", "96"},
        {"empty SkipTime", "[CONTROL]\r\nSkipTime=\r\n", "CONTROL.SkipTime", "96"},
        {"fractional SkipTime", "[CONTROL]\r\nSkipTime=7.50\r\n", "CONTROL.SkipTime", "7.5"},
        {"FrashR 10", "[CONTROL]\r\nFrashR=10\r\n", "CONTROL.FrashR", "255"},
        {"lower-case header", "[control]\r\nSkipTime=10\r\nAutoMove=0\r\n", "CONTROL.AutoMove", "1"},
        {"key in a later section", "[CONTROL]\r\nAutoMove=0\r\n[SAVE1]\r\nSkipTime=10\r\n",
         "CONTROL.SkipTime", "96"},
        {"beyond line 256", longFile, "CONTROL.SkipTime", "96"},
        {"Shift-JIS folder", "[CONTROL]\r\nFolder=/\x93\xfa\x96\x7b\r\n", "CONTROL.Folder", "/日本"},
        {"resume state", "[Start]\r\nFormSize=1\r\nStartPlayTime=130.7\r\n", "Start.StartPlayTime", "130.7"},
    };
    for (const Case& c : cases) {
        TempAppDir dir(false);
        ASSERT_TRUE(dir.writeFile(QStringLiteral("Quillon.ini"), c.ini));
        const ToolRun r = tool({QStringLiteral("settings"), dir.path()});
        ASSERT_EQ(r.exitCode, 0) << c.what;
        EXPECT_EQ(valueOf(r, QString::fromLatin1(c.key)), QString::fromUtf8(c.expected)) << c.what;
    }
}

TEST(CliSettings, WriteDoesTheExitWriteOfOptionsAndAssignments) {
    TempAppDir dir(false);
    ASSERT_TRUE(dir.writeFile(QStringLiteral("Quillon.ini"),
                              "[Start]\r\nStartFile=/v/a.mpg\r\n[CONTROL]\r\nFrashR=10\r\nSkipTime=30\r\n"
                              "[FILELOG]\r\n1=/v/a.mpg\r\n"));
    const ToolRun w = tool({QStringLiteral("settings"), dir.path(), QStringLiteral("--write")});
    ASSERT_EQ(w.exitCode, 0) << w.err.toStdString();
    const QString text = QString::fromUtf8(bytesOf(dir.file(QStringLiteral("Quillon.ini"))));
    EXPECT_TRUE(text.contains(QStringLiteral("FrashR=255\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[FILELOG]\r\n1=/v/a.mpg\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("StartFile=/v/a.mpg\r\n")));
    // The CONTROL keys follow their write order, the colours after LinkOpen5, then JOYSTICK.
    const qsizetype play = text.indexOf(QStringLiteral("PlayTimeBack=1"));
    const qsizetype cap = text.indexOf(QStringLiteral("CapSaveFileName="));
    const qsizetype link5 = text.indexOf(QStringLiteral("LinkOpen5=1"));
    const qsizetype blue = text.indexOf(QStringLiteral("FrashB=255"));
    const qsizetype joy = text.indexOf(QStringLiteral("[JOYSTICK]\r\nLISTUP=\r\nLISTDOWN="));
    EXPECT_GE(play, 0);
    EXPECT_LT(play, cap);
    EXPECT_LT(cap, link5);
    EXPECT_LT(link5, blue);
    EXPECT_LT(blue, joy);
    const ToolRun r = tool({QStringLiteral("settings"), dir.path()});
    EXPECT_EQ(valueOf(r, QStringLiteral("CONTROL.SkipTime")), QStringLiteral("30"));
}

TEST(CliLike, PrintsOneOrZero) {
    EXPECT_EQ(tool({QStringLiteral("like"), QStringLiteral("a.avi"), QStringLiteral("*.avi")}).lines,
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(tool({QStringLiteral("like"), QStringLiteral("a.AVI"), QStringLiteral("*.avi")}).lines,
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(tool({QStringLiteral("like"), QStringLiteral("x")}).exitCode, 2);
    EXPECT_EQ(tool({QStringLiteral("settings"), QStringLiteral("/no/such/dir")}).exitCode, 1);
}

// A pipe or a device named "Quillon.ini" is refused with a message instead of hanging the
// tool or reading without end.
TEST(CliSettings, SettingsFileThatIsNotARegularFileIsRefused) {
    TempAppDir dir(false);
    const QString ini = dir.file(QStringLiteral("Quillon.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    const ToolRun r = tool({QStringLiteral("settings"), dir.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("not a regular file"))) << r.err.toStdString();
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ini));
    const ToolRun z = tool({QStringLiteral("settings"), dir.path()});
    EXPECT_EQ(z.exitCode, 1);
    EXPECT_TRUE(z.err.contains(QStringLiteral("not a regular file"))) << z.err.toStdString();
}
