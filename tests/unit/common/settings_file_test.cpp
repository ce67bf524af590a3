// Settings files as users really have them: lines in two encodings, UTF-16, pipes and devices
// where a file should be, files far too large.
#include "common/ini.h"
#include "common/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void putBytes(const QString& path, const QByteArray& b) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(b), b.size());
}

QByteArray sjis(const QString& s) {
    return QTextCodec::codecForName("Windows-31J")->fromUnicode(s);
}

// Runs a read that must not block; when it does, a writer is opened on the pipe so that the
// reader gets its end of file and the test ends (failing) instead of hanging.
template <typename F> auto boundedRead(const QString& fifo, F&& read) {
    auto result = std::async(std::launch::async, std::forward<F>(read));
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the read blocked on a pipe";
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    return result.get();
}

class SettingsFile : public ::testing::Test {
protected:
    void TearDown() override { qunsetenv("QUILLON_CODEPAGE"); }
    QString path(const char* name = "Quillon.ini") const {
        return dir.filePath(QString::fromLatin1(name));
    }
    QTemporaryDir dir;
};

} // namespace

// One line that is not UTF-8 does not turn the file into CP932, and a write never touches a
// line it did not change: the UTF-8 history stays UTF-8, the Shift-JIS line stays Shift-JIS.
TEST_F(SettingsFile, MixedEncodingsAreReadLineByLineAndKeptByteForByte) {
    const QByteArray utf8Line = QStringLiteral("1=/home/u/動画.avi").toUtf8();
    const QByteArray sjisLine = "2=/mnt/win/" + sjis(QStringLiteral("古い動画.avi"));
    const QByteArray original = "[FILELOG]\r\n" + utf8Line + "\r\n" + sjisLine +
                                "\r\n[Unknown]\r\nKeep=me\r\n";
    putBytes(path(), original);

    EXPECT_EQ(ini::read(path(), QStringLiteral("FILELOG"), QStringLiteral("1")),
              QStringLiteral("/home/u/動画.avi"));
    EXPECT_EQ(ini::read(path(), QStringLiteral("FILELOG"), QStringLiteral("2")),
              QStringLiteral("/mnt/win/古い動画.avi"));
    EXPECT_EQ(textfile::readLines(path()).value(1), QStringLiteral("1=/home/u/動画.avi"));

    ASSERT_TRUE(ini::write(path(), QStringLiteral("CONTROL"), QStringLiteral("SkipTime"),
                           QStringLiteral("5")));
    EXPECT_EQ(bytesOf(path()), original + "[CONTROL]\r\nSkipTime=5\r\n");

    // A changed line is written in the system code page; the others keep their bytes.
    ASSERT_TRUE(ini::write(path(), QStringLiteral("FILELOG"), QStringLiteral("1"),
                           QStringLiteral("/v/新.avi")));
    EXPECT_EQ(bytesOf(path()), "[FILELOG]\r\n" + QStringLiteral("1=/v/新.avi").toUtf8() + "\r\n" +
                                   sjisLine + "\r\n[Unknown]\r\nKeep=me\r\n[CONTROL]\r\nSkipTime=5\r\n");
}

TEST_F(SettingsFile, Utf16FileIsReadAndStaysUtf16) {
    struct Case {
        const char* name;
        QStringConverter::Encoding encoding;
        QByteArray bom;
    };
    for (const Case& c : {Case{"le.ini", QStringConverter::Utf16LE, "\xFF\xFE"},
                          Case{"be.ini", QStringConverter::Utf16BE, "\xFE\xFF"}}) {
        SCOPED_TRACE(c.name);
        QStringEncoder enc(c.encoding);
        putBytes(path(c.name), c.bom + QByteArray(enc(QStringLiteral(
                                           "[Start]\r\nStartFile=/v/日本.avi\r\n"))));
        EXPECT_EQ(ini::read(path(c.name), QStringLiteral("Start"), QStringLiteral("StartFile")),
                  QStringLiteral("/v/日本.avi"));
        ASSERT_TRUE(ini::write(path(c.name), QStringLiteral("Start"),
                               QStringLiteral("FormSize"), QStringLiteral("1")));
        EXPECT_EQ(bytesOf(path(c.name)),
                  c.bom + QByteArray(enc(QStringLiteral(
                              "[Start]\r\nStartFile=/v/日本.avi\r\nFormSize=1\r\n"))));
    }
}

