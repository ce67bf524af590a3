// The downloader run as a process against an HTTP server that the test runs on 127.0.0.1.
#include "platform/run_lock.h"
#include "tests/support/gtest_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

QByteArray bigBody() {
    QByteArray b;
    for (int i = 0; i < 5000; ++i)
        b += char('a' + i % 26);
    return b;
}

// A tiny HTTP server in the test's thread: a few fixed routes, and one that never answers.
class Server {
public:
    Server() {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                sockets_ << s;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { serve(s); });
            }
        });
        listening = server_.listen(QHostAddress::LocalHost, 0);
    }
    ~Server() {
        for (QTcpSocket* s : sockets_)
            s->abort();
        qDeleteAll(sockets_);
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(server_.serverPort())
            .arg(QLatin1String(path));
    }
    bool listening = false;
    QStringList paths;

private:
    void serve(QTcpSocket* s) {
        QByteArray& buf = buffers_[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        const QByteArray path = buf.split(' ').value(1);
        paths << QString::fromLatin1(path);
        if (path == "/hang")
            return;
        QByteArray status = "200 OK", body, extra;
        if (path == "/big")
            body = bigBody();
        else if (path == "/small")
            body = "0123456789";
        else if (path == "/dir/")
            body = "dir page";
        else if (path == "/loop")
            status = "302 Found", extra = "Location: /loop\r\n";
        else
            status = "404 Not Found", body = "<html>missing</html>";
        s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n" + extra + "\r\n" + body);
        s->flush();
        s->disconnectFromHost();
    }
    QTcpServer server_;
    QList<QTcpSocket*> sockets_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

// A copy of the downloader in a private application directory.
class Downloader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(server.listening);
        QDir().mkpath(appDir() + "prg/DLPRG");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLON_TEST_APP_DIR "/prg/DLPRG/Quillon_DLPrg"),
                                program()));
    }
    QString appDir() const { return dir_.path() + u'/'; }
    QString program() const { return appDir() + "prg/DLPRG/Quillon_DLPrg"; }
    QString pageFile() const { return appDir() + "ramdl.tmp"; }
    QString lockFile() const { return appDir() + "prg/DLPRG/Quillon_DLPrg.lock"; }

    // Starts the downloader with the exchange text in quotes (or no argument at all).
    void start(QProcess& p, const QString& address, const QString& target, qint64 mode) {
        p.setProgram(program());
        if (!address.isNull())
            p.setArguments(
                {u'"' + address + "///" + target + "///" + QString::number(mode) + u'"'});
        p.start();
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    // Serves requests until the downloader ends; a downloader that outlives the guard is
    // killed (the test then fails).
    bool finish(QProcess& p, int guardMs = 60000) {
        QElapsedTimer t;
        t.start();
        while (p.state() != QProcess::NotRunning && t.elapsed() < guardMs) {
            QCoreApplication::processEvents();
            p.waitForFinished(10);
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
            return false;
        }
        return true;
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
    QByteArray run(const QString& address, const QString& target, qint64 mode) {
        QProcess p;
        start(p, address, target, mode);
        EXPECT_TRUE(finish(p));
        return read(mode == 0 ? target : pageFile());
    }

    Server server;
    QTemporaryDir dir_;
};

TEST_F(Downloader, WholeDownloadToTheTarget) {
    const QString target = appDir() + "got.bin";
    EXPECT_EQ(run(server.url("/big"), target, 0), bigBody());
    EXPECT_FALSE(QFile::exists(pageFile()));
}

TEST_F(Downloader, HeadFetchWritesTheFirstCharactersQuoted) {
    EXPECT_EQ(run(server.url("/big"), pageFile(), 1023), '"' + bigBody().left(1023) + "\"\r\n");
    EXPECT_EQ(run(server.url("/small"), pageFile(), 1023), QByteArray("\"0123456789\"\r\n"));
}

TEST_F(Downloader, AddressEndingInSlashKeepsItsSlash) {
    const QString target = appDir() + "dir.htm";
    EXPECT_EQ(run(server.url("/dir/"), target, 0), QByteArray("dir page"));
    EXPECT_TRUE(server.paths.contains(QStringLiteral("/dir/")));
}

TEST_F(Downloader, FailuresLeaveOnlyALineBreak) {
    const QString target = appDir() + "fail.htm";
    for (const char* path : {"/missing", "/loop"}) {
        QFile::remove(target);
        EXPECT_EQ(run(server.url(path), target, 0), QByteArray("\r\n")) << path;
    }
    // Nobody listens there any more.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(run(QStringLiteral("http://127.0.0.1:%1/x").arg(port), target, 0),
              QByteArray("\r\n"));
}

