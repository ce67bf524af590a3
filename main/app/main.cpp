#include "main/app/app.h"
#include "common/file_names.h"
#include "main/core/app_paths.h"
#include "main/core/single_instance.h"
#include "main/core/startup.h"
#include "main/playback/engines.h"
#include "platform/joystick_linux.h"
#include "platform/priority.h"
#include "platform/qt_translations.h"
#include "platform/termination_signals.h"
#include "platform/wave_out.h"

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// The program's own folder, known before any Qt application object exists.
QString programFolder(const char* argv0) {
    QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (exe.isEmpty())
        exe = QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath();
    return QFileInfo(exe).absolutePath();
}

// What the command line asks for. The program's arguments are a path, an address, a
// `quillon:` text or "ADDRESS/ all", so only a first argument starting with "-" that names no
// existing file or folder is read as an option; "--" ends the options.
enum class Request { Open, Help, Version, UnknownOption };

Request readOptions(QStringList& args, const QString& launchDir) {
    if (args.isEmpty())
        return Request::Open;
    const QString first = args.first();
    if (first == QLatin1String("--")) {
        args.removeFirst();
        return Request::Open;
    }
    if (!first.startsWith(u'-') || first == QLatin1String("-"))
        return Request::Open;
    const QString named = quillon::startupArgument(args, launchDir);
    if (QFileInfo::exists(QDir(launchDir).absoluteFilePath(named)))
        return Request::Open;
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return Request::Help;
    if (first == QLatin1String("--version"))
        return Request::Version;
    return Request::UnknownOption;
}

void printHelp(const QString& appDir) {
    const QByteArray dir = QFile::encodeName(appDir);
    const bool ownFolder = ::access(dir.constData(), W_OK) == 0;
    const QByteArray data = qEnvironmentVariableIsEmpty("XDG_DATA_HOME")
                                ? QByteArray("~/.local/share")
                                : qgetenv("XDG_DATA_HOME");
    std::printf(
        "Usage: quillon [PATH | ADDRESS | \"ADDRESS/ all\" | quillon:TEXT]\n"
        "       quillon --help | --version\n"
        "\n"
        "Quillon lists what a folder, an archive, an m3u list or a web page holds and shows or\n"
        "plays one item after another.\n"
        "\n"
        "  PATH            a file (listed with its folder and opened) or a folder\n"
        "  ADDRESS         a web address (http://, https://, www.) added to the web list\n"
        "  ADDRESS/ all    the links and pictures of that page, harvested into a list\n"
        "  quillon:TEXT    what the browser scripts hand over (a path or an address)\n"
        "  --              ends the options (for a file whose name starts with \"-\")\n"
        "  -h, --help      this text\n"
        "      --version   the version\n"
        "\n"
        "With no argument the item that was showing at the last exit is opened again. When\n"
        "Quillon already runs, the argument goes to the running program and this start ends.\n"
        "\n"
        "Settings (Quillon.ini, the web list, virtual folders, the resume state) live in the\n"
        "program's folder when it may be written, else in %s/Quillon:\n"
        "  here: %s\n"
        "Browser registrations are kept in ~/.config/Quillon/registry.reg.\n"
        "quillon-tool(1) offers the program's logic on the command line; see quillon(1).\n",
        data.constData(),
        ownFolder ? dir.constData() : (data + "/Quillon").constData());
}

} // namespace

int main(int argc, char** argv) {
    using namespace quillon;
    const QString launchDir = QDir::currentPath();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << file_names::argumentText(QByteArray(argv[i])); // names that are not UTF-8 too
    switch (readOptions(args, launchDir)) {
    case Request::Open:
        break;
    case Request::Help:
        printHelp(programFolder(argv[0]));
        return 0;
    case Request::Version:
        std::printf("quillon %s\n", QUILLON_VERSION);
        return 0;
    case Request::UnknownOption:
        std::fprintf(stderr, "quillon: unknown option '%s' (quillon --help lists them)\n",
                     argv[1]);
        return 2;
    }
    // High while starting; the configured priority is set at the end of start-up.
    setProcessPriority(ProcessPriority::High);

    const AppPaths paths = AppPaths::forAppDir(programFolder(argv[0]));

    // A running instance takes the argument and this start ends at once, without ever
    // opening a window.
    // Of two starts at the same moment exactly one runs: the one holding the instance lock,
    // kept until this function returns.
    InstanceClaim claim = claimInstance(paths.mailboxPath(), mailboxSocketPath(paths.dataDir),
                                        startupArgument(args, launchDir));
    if (claim.role == StartRole::HandedOff)
        return 0;
    if (claim.role == StartRole::Undecided) {
        std::fprintf(stderr, "%s\n", qPrintable(unansweringOwnerMessage(claim.ownerPid)));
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
    // A termination signal handled during start-up (a wait let it through) has closed the
    // windows and run the exit already; the event loop would never be told to end.
    if (terminationHandled())
        return 0;
    return qapp.exec();
}
