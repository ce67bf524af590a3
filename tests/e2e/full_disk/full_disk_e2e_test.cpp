// The real program, started in web mode from a small file system of its own that is then
// filled up, asked to close (SIGTERM runs the exit sequence): "Quillon.ini", "search.ini" and
// "WebList.lst" keep their contents byte for byte, and the user is told once which files could
// not be saved. With room again the same exit writes them.
#include "common/ini.h"
#include "tests/support/child_process.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_app_dir.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using namespace quillon;
using namespace quillon::test;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

qint64 treeSize(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // tmpfs keeps whole pages.
        total += (it.fileInfo().size() + 4095) / 4096 * 4096 + 4096;
    }
    return total;
}

const QByteArray kSettings = "[Start]\r\nFormSize=0\r\nStartFile=/nowhere/old.avi\r\n"
                             "[CONTROL]\r\nSkipTime=11\r\nNotOurs=kept\r\n"
                             "[FILELOG]\r\n1=/nowhere/old.avi\r\n";
const QByteArray kSearch = "*.avi\r\n*.mpg\r\n";
const QByteArray kWebList = "http://example.com/a.html\r\n";
const QString kWebAddress = QStringLiteral("http://127.0.0.1:9/added.html");

// One run of the program in the application folder on the disk, ended by SIGTERM.
class ProgramRun {
public:
    ProgramRun(const QString& appDir, const QString& logDir) : appDir_(appDir) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        log_ = logDir + QStringLiteral("/test.log");
        dialogs_ = logDir + QStringLiteral("/dialogs.log");
        QFile::remove(log_);
        QFile::remove(dialogs_);
        e.insert(QStringLiteral("QUILLON_TEST_LOG"), log_);
        e.insert(QStringLiteral("QUILLON_DIALOG_LOG"), dialogs_);
        p_->setProcessEnvironment(e);
        p_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A web address as the argument: the program starts in web mode, with it in the list.
        p_.start(appDir + QStringLiteral("quillon"), {kWebAddress});
    }
    bool waitReady() {
        for (int step = 0; step < 1800; ++step) { // 90 s at most
            if (bytesOf(log_).contains("ready\n"))
                return true;
            if (!p_.running() || p_->waitForFinished(50))
                return false;
        }
        return false;
    }
    // SIGTERM to the program alone; true when it ended by itself.
    bool close() {
        ::kill(pid_t(p_->processId()), SIGTERM);
        return p_->waitForFinished(60000);
    }
    QByteArray dialogs() const { return QFile::exists(dialogs_) ? bytesOf(dialogs_) : QByteArray(); }

private:
    QString appDir_, log_, dialogs_;
    ChildProcess p_;
};

TEST(FullDiskE2E, AnExitOnAFullDiskKeepsTheSettingsAndTheListsAndSaysSoOnce) {
    const qint64 appSize = treeSize(builtAppDir());
    SmallDisk disk(appSize + 16 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    copyBuiltAppTo(disk.path());
    ASSERT_TRUE(QFileInfo::exists(disk.file(QStringLiteral("quillon"))));
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(disk.file(name));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(put(QStringLiteral("Quillon.ini"), kSettings));
    ASSERT_TRUE(put(QStringLiteral("search.ini"), kSearch));
    ASSERT_TRUE(put(QStringLiteral("WebList.lst"), kWebList));

    {
        ProgramRun run(disk.path(), logs.path());
        ASSERT_TRUE(run.waitReady()) << "the program did not start";
        // What the files hold once the program runs (the start itself may write them).
        const QByteArray settings = bytesOf(disk.file(QStringLiteral("Quillon.ini")));
        const QByteArray search = bytesOf(disk.file(QStringLiteral("search.ini")));
        const QByteArray webList = bytesOf(disk.file(QStringLiteral("WebList.lst")));
        ASSERT_FALSE(settings.isEmpty());
        ASSERT_TRUE(disk.fill());
        ASSERT_TRUE(run.close()) << "the program did not end";
        EXPECT_EQ(bytesOf(disk.file(QStringLiteral("Quillon.ini"))), settings);
        EXPECT_EQ(bytesOf(disk.file(QStringLiteral("search.ini"))), search);
        EXPECT_EQ(bytesOf(disk.file(QStringLiteral("WebList.lst"))), webList);
        EXPECT_EQ(bytesOf(disk.file(QStringLiteral("WebList.lst"))), kWebList);
        EXPECT_FALSE(QFileInfo::exists(disk.file(QStringLiteral("Quillon.ini.saving"))));
        EXPECT_EQ(run.dialogs(),
                  QByteArray("注意\t設定ファイル Quillon.ini、search.ini、WebList.lst を保存できません"
                             "。\\nディスクの空き容量が足りません。\\n前回の内容をそのまま残します"
                             "。\n"));
    }

    // With room again the same exit writes every file and says nothing.
    disk.unfill();
    {
        ProgramRun run(disk.path(), logs.path());
        ASSERT_TRUE(run.waitReady()) << "the program did not start";
        ASSERT_TRUE(run.close()) << "the program did not end";
        const QString ini = disk.file(QStringLiteral("Quillon.ini"));
        EXPECT_EQ(ini::read(ini, QStringLiteral("CONTROL"), QStringLiteral("NotOurs")),
                  QStringLiteral("kept"));
        EXPECT_FALSE(ini::read(ini, QStringLiteral("CONTROL"), QStringLiteral("PlayEndTime"))
                         .isEmpty());
        EXPECT_TRUE(bytesOf(disk.file(QStringLiteral("WebList.lst")))
                        .contains(kWebAddress.toUtf8()));
        EXPECT_FALSE(bytesOf(disk.file(QStringLiteral("search.ini"))).isEmpty());
        EXPECT_EQ(run.dialogs(), QByteArray());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
