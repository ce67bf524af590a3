// Two starts of the real program at the same moment, many times over: each time exactly one
// of them runs and the other hands its argument over and ends. The mailbox belongs to the
// start that holds the instance lock; nobody else replaces or removes its socket.
#include "main/core/single_instance.h"
#include "tests/support/temp_app_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quillon;
using namespace quillon::test;

namespace {

// One start of the program, ended (politely, then for good) however the test ends.
class Start {
public:
    Start(const TempAppDir& dir, const QString& runtimeDir, const QString& log) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QUILLON_TEST_LOG"), log);
        e.insert(QStringLiteral("QUILLON_DIALOG_LOG"), dir.file(QStringLiteral("dialogs.log")));
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        p_.setProcessEnvironment(e);
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        log_ = log;
        exe_ = dir.file(QStringLiteral("quillon"));
    }
    ~Start() { end(); }
    void start(const QString& arg) { p_.start(exe_, {arg}); }
    void end() {
        if (p_.state() == QProcess::NotRunning)
            return;
        p_.terminate();
        if (!p_.waitForFinished(20000)) {
            p_.kill();
            p_.waitForFinished(5000);
        }
    }
    bool running() const { return p_.state() != QProcess::NotRunning; }
    bool finished(int ms) { return p_.state() == QProcess::NotRunning || p_.waitForFinished(ms); }
    int exitCode() const { return p_.exitCode(); }
    bool logged(const QString& line) const {
        QFile f(log_);
        return f.open(QIODevice::ReadOnly) &&
               QString::fromUtf8(f.readAll()).split(u'\n').contains(line);
    }

private:
    QProcess p_;
    QString log_;
    QString exe_;
};

constexpr int kPairs = 20;
constexpr int kStepMs = 50;
constexpr int kMaxSteps = 90000 / kStepMs; // a start on a loaded machine may take long

TEST(InstanceRaceE2E, TwoStartsAtOnceEndWithExactlyOneInstance) {
    TempAppDir dir;
    ASSERT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("quillon"))));
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    int instances = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        SCOPED_TRACE(pair);
        const QString logA = dir.file(QStringLiteral("a%1.log").arg(pair));
        const QString logB = dir.file(QStringLiteral("b%1.log").arg(pair));
        Start a(dir, runtime.path(), logA);
        Start b(dir, runtime.path(), logB);
        a.start(QStringLiteral("/nowhere/a%1.avi").arg(pair));
        b.start(QStringLiteral("/nowhere/b%1.avi").arg(pair));

        // Wait until one of them has ended and the other is up.
        bool settled = false;
        for (int step = 0; step < kMaxSteps && !settled; ++step) {
            const bool aUp = a.running() && a.logged(QStringLiteral("ready"));
            const bool bUp = b.running() && b.logged(QStringLiteral("ready"));
            settled = (aUp && !b.running()) || (bUp && !a.running());
            if (!a.running() && !b.running())
                break;
            if (!settled) {
                // Each process notices its own end only while it is waited for.
                a.finished(kStepMs / 2);
                b.finished(kStepMs / 2);
            }
        }
        ASSERT_TRUE(settled) << "a running: " << a.running() << ", b running: " << b.running();
        Start& survivor = a.running() ? a : b;
        Start& other = a.running() ? b : a;
        EXPECT_EQ(other.exitCode(), 0);
        // The one that ended handed its argument to the one that runs.
        const QString otherArg = QStringLiteral("/nowhere/%1%2.avi")
                                     .arg(&other == &a ? QStringLiteral("a") : QStringLiteral("b"))
                                     .arg(pair);
        bool handedOver = false;
        for (int step = 0; step < kMaxSteps && !handedOver; ++step) {
            handedOver = survivor.logged(QStringLiteral("handoff\t") + otherArg);
            if (!handedOver)
                survivor.finished(kStepMs);
        }
        EXPECT_TRUE(handedOver);
        EXPECT_TRUE(survivor.running());
        instances += survivor.running() ? 1 : 0;
        survivor.end();
        EXPECT_EQ(survivor.exitCode(), 0);
    }
    EXPECT_EQ(instances, kPairs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
