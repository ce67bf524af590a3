#include "common/ini.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putBytes(const QString& path, const QByteArray& b) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

class IniTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Quillon.ini"));
};

} // namespace

TEST_F(IniTest, FirstWriteCreatesFileSectionAndKey) {
    ASSERT_TRUE(ini::write(path, QStringLiteral("Start"), QStringLiteral("FormSize"), QStringLiteral("1")));
    EXPECT_EQ(bytesOf(path), QByteArray("[Start]\r\nFormSize=1\r\n"));
}

TEST_F(IniTest, WriteKeepsOtherLinesAndComparesNamesWithoutCase) {
    putBytes(path, "; my notes\r\n[start]\r\nformsize=0\r\nStartFile=/a.mpg\r\n\r\n[CONTROL]\r\nSkipTime=96\r\n");
    ASSERT_TRUE(ini::write(path, QStringLiteral("Start"), QStringLiteral("FormSize"), QStringLiteral("1")));
    ASSERT_TRUE(ini::write(path, QStringLiteral("START"), QStringLiteral("StartPlayTime"), QStringLiteral("95")));
    ASSERT_TRUE(ini::write(path, QStringLiteral("SAVE1"), QStringLiteral("FileName"), QStringLiteral("x")));
    EXPECT_EQ(bytesOf(path),
              QByteArray("; my notes\r\n[start]\r\nFormSize=1\r\nStartFile=/a.mpg\r\nStartPlayTime=95\r\n\r\n"
                         "[CONTROL]\r\nSkipTime=96\r\n[SAVE1]\r\nFileName=x\r\n"));
}

TEST_F(IniTest, ReadMissingAndEmptyGiveEmptyText) {
    putBytes(path, "[CONTROL]\nSkipTime=\nFolder = /home/u \n");
    EXPECT_EQ(ini::read(path, QStringLiteral("CONTROL"), QStringLiteral("SkipTime")), QString());
    EXPECT_EQ(ini::read(path, QStringLiteral("CONTROL"), QStringLiteral("Nope")), QString());
    EXPECT_EQ(ini::read(path, QStringLiteral("Other"), QStringLiteral("SkipTime")), QString());
    EXPECT_EQ(ini::read(path, QStringLiteral("control"), QStringLiteral("folder")), QStringLiteral("/home/u"));
    EXPECT_EQ(ini::read(dir.filePath(QStringLiteral("missing.ini")), QStringLiteral("A"), QStringLiteral("B")), QString());
}

TEST_F(IniTest, ReadReturnsAtMost254Bytes) {
    ASSERT_TRUE(ini::write(path, QStringLiteral("S"), QStringLiteral("long"), QString(300, u'a')));
    EXPECT_EQ(ini::read(path, QStringLiteral("S"), QStringLiteral("long")).size(), 254);
    // Three bytes each in UTF-8: 84 whole characters fit, never half of one.
    ASSERT_TRUE(ini::write(path, QStringLiteral("S"), QStringLiteral("jp"), QString(100, QChar(0x3042))));
    EXPECT_EQ(ini::read(path, QStringLiteral("S"), QStringLiteral("jp")), QString(84, QChar(0x3042)));
}

TEST_F(IniTest, ModuleFollowsItsCurrentPath) {
    ini::Module m(path);
    ASSERT_TRUE(m.write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1")));
    const QString other = dir.filePath(QStringLiteral("VirtualFolder.ini"));
    m.setPath(other);
    EXPECT_EQ(m.read(QStringLiteral("A"), QStringLiteral("k")), QString());
    ASSERT_TRUE(m.write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    m.setPath(path);
    EXPECT_EQ(m.read(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
}

TEST_F(IniTest, ValueWithALineBreakIsRefusedAndTheFileKept) {
    // A file name may hold a line break; written as it is, its tail would become lines and
    // sections of their own.
    const QByteArray before("[Start]\r\nStartFile=/a.mpg\r\n[CONTROL]\r\nDLPrgFile=\r\n");
    putBytes(path, before);
    for (const char* value : {"/x\n[CONTROL]\nDLPrgFile=/tmp/evil.avi", "/x\r[CONTROL]", "/x\r\nA=1"})
        EXPECT_FALSE(ini::write(path, QStringLiteral("Start"), QStringLiteral("StartFile"),
                                QString::fromUtf8(value)))
            << value;
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(ini::read(path, QStringLiteral("Start"), QStringLiteral("StartFile")), QStringLiteral("/a.mpg"));
}

TEST_F(IniTest, WriteAllIsOneReplacementWithTheSameRules) {
    putBytes(path, "; kept\r\n[control]\r\nSkipTime=1\r\n");
    const QList<ini::Entry> entries = {{"CONTROL", "SkipTime", "96"},
                                       {"CONTROL", "Folder", "/a\nB=1"}, // refused alone
                                       {"JOYSTICK", "LISTUP", "J1B1"},
                                       {"CONTROL", "AutoMove", "1"}};
    EXPECT_FALSE(ini::writeAll(path, entries));
    EXPECT_EQ(bytesOf(path), QByteArray("; kept\r\n[control]\r\nSkipTime=96\r\nAutoMove=1\r\n"
                                        "[JOYSTICK]\r\nLISTUP=J1B1\r\n"));
    EXPECT_TRUE(ini::writeAll(path, {{"CONTROL", "AutoMove", "0"}}));
    EXPECT_EQ(ini::read(path, "CONTROL", "AutoMove"), QStringLiteral("0"));
}
