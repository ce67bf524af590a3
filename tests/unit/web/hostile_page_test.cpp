// Pages and servers that try to exhaust the program: a page of 100 MB, an attribute value of
// 10 MB, a value made of parent steps, and a head fetch from a server that never stops
// sending. The figures (time, peak memory) are printed for the record; the tests assert only
// on what comes out.
#include "main/web/link_harvest.h"
#include "tests/support/gtest_qt.h"
#include "tools/downloader/fetch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstdio>

using namespace quillon;

namespace {

const CategoryPatterns kAll = {QStringLiteral("*"), {}, {}, {}, {}};

// The process's peak resident size in kB (VmHWM), 0 when it cannot be read.
long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void report(const char* what, const QElapsedTimer& t) {
    std::printf("[figures] %s: %lld ms, peak resident %ld MB\n", what,
                static_cast<long long>(t.elapsed()), peakKb() / 1024);
}

QStringList harvest(const QString& page, const CategoryPatterns& patterns = kAll) {
    HarvestRules rules;
    rules.pageAddress = QStringLiteral("http://h/d/page.html");
    return harvestText(joinPageLines(page), QStringLiteral("http://h/d/"), patterns, rules);
}

} // namespace

TEST(HostilePage, HundredMegabytePageKeepsItsLinksInOrder) {
    // 100 MB of markup without links between three links: start, middle and end.
    const QString filler = QStringLiteral("<p class=\"x\">some text, no address here</p>\r\n");
    const qsizetype total = 100 * 1000 * 1000;
    QString page;
    page.reserve(total + 200);
    page += QStringLiteral("<a href=\"first.jpg\">");
    while (page.size() < total / 2)
        page += filler;
    page += QStringLiteral("<img src=\"middle.png\"> http://other.example/bare.gif\"");
    while (page.size() < total)
        page += filler;
    page += QStringLiteral("<a href=\"last.jpg\">");
    QElapsedTimer t;
    t.start();
    const QStringList links = harvest(page);
    report("100 MB page", t);
    EXPECT_EQ(links, (QStringList{QStringLiteral("http://h/d/first.jpg"),
                                  QStringLiteral("http://h/d/last.jpg"),
                                  QStringLiteral("http://h/d/middle.png"),
                                  QStringLiteral("http://other.example/bare.gif")}));
}

TEST(HostilePage, TenMegabyteAttributeValue) {
    const QString name(10 * 1000 * 1000, u'a');
    const QString page = QStringLiteral("<a href=\"") + name + QStringLiteral(".jpg\">x</a>") +
                         QStringLiteral("<a href=\"after.jpg\">y</a>");
    QElapsedTimer t;
    t.start();
    const QStringList links = harvest(page);
    report("10 MB attribute value", t);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].size(), QStringLiteral("http://h/d/").size() + name.size() + 4);
    EXPECT_EQ(links[1], QStringLiteral("http://h/d/after.jpg"));
}

TEST(HostilePage, TenMegabyteValueOfParentSteps) {
    // Every "../" climbs one folder; far more steps than folders end at the host.
    QString steps;
    steps.reserve(10 * 1000 * 1000 + 16);
    while (steps.size() < 10 * 1000 * 1000)
        steps += QStringLiteral("../");
    const QString page = QStringLiteral("<a href=\"http://h/d/e/") + steps +
                         QStringLiteral("x.jpg\">x</a><a href=\"after.jpg\">y</a>");
    QElapsedTimer t;
    t.start();
    const QStringList links = harvest(page);
    report("10 MB of parent steps", t);
    // More steps than folders: what comes before them is gone.
    EXPECT_EQ(links, (QStringList{QStringLiteral("x.jpg"), QStringLiteral("http://h/d/after.jpg")}));
}

TEST(HostilePage, ParentStepsResolveOneFolderEach) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/a/b/../x.jpg", "http://h/x.jpg"}, // the first step after "/" climbs two
        {"http://h/a/b/c/../../x.jpg", "http://h/x.jpg"},
        {"http://h/a/b/./../c/../d.png", "http://h/a/d.png"},
        {"http://h/a/..../b", "http://h/a/b"},
        {"http://h/a/b/../", "http://h/"},
        {"http://h/../../../../x.jpg", "x.jpg"},
        {"../x.jpg", "x.jpg"},
        {"a../b", "b"},
        {"x/../", ""},
        {"http://h/no/steps.jpg", "http://h/no/steps.jpg"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(resolveParentSteps(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

namespace {

// A 127.0.0.1 server that answers every request with a reply that never ends: a header
// without a length, then blocks of text for as long as the peer reads (bounded, so a reader
// that never stops cannot keep the test running for ever).
class EndlessServer {
public:
    static constexpr qint64 kBound = 256ll * 1024 * 1024;

    EndlessServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    if (s->property("started").toBool())
                        return;
                    s->setProperty("started", true);
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                             "Connection: close\r\n\r\n");
                    more(s);
                });
                QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s] { more(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1/stream.txt").arg(server_.serverPort());
    }
    bool listening() const { return server_.isListening(); }
    qint64 sent() const { return sent_; }

private:
    void more(QTcpSocket* s) {
        if (s->bytesToWrite() > 256 * 1024 || sent_ >= kBound)
            return;
        const QByteArray block(64 * 1024, 'z');
        sent_ += s->write(block);
    }

    QTcpServer server_;
    qint64 sent_ = 0;
};

} // namespace

TEST(HostileServer, HeadFetchOfAnEndlessStreamStopsAtItsLength) {
    EndlessServer server;
    ASSERT_TRUE(server.listening());
    QNetworkAccessManager net;
    net.setProxy(QNetworkProxy::NoProxy);
    for (const qint64 n : {1ll, 1000ll, 100000ll}) {
        const QByteArray got = downloader::readHead(net, server.address(), n);
        EXPECT_GE(got.size(), n);
        // Reading stops with the block that brings n: far below what the server would send.
        EXPECT_LT(got.size(), n + 1024 * 1024) << n;
        const QByteArray file = downloader::headFileContents(got, n);
        EXPECT_EQ(file, '"' + QByteArray(n, 'z') + "\"\r\n") << n;
    }
    EXPECT_LT(server.sent(), EndlessServer::kBound);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