TEST_F(Downloader, HeadFetchOfAnErrorPageReadsItsText) {
    EXPECT_EQ(run(server.url("/missing"), pageFile(), 1023),
              QByteArray("\"<html>missing</html>\"\r\n"));
}

TEST_F(Downloader, ServerThatNeverAnswersTimesOut) {
    const QString target = appDir() + "hang.htm";
    EXPECT_EQ(run(server.url("/hang"), target, 0), QByteArray("\r\n"));
    EXPECT_EQ(run(server.url("/hang"), pageFile(), 100), QByteArray("\"\"\r\n"));
}

TEST_F(Downloader, NoArgumentEndsAtOnceWithoutWriting) {
    QProcess p;
    start(p, QString(), QString(), 0);
    EXPECT_TRUE(finish(p));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(pageFile()));
    EXPECT_TRUE(QDir(appDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(Downloader, KeepsItsFilesInTheDataFolderTheProgramNames) {
    // An installed program whose own folder is not writable keeps its files elsewhere.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString dataDir = data.path() + u'/';
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_DATA_DIR"), dataDir);
    p.setProcessEnvironment(env);
    start(p, server.url("/hang"), dataDir + "ramdl.tmp", 20);
    QElapsedTimer t;
    t.start();
    while (server.paths.isEmpty() && t.elapsed() < 20000) {
        QCoreApplication::processEvents();
        p.waitForFinished(10);
    }
    ASSERT_FALSE(server.paths.isEmpty());
    const QString lock = dataDir + "Quillon_DLPrg.lock";
    EXPECT_EQ(runLockHolder(lock, QStringLiteral("Quillon_DLPrg")), p.processId());
    EXPECT_EQ(runLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")), 0);
    EXPECT_TRUE(terminateRunLockHolder(lock, QStringLiteral("Quillon_DLPrg")));
    EXPECT_TRUE(finish(p));

    p.setProcessEnvironment(env);
    start(p, server.url("/small"), dataDir + "ramdl.tmp", 1023);
    EXPECT_TRUE(finish(p));
    EXPECT_EQ(read(dataDir + "ramdl.tmp"), QByteArray("\"0123456789\"\r\n"));
    EXPECT_FALSE(QFile::exists(pageFile()));
}

TEST_F(Downloader, HoldsItsLockWhileRunningAndEndsOnTerm) {
    const QString target = appDir() + "term.htm";
    QProcess p;
    start(p, server.url("/hang"), target, 0);
    // Running: the lock names it (it takes the lock at once; the server sees the request).
    QElapsedTimer t;
    t.start();
    while (server.paths.isEmpty() && t.elapsed() < 20000) {
        QCoreApplication::processEvents();
        p.waitForFinished(10);
    }
    ASSERT_FALSE(server.paths.isEmpty());
    EXPECT_EQ(runLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")), p.processId());
    EXPECT_EQ(runLockHolder(lockFile(), QStringLiteral("something-else")), 0);
    EXPECT_TRUE(terminateRunLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")));
    EXPECT_TRUE(finish(p));
    // Ended by the signal, not by its own time-out (which would leave the "could not fetch" file).
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(runLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")), 0);
    EXPECT_FALSE(terminateRunLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