// A UTF-16 file whose text itself begins with U+FEFF (a mark written twice): the one after the
// mark is text, so the first line is no section, and a save keeps both (found by fuzzing: each
// save lost one, and the line became the "[Start]" section).
TEST_F(SettingsFile, Utf16TextAfterTheMarkKeepsItsOwnByteOrderCharacter) {
    QStringEncoder enc(QStringConverter::Utf16LE);
    const QByteArray original =
        QByteArray("\xFF\xFE") + QByteArray(enc(QStringLiteral("\uFEFF[Start]\r\nStartFile=a\r\n")));
    putBytes(path("twice.ini"), original);
    EXPECT_EQ(ini::read(path("twice.ini"), QStringLiteral("Start"), QStringLiteral("StartFile")),
              QString());
    ASSERT_TRUE(ini::write(path("twice.ini"), QStringLiteral("CONTROL"), QStringLiteral("A"),
                           QStringLiteral("1")));
    EXPECT_TRUE(bytesOf(path("twice.ini")).startsWith(original)) << bytesOf(path("twice.ini")).toHex().constData();
    EXPECT_EQ(ini::read(path("twice.ini"), QStringLiteral("Start"), QStringLiteral("StartFile")),
              QString());
}

// Pipes and devices are never read (a pipe would block start-up, a device never ends), a file
// past the limit is refused, and a write refuses to replace what it could not read.
TEST_F(SettingsFile, OnlyRegularFilesOfBoundedSizeAreRead) {
    const QString fifo = path("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = path("zero.ini");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString big = path("big.ini");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(textfile::kMaxReadBytes + 1));
    }
    struct Case {
        QString path;
        textfile::ReadStatus status;
    };
    for (const Case& c : {Case{fifo, textfile::ReadStatus::NotRegular},
                          Case{zero, textfile::ReadStatus::NotRegular},
                          Case{big, textfile::ReadStatus::TooLarge},
                          Case{path("missing.ini"), textfile::ReadStatus::Missing}}) {
        SCOPED_TRACE(c.path.toStdString());
        textfile::ReadStatus status = textfile::ReadStatus::Ok;
        const QStringList lines =
            boundedRead(fifo, [&] { return textfile::readLines(c.path, &status); });
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_FALSE(textfile::describe(status).isEmpty());
        EXPECT_EQ(boundedRead(fifo, [&] {
                      return ini::read(c.path, QStringLiteral("A"), QStringLiteral("B"));
                  }),
                  QString());
    }
    for (const QString& p : {fifo, big}) {
        EXPECT_FALSE(boundedRead(fifo, [&] {
            return ini::write(p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"));
        }));
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QFileInfo(big).size(), textfile::kMaxReadBytes + 1);
    // A file just at the limit is still read.
    ASSERT_TRUE(QFile::resize(big, textfile::kMaxReadBytes));
    bool ok = false;
    textfile::read(big, &ok);
    EXPECT_TRUE(ok);
}

// The document the exit writes through: many writes, one file written, unknown keys and
// sections kept, and lookups that follow the profile rules (first section, first key).
TEST_F(SettingsFile, DocumentGathersWritesAndKeepsEverythingElse) {
    const QByteArray original = "; comment\r\n[Start]\r\nStartFile=/a.avi\r\n\r\n[CONTROL]\r\n"
                                "Other=1\r\nSkipTime=9\r\nskiptime=ignored\r\n\r\n[control]\r\n"
                                "SkipTime=second section\r\n";
    putBytes(path(), original);
    bool ok = false;
    ini::Document doc = ini::Document::load(path(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(doc.read(QStringLiteral(" Control "), QStringLiteral("SKIPTIME")),
              QStringLiteral("9"));
    EXPECT_TRUE(doc.write(QStringLiteral("CONTROL"), QStringLiteral("SkipTime"),
                          QStringLiteral("7")));
    EXPECT_TRUE(doc.write(QStringLiteral("CONTROL"), QStringLiteral("New1"), QStringLiteral("a")));
    EXPECT_TRUE(doc.write(QStringLiteral("CONTROL"), QStringLiteral("New2"), QStringLiteral("b")));
    EXPECT_TRUE(doc.write(QStringLiteral("FILELOG"), QStringLiteral("1"), QStringLiteral("/x")));
    EXPECT_FALSE(doc.write(QStringLiteral("FILELOG"), QStringLiteral("2"),
                           QStringLiteral("/x\r\n[Start]")));
    EXPECT_EQ(doc.read(QStringLiteral("control"), QStringLiteral("new2")), QStringLiteral("b"));
    // Nothing reaches the disk before the save.
    EXPECT_EQ(bytesOf(path()), original);
    ASSERT_TRUE(doc.save(path()));
    EXPECT_EQ(bytesOf(path()),
              QByteArray("; comment\r\n[Start]\r\nStartFile=/a.avi\r\n\r\n[CONTROL]\r\n"
                         "Other=1\r\nSkipTime=7\r\nskiptime=ignored\r\nNew1=a\r\nNew2=b\r\n\r\n"
                         "[control]\r\nSkipTime=second section\r\n[FILELOG]\r\n1=/x\r\n"));
}
