// "プロパティ" over a real session bus: a private dbus-daemon started by the test, and a file
// manager of the test's own that owns org.freedesktop.FileManager1 on it.
#include "platform/desktop_file_shell.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// Stands in for a file manager: records the items it was asked to show.
class FileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    void ShowItemProperties(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

// The bus address, once the private daemon runs; empty when it could not start.
QString g_address;

// Lets events run until done() holds, for at most 10 s (a bound, not a measurement).
void spin(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

TEST(FileManagerBus, PropertiesGoToTheFileManagerOnTheBus) {
    if (g_address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    FileManager fm;
    int fallbacks = 0;
    {
        QDBusConnection manager = QDBusConnection::connectToBus(g_address, QStringLiteral("fm"));
        ASSERT_TRUE(manager.isConnected());
        ASSERT_TRUE(manager.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fm,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(manager.registerService(QStringLiteral("org.freedesktop.FileManager1")));

        FakeDialogs dialogs;
        DesktopFileShell shell(dialogs);
        shell.showProperties(QStringLiteral("/srv/映像 1.avi"), [&] { ++fallbacks; });
        spin([&] { return !fm.shown.isEmpty(); });
        EXPECT_EQ(fm.shown, QStringList{QStringLiteral("file:///srv/%E6%98%A0%E5%83%8F%201.avi")});
        // Let the reply arrive: an answered request shows no fallback.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(fallbacks, 0);

        // Gone from the bus: the plain message is the answer.
        manager.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        spin([&] {
            return !QDBusConnection::sessionBus()
                        .interface()
                        ->isServiceRegistered(QStringLiteral("org.freedesktop.FileManager1"))
                        .value();
        });
        shell.showProperties(QStringLiteral("/srv/x.avi"), [&] { ++fallbacks; });
        spin([&] { return fallbacks > 0; });
        EXPECT_EQ(fallbacks, 1);
        EXPECT_EQ(fm.shown.size(), 1);
    }
    // Only once no connection object is left.
    QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
}

} // namespace
} // namespace quillon::test

int main(int argc, char** argv) {
    // The session bus is the test's own, set before anything connects to one. It knows no
    // activatable services, so no installed file manager is started by the test.
    QTemporaryDir configDir;
    const QString config = configDir.filePath(QStringLiteral("bus.conf"));
    {
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                    "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=" +
                    QFile::encodeName(configDir.path()) +
                    "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                    "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    }
    QProcess daemon;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (!program.isEmpty() && configDir.isValid()) {
        daemon.start(program, {QStringLiteral("--config-file=") + config,
                               QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000))
            quillon::test::g_address = QString::fromUtf8(daemon.readLine()).trimmed();
        if (!quillon::test::g_address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", quillon::test::g_address.toUtf8());
    }
    int rc = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (daemon.state() != QProcess::NotRunning) {
        daemon.terminate();
        if (!daemon.waitForFinished(5000)) {
            daemon.kill();
            daemon.waitForFinished(2000);
        }
    }
    return rc;
}

#include "file_manager_bus_test.moc"
