#include "main/app/app.h"
#include "common/file_names.h"
#include "main/core/app_paths.h"
#include "main/core/single_instance.h"
#include "main/core/startup.h"
#include "main/playback/engines.h"
#include "platform/joystick_linux.h"
#include "platform/priority.h"
#include "platform/qt_translations.h"
#include "platform/wave_out.h"

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The program's own folder, known before any Qt application object exists.
QString programFolder(const char* argv0) {
    QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (exe.isEmpty())
        exe = QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath();
    return QFileInfo(exe).absolutePath();
}

} // namespace

int main(int argc, char** argv) {
    using namespace quillon;
    // High while starting; the configured priority is set at the end of start-up.
    setProcessPriority(ProcessPriority::High);

    const QString launchDir = QDir::currentPath();
    const AppPaths paths = AppPaths::forAppDir(programFolder(argv[0]));
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << file_names::argumentText(QByteArray(argv[i])); // names that are not UTF-8 too

    // A running instance takes the argument and this start ends at once, without ever
    // opening a window.
    // Of two starts at the same moment exactly one runs: the one holding the instance lock,
    // kept until this function returns.
    InstanceClaim claim = claimInstance(paths.mailboxPath(), mailboxSocketPath(paths.dataDir),
                                        startupArgument(args, launchDir));
    if (claim.role == StartRole::HandedOff)
        return 0;
    if (claim.role == StartRole::Undecided) {
        std::fprintf(stderr, "quillon: another start of this program holds the mailbox but "
                             "does not answer; ending\n");
        return 1;
    }

    prepareBrowserEnvironment();
    QApplication qapp(argc, argv);
    installQtTranslations(qapp);
    const std::unique_ptr<EngineFactory> engines = makeRealEngineFactory();
    AppConfig config;
    config.engineFactory = engines.get();
    const std::unique_ptr<WaveOut> waveOut = makeAlsaWaveOut();
    const std::unique_ptr<Joystick> joystick = makeLinuxJoystick();
    config.waveOut = waveOut.get();
    config.joystick = joystick.get();
    config.appDir = paths.appDir;
    config.arguments = args;
    config.launchDir = launchDir;
    config.handleTerminationSignals = true;
    config.desktopServices = true;
    config.testLogPath = qEnvironmentVariable("QUILLON_TEST_LOG");
    App app(std::move(config));
    app.start();
    return qapp.exec();
}
