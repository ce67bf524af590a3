// The RealtimeKit broker of the priority setting, against a stand-in for the system's
// RealtimeKit on a private message bus that this test starts (as the system bus) and ends.
#include "platform/priority.h"
#include "tests/support/child_process.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using namespace quillon;
using namespace quillon::test;

namespace {

QString g_address;

// Answers as RealtimeKit does; lives in a thread of its own so that the broker's blocking
// calls from the test's thread are served meanwhile.
class StandIn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.RealtimeKit1")
    Q_PROPERTY(int MinNiceLevel READ minNiceLevel)
public:
    int minNiceLevel() const { return -15; }
    bool refuse = false;
    QMutex lock;
    QList<QPair<qulonglong, int>> calls;

public slots:
    void MakeThreadHighPriority(qulonglong thread, int priority) {
        QMutexLocker l(&lock);
        calls.append({thread, priority});
        if (refuse)
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                           QStringLiteral("not permitted"));
    }
};

class RealtimeKitBroker : public ::testing::Test {
protected:
    void SetUp() override {
        if (g_address.isEmpty())
            GTEST_SKIP() << "needs dbus-daemon";
        thread.start();
        standIn.moveToThread(&thread);
        QDBusConnection c = QDBusConnection::connectToBus(g_address, QStringLiteral("standin"));
        ASSERT_TRUE(c.isConnected());
        ASSERT_TRUE(c.registerObject(QStringLiteral("/org/freedesktop/RealtimeKit1"), &standIn,
                                     QDBusConnection::ExportAllSlots |
                                         QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(c.registerService(QStringLiteral("org.freedesktop.RealtimeKit1")));
    }
    void TearDown() override {
        QDBusConnection c(QStringLiteral("standin"));
        c.unregisterService(QStringLiteral("org.freedesktop.RealtimeKit1"));
        c.unregisterObject(QStringLiteral("/org/freedesktop/RealtimeKit1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("standin"));
        thread.quit();
        thread.wait();
    }
    QThread thread;
    StandIn standIn;
};

} // namespace

TEST_F(RealtimeKitBroker, ReadsTheLowestNiceAndAsksForEachThread) {
    const auto broker = makeRealtimeKitBroker();
    EXPECT_EQ(broker->lowestNice(), std::optional<int>(-15));
    EXPECT_TRUE(broker->setThreadNice(4242, -5));
    standIn.refuse = true;
    EXPECT_FALSE(broker->setThreadNice(4243, 0));
    QMutexLocker l(&standIn.lock);
    EXPECT_EQ(standIn.calls, (QList<QPair<qulonglong, int>>{{4242, -5}, {4243, 0}}));
}

TEST(RealtimeKitAbsent, NothingAnswersAtOnce) {
    if (g_address.isEmpty())
        GTEST_SKIP() << "needs dbus-daemon";
    const auto broker = makeRealtimeKitBroker();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(broker->lowestNice(), std::nullopt);
    EXPECT_FALSE(broker->setThreadNice(1, -5));
    EXPECT_LT(t.elapsed(), 5000);
}

int main(int argc, char** argv) {
    // The private bus stands in for the system bus: its address is set before Qt first
    // connects to the system bus.
    ChildProcess* bus = nullptr;
    QTemporaryDir dir;
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    QCoreApplication app(argc, argv);
    if (!daemon.isEmpty()) {
        bus = new ChildProcess;
        bus->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1"),
                            QStringLiteral("--address=unix:path=") + dir.filePath("bus")});
        if (bus->process().waitForReadyRead(10000))
            g_address = QString::fromUtf8(bus->process().readLine()).trimmed();
        if (!g_address.isEmpty())
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", g_address.toUtf8());
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    delete bus;
    return rc;
}

#include "realtimekit_test.moc"
