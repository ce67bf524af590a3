// The downloader run as a process against an HTTP server that the test runs on 127.0.0.1.
#include "common/exchange_address.h"
#include "platform/run_lock.h"
#include "tests/support/child_process.h"
#include "tests/support/gtest_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <memory>

using namespace quillon;

namespace {

QByteArray bigBody() {
    QByteArray b;
    for (int i = 0; i < 5000; ++i)
        b += char('a' + i % 26);
    return b;
}

// zlib's deflate: windowBits 15 + 16 gives gzip, -15 the raw stream.
QByteArray compress(const QByteArray& in, int windowBits = 15 + 16) {
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// A tiny HTTP server in the test's thread: fixed replies by path, one path that never answers
// ("/hang"), one that trickles a byte now and then ("/slow") and one that streams without end
// ("/endless": it stops sending only at kEndlessBound, far beyond any bound a test sets, and
// keeps the connection open).
class Server {
public:
    struct Reply {
        QByteArray status = "200 OK";
        QByteArray headers; // extra header lines, each ending in CR LF
        QByteArray body;
    };
    static constexpr qint64 kEndlessBound = qint64(128) << 20;

    Server() {
        route("/big", {.body = bigBody()});
        route("/small", {.body = "0123456789"});
        route("/dir/", {.body = "dir page"});
        route("/loop", {.status = "302 Found", .headers = "Location: /loop\r\n"});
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
    void route(const QByteArray& path, const Reply& reply) { routes_[path] = reply; }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    QString url(const char* path) const { return url(QString::fromLatin1(path)); }
    bool listening = false;
    QStringList paths;
    QList<QByteArray> requests; // the request heads as they came
    qint64 endlessSent = 0;

private:
    void serve(QTcpSocket* s) {
        QByteArray& buf = buffers_[s];
        if (buf.contains("\r\n\r\n"))
            return; // one request per connection
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        requests << buf.left(buf.indexOf("\r\n\r\n"));
        const QByteArray path = buf.split(' ').value(1);
        paths << QString::fromLatin1(path);
        if (path == "/hang")
            return;
        if (path == "/slow") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n");
            auto* trickle = new QTimer(s);
            QObject::connect(trickle, &QTimer::timeout, s, [s] { s->write("."); });
            trickle->start(200);
            return;
        }
        if (path == "/endless") {
            s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s] { more(s); });
            more(s);
            return;
        }
        Reply r = routes_.value(path, Reply{"404 Not Found", {}, "<html>missing</html>"});
        s->write("HTTP/1.1 " + r.status +
                 "\r\nContent-Length: " + QByteArray::number(r.body.size()) +
                 "\r\nConnection: close\r\n" + r.headers + "\r\n" + r.body);
        s->flush();
        s->disconnectFromHost();
    }
    void more(QTcpSocket* s) {
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 256 * 1024 &&
               endlessSent < kEndlessBound)
            endlessSent += s->write(QByteArray(64 * 1024, 'z'));
    }
    QTcpServer server_;
    QList<QTcpSocket*> sockets_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QHash<QByteArray, Reply> routes_;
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
    // The bound of one fetch, in MiB, as the user sets it in the settings file.
    void setSizeLimit(int mib) {
        QFile f(appDir() + "Quillon.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[CONTROL]\r\nDLSizeLimit=" + QByteArray::number(mib) + "\r\n");
    }

    // Starts the downloader with the exchange argument as the main program builds it (or with
    // no argument at all).
    void start(test::ChildProcess& p, const QString& address, const QString& target, qint64 mode) {
        QStringList args;
        if (!address.isNull())
            args << u'"' + encodeExchangeAddress(address) + "///" + target + "///" +
                        QString::number(mode) + u'"';
        p.start(program(), args);
        ASSERT_NE(p->error(), QProcess::FailedToStart);
    }
    // Serves requests until the downloader ends; a downloader that outlives the guard is
    // ended (the test then fails).
    bool finish(test::ChildProcess& p, int guardMs = 60000) {
        QElapsedTimer t;
        t.start();
        while (p.running() && t.elapsed() < guardMs) {
            QCoreApplication::processEvents();
            p->waitForFinished(10);
        }
        if (p.running()) {
            p.end(0);
            return false;
        }
        return true;
    }
    // Serves requests until the server has seen path.
    bool seen(const QString& path, test::ChildProcess& p) {
        QElapsedTimer t;
        t.start();
        while (!server.paths.contains(path) && t.elapsed() < 20000) {
            QCoreApplication::processEvents();
            p->waitForFinished(10);
        }
        return server.paths.contains(path);
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
    QByteArray run(const QString& address, const QString& target, qint64 mode,
                   int* exitCode = nullptr) {
        test::ChildProcess p;
        start(p, address, target, mode);
        EXPECT_TRUE(finish(p, 30000)) << address.toStdString();
        if (exitCode)
            *exitCode = p->exitCode();
        return read(mode == 0 ? target : pageFile());
    }
    static int mode(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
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

TEST_F(Downloader, RunsOfSlashesInTheAddressNeverMoveTheTarget) {
    // A harvested link whose path holds "////" followed by a folder: read as the separator, it
    // would send the file to <app>/moved/<app>/Temp.gif (made here so such a write would land).
    const QString evilPath = "/p///" + appDir() + "moved";
    server.route(evilPath.toUtf8(), {.body = "GIF89a-evil"});
    server.route("/x////a.gif", {.body = "GIF89a-four"});
    ASSERT_TRUE(QDir().mkpath(appDir() + "moved" + appDir()));
    const QString target = appDir() + "Temp.gif";
    for (const QString& path : {evilPath, QStringLiteral("/x////a.gif")}) {
        QFile::remove(target);
        const QByteArray body = path == evilPath ? "GIF89a-evil" : "GIF89a-four";
        EXPECT_EQ(run(server.url(path), target, 0), body) << path.toStdString();
        EXPECT_EQ(server.paths.value(server.paths.size() - 1), path);
        EXPECT_EQ(run(server.url(path), pageFile(), 1023), '"' + body + "\"\r\n")
            << path.toStdString();
    }
    EXPECT_TRUE(QDir(appDir() + "moved" + appDir()).entryList(QDir::Files).isEmpty());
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

TEST_F(Downloader, OnlyWebAddressesAreRead) {
    // A local file named by a harvested link or a hostile page is never read.
    const QString secret = appDir() + "secret.txt";
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's secret");
    }
    server.route("/to-file", {.status = "302 Found",
                              .headers = "Location: file://" + secret.toUtf8() + "\r\n"});
    const QString target = appDir() + "out.htm";
    for (const QString& address :
         {"file://" + secret, secret, QStringLiteral("FILE://localhost") + secret,
          QStringLiteral("data:text/plain,the%20user%27s%20secret"), server.url("/to-file")}) {
        EXPECT_EQ(run(address, pageFile(), 1023), QByteArray("\"\"\r\n")) << address.toStdString();
        QFile::remove(target);
        EXPECT_EQ(run(address, target, 0), QByteArray("\r\n")) << address.toStdString();
    }
}

TEST_F(Downloader, WrittenFilesAreTheUsersAlone) {
    const mode_t oldMask = ::umask(022);
    const QString target = appDir() + "got.bin";
    const QString failed = appDir() + "failed.htm";
    // Fresh files, and files left with a wider mode that are replaced.
    for (const bool existing : {false, true}) {
        for (const QString& path : {target, failed, pageFile()}) {
            QFile::remove(path);
            if (existing) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("old");
                f.close();
                ASSERT_TRUE(QFile::setPermissions(
                    path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
            }
        }
        EXPECT_EQ(run(server.url("/big"), target, 0), bigBody());
        EXPECT_EQ(run(server.url("/missing"), failed, 0), QByteArray("\r\n"));
        EXPECT_EQ(run(server.url("/small"), pageFile(), 1023), "\"0123456789\"\r\n");
        for (const QString& path : {target, failed, pageFile()})
            EXPECT_EQ(mode(path), 0600) << path.toStdString() << " existing " << existing;
    }
    ::umask(oldMask);
}

TEST_F(Downloader, EndlessBodyEndsAtTheSizeLimit) {
    setSizeLimit(1);
    const QString target = appDir() + "endless.bin";
    int code = 0;
    EXPECT_EQ(run(server.url("/endless"), target, 0, &code), QByteArray("\r\n"));
    EXPECT_EQ(code, 1);
    // It stopped soon after the limit: what the server got out is far below its own bound.
    EXPECT_LT(server.endlessSent, qint64(32) << 20);
    // Nothing half-written is left beside the target.
    QStringList files = QDir(appDir()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({QStringLiteral("Quillon.ini"), QStringLiteral("endless.bin")}));
    // A body that declares more than the limit, and one within it.
    server.route("/declared", {.body = QByteArray(3 << 20, 'd')});
    QFile::remove(target);
    EXPECT_EQ(run(server.url("/declared"), target, 0, &code), QByteArray("\r\n"));
    EXPECT_EQ(code, 1);
    server.route("/within", {.body = QByteArray((1 << 20) - 10, 'w')});
    EXPECT_EQ(run(server.url("/within"), target, 0, &code), QByteArray((1 << 20) - 10, 'w'));
    EXPECT_EQ(code, 0);
}

TEST_F(Downloader, HeadFetchWithAHugeModeEndsAtTheSizeLimit) {
    setSizeLimit(1);
    int code = 0;
    EXPECT_EQ(run(server.url("/endless"), pageFile(), qint64(1) << 40, &code),
              QByteArray("\"\"\r\n"));
    EXPECT_EQ(code, 1);
    EXPECT_LT(server.endlessSent, qint64(32) << 20);
    // A huge mode over a short resource still reads all of it.
    EXPECT_EQ(run(server.url("/small"), pageFile(), qint64(1) << 40, &code),
              QByteArray("\"0123456789\"\r\n"));
    EXPECT_EQ(code, 0);
}

TEST_F(Downloader, CompressedBodiesAreDecoded) {
    const QByteArray text = "<html>" + bigBody() + "</html>";
    // Mostly one letter: it packs a thousandfold, as a compression bomb does.
    const QByteArray packed = "real text " + QByteArray(64 << 20, 'U');
    struct Case {
        const char* path;
        const char* encoding;
        QByteArray body;
        QByteArray head; // what the head fetch gives
    } cases[] = {
        {"/gzip", "gzip", compress(text), text.left(1023)},
        {"/x-gzip", "x-gzip", compress(text), text.left(1023)},
        {"/gzip-twice", "gzip, gzip", compress(compress(text)), text.left(1023)},
        {"/deflate-raw", "deflate", compress(text, -15), text.left(1023)},
        {"/deflate-zlib", "deflate", compress(text, 15), text.left(1023)},
        {"/packed", "gzip", compress(packed), packed.left(1023)},
        // An encoding it cannot decode gives nothing rather than the coded bytes.
        {"/brotli", "br", "\x1b\x03\x00\xf8\xa5\x40\x02", {}},
    };
    for (const Case& c : cases) {
        server.route(c.path, {.headers = "Content-Encoding: " + QByteArray(c.encoding) + "\r\n",
                              .body = c.body});
        EXPECT_EQ(run(server.url(c.path), pageFile(), 1023), '"' + c.head + "\"\r\n") << c.path;
        // Asked for unencoded bodies.
        ASSERT_FALSE(server.requests.isEmpty());
        EXPECT_TRUE(server.requests.last().contains("\r\nAccept-Encoding: identity"))
            << server.requests.last().toStdString();
    }
    const QString target = appDir() + "page.htm";
    EXPECT_EQ(run(server.url("/gzip"), target, 0), text);
    QFile::remove(target);
    EXPECT_EQ(run(server.url("/brotli"), target, 0), QByteArray("\r\n"));
    // The limit counts the decoded bytes.
    setSizeLimit(1);
    QFile::remove(target);
    EXPECT_EQ(run(server.url("/packed"), target, 0), QByteArray("\r\n"));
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
    test::ChildProcess p;
    start(p, QString(), QString(), 0);
    EXPECT_TRUE(finish(p));
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(pageFile()));
    EXPECT_TRUE(QDir(appDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(Downloader, KeepsItsFilesInTheDataFolderTheProgramNames) {
    // An installed program whose own folder is not writable keeps its files elsewhere.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString dataDir = data.path() + u'/';
    test::ChildProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_DATA_DIR"), dataDir);
    p->setProcessEnvironment(env);
    start(p, server.url("/hang"), dataDir + "ramdl.tmp", 20);
    ASSERT_TRUE(seen(QStringLiteral("/hang"), p));
    const QString lock = dataDir + "Quillon_DLPrg.lock";
    EXPECT_EQ(runLockHolder(lock, QStringLiteral("Quillon_DLPrg")), p->processId());
    EXPECT_EQ(runLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")), 0);
    EXPECT_TRUE(terminateRunLockHolder(lock, QStringLiteral("Quillon_DLPrg")));
    EXPECT_TRUE(finish(p));

    test::ChildProcess again;
    again->setProcessEnvironment(env);
    start(again, server.url("/small"), dataDir + "ramdl.tmp", 1023);
    EXPECT_TRUE(finish(again));
    EXPECT_EQ(read(dataDir + "ramdl.tmp"), QByteArray("\"0123456789\"\r\n"));
    EXPECT_FALSE(QFile::exists(pageFile()));
}

TEST_F(Downloader, HoldsItsLockWhileRunningAndEndsOnTerm) {
    const QString target = appDir() + "term.htm";
    test::ChildProcess p;
    start(p, server.url("/hang"), target, 0);
    // Running: the lock names it (it takes the lock at once; the server sees the request).
    ASSERT_TRUE(seen(QStringLiteral("/hang"), p));
    EXPECT_EQ(runLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")), p->processId());
    EXPECT_EQ(runLockHolder(lockFile(), QStringLiteral("something-else")), 0);
    EXPECT_TRUE(terminateRunLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")));
    EXPECT_TRUE(finish(p));
    // Ended by the signal, not by its own time-out (which would leave the "could not fetch" file).
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(runLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")), 0);
    EXPECT_FALSE(terminateRunLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")));
}

TEST_F(Downloader, ASecondStartWhileOneRunsRefuses) {
    const QString first = appDir() + "first.htm";
    test::ChildProcess running;
    start(running, server.url("/slow"), first, 0);
    ASSERT_TRUE(seen(QStringLiteral("/slow"), running));
    ASSERT_EQ(runLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")), running->processId());

    // The second one fetches nothing and says so where a result is awaited; a result that is
    // there already stays.
    const QString second = appDir() + "second.htm";
    const QString kept = appDir() + "kept.htm";
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const struct {
        QString target;
        qint64 mode;
        QString file;
        QByteArray result;
    } cases[] = {
        {second, 0, second, "\r\n"},
        {pageFile(), 1023, pageFile(), "\"\"\r\n"},
        {kept, 0, kept, "kept"},
    };
    for (const auto& c : cases) {
        test::ChildProcess refused;
        start(refused, server.url("/small"), c.target, c.mode);
        EXPECT_TRUE(finish(refused, 20000));
        EXPECT_NE(refused->exitCode(), 0);
        EXPECT_EQ(read(c.file), c.result) << c.file.toStdString();
    }
    EXPECT_FALSE(server.paths.contains(QStringLiteral("/small")));
    EXPECT_TRUE(running.running());

    // The one the main program finds by the lock is the only one: ending it ends them all.
    EXPECT_TRUE(terminateRunLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")));
    EXPECT_TRUE(finish(running));
    EXPECT_EQ(runLockHolder(lockFile(), QStringLiteral("Quillon_DLPrg")), 0);
    // Afterwards a start runs again.
    QFile::remove(second);
    EXPECT_EQ(run(server.url("/small"), second, 0), QByteArray("0123456789"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
