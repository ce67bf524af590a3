// IEOpen/Ctxreg: adds Quillon's three entries to the browser's context menu and removes them.
#include "platform/companion_window.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "tools/ctxreg/ctxreg_window.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    using namespace quillon;
    const std::unique_ptr<Dialogs> dialogs = makeDialogsFromEnvironment();
    RegistryStore store(RegistryStore::defaultPath());
    ctxreg::CtxregWindow window(store, *dialogs, QCoreApplication::applicationDirPath());
    window.show();
    if (windowDumpRequested()) {
        dumpWindowTexts(&window);
        if (quitAfterWindowDump())
            QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
