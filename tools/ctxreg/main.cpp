// IEOpen/Ctxreg: adds Quillon's entries to the browsers' context menus and removes them.
#include "common/paths.h"
#include "platform/companion_window.h"
#include "platform/desktop_shell.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "tools/ctxreg/browser_setup.h"
#include "tools/ctxreg/ctxreg_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {

// The main program's data folder, as it decides it: its application directory while that is
// writable, else the user's own.
QString dataFolderFor(const QString& appDir) {
    if (::access(QFile::encodeName(appDir).constData(), W_OK) == 0)
        return appDir;
    const QString own =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/Quillon/");
    QDir().mkpath(own);
    return own;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quillon::startCompanionProgram(app);
    using namespace quillon;
    const std::unique_ptr<Dialogs> dialogs = makeDialogsFromEnvironment();
    RegistryStore store(RegistryStore::defaultPath());
    const QString folder = QCoreApplication::applicationDirPath();
    // The registrar lies in the application directory's "IEOpen".
    const QString appDir = paths::withTrailingSlash(QDir::cleanPath(folder + QStringLiteral("/..")));
    ctxreg::BrowserSetup desktop = ctxreg::BrowserSetup::forDesktop(
        appDir + QStringLiteral("quillon"), dataFolderFor(appDir),
        paths::withTrailingSlash(folder) + QStringLiteral("webextension"));
    DesktopShell shell;
    desktop.openPage = [&shell](const QString& page) { return shell.open(page); };
    ctxreg::CtxregWindow window(store, *dialogs, folder, nullptr, &desktop);
    window.show();
    if (windowDumpRequested()) {
        dumpWindowTexts(&window);
        if (quitAfterWindowDump())
            QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
