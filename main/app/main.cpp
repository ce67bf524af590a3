#include "main/app/app.h"
#include "main/core/app_paths.h"
#include "main/core/single_instance.h"
#include "main/core/startup.h"
#include "main/playback/engines.h"
#include "platform/joystick_linux.h"
#include "platform/priority.h"
#include "platform/wave_out.h"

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
        args << QString::fromLocal8Bit(argv[i]);

    // A running instance takes the argument and this start ends at once, without ever
    // opening a window.
    if (handOffToRunningInstance(paths.mailboxPath(), startupArgument(args, launchDir), 500,
                                 mailboxSocketPath(paths.dataDir)) == HandOff::Delivered)
        return 0;

    prepareBrowserEnvironment();
    QApplication qapp(argc, argv);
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
    config.testLogPath = qEnvironmentVariable("QUILLON_TEST_LOG");
    App app(std::move(config));
    app.start();
    return qapp.exec();
}
