#include "main/core/single_instance.h"

#include "tests/support/gtest_qt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quillon;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString mailboxFile() const { return dir.filePath(QStringLiteral("Mehwnd.tmp")); }
    QString socketPath() const { return dir.filePath(QStringLiteral("q.sock")); }

    // Lets the server side run until it has emitted or the time is up.
    static void pump(QSignalSpy& spy, int ms = 2000) {
        QElapsedTimer t;
        t.start();
        while (spy.isEmpty() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(SingleInstanceTest, HandOffReachesTheServerIntact) {
    MailboxServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    ASSERT_TRUE(writeMailboxFile(mailboxFile(), server.socketPath()));
    EXPECT_EQ(readMailboxFile(mailboxFile()), socketPath());
    QSignalSpy spy(&server, &MailboxServer::received);

    const QString texts[] = {QStringLiteral("/メディア/a b/c.avi"), QString(),
                             QStringLiteral("line1\r\nttp://x.jp/1.jpg\r\n")};
    for (const QString& text : texts) {
        spy.clear();
        EXPECT_EQ(handOffToRunningInstance(mailboxFile(), text), HandOff::Delivered);
        pump(spy);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toString(), text);
    }
}

TEST_F(SingleInstanceTest, SocketIsPrivateToTheUser) {
    MailboxServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(socketPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
}

TEST_F(SingleInstanceTest, NoInstanceWithoutAnAnsweringSocket) {
    // No mailbox file at all.
    EXPECT_EQ(handOffToRunningInstance(mailboxFile(), QStringLiteral("x")), HandOff::NoInstance);
    // A stale file naming a socket that is gone.
    ASSERT_TRUE(writeMailboxFile(mailboxFile(), socketPath()));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(handOffToRunningInstance(mailboxFile(), QStringLiteral("x")), HandOff::NoInstance);
    EXPECT_LT(t.elapsed(), 1000);
    // A file in the old format (a window handle) or an empty file.
    ASSERT_TRUE(writeMailboxFile(mailboxFile(), QStringLiteral("132456")));
    EXPECT_EQ(handOffToRunningInstance(mailboxFile(), QStringLiteral("x")), HandOff::NoInstance);
    ASSERT_TRUE(writeMailboxFile(mailboxFile(), QString()));
    EXPECT_EQ(handOffToRunningInstance(mailboxFile(), QStringLiteral("x")), HandOff::NoInstance);
}

TEST_F(SingleInstanceTest, MissingMailboxFileFallsBackToTheDefaultSocket) {
    MailboxServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    QSignalSpy spy(&server, &MailboxServer::received);
    EXPECT_EQ(handOffToRunningInstance(mailboxFile(), QStringLiteral("z"), 500, socketPath()),
              HandOff::Delivered);
    pump(spy);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("z"));
    // A readable file wins over the fallback.
    ASSERT_TRUE(writeMailboxFile(mailboxFile(), dir.filePath(QStringLiteral("other.sock"))));
    EXPECT_EQ(handOffToRunningInstance(mailboxFile(), QStringLiteral("z"), 500, socketPath()),
              HandOff::NoInstance);
}

TEST_F(SingleInstanceTest, StaleSocketFileIsReplaced) {
    // What a crashed instance leaves behind: a bound socket file nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(socketPath());
    memcpy(addr.sun_path, p.constData(), size_t(p.size()) + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(socketPath()));
    ASSERT_TRUE(writeMailboxFile(mailboxFile(), socketPath()));
    EXPECT_EQ(handOffToRunningInstance(mailboxFile(), QStringLiteral("x")), HandOff::NoInstance);

    MailboxServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    QSignalSpy spy(&server, &MailboxServer::received);
    EXPECT_EQ(handOffToRunningInstance(mailboxFile(), QStringLiteral("y")), HandOff::Delivered);
    pump(spy);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("y"));
}

TEST_F(SingleInstanceTest, ConnectionsThatAreNoHandOffAreIgnored) {
    MailboxServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    QSignalSpy spy(&server, &MailboxServer::received);
    {
        QLocalSocket s;
        s.connectToServer(socketPath());
        ASSERT_TRUE(s.waitForConnected(1000));
        s.write("/etc/passwd");
        s.waitForBytesWritten(1000);
        s.disconnectFromServer();
    }
    {
        QLocalSocket s; // connects and goes without a word
        s.connectToServer(socketPath());
        ASSERT_TRUE(s.waitForConnected(1000));
        s.disconnectFromServer();
    }
    pump(spy, 500);
    EXPECT_TRUE(spy.isEmpty());
}

TEST(MailboxSocketPath, PerApplicationDirectory) {
    const QString a = mailboxSocketPath(QStringLiteral("/opt/q1/"));
    const QString b = mailboxSocketPath(QStringLiteral("/opt/q2/"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, mailboxSocketPath(QStringLiteral("/opt/q1")));
    EXPECT_TRUE(a.endsWith(QStringLiteral(".sock")));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
