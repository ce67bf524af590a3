// prg/Binary/Binary: a quick look inside a file (its first bytes as characters, samples from
// further in as hexadecimal).
#include "common/args.h"
#include "platform/companion_window.h"
#include "platform/dialogs.h"
#include "tools/binary/binary_window.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quillon::startCompanionProgram(app);
    using namespace quillon;
    const QString path = companionArgument(app.arguments().mid(1));
    if (path.isEmpty())
        return 0;
    const std::unique_ptr<Dialogs> dialogs = makeDialogsFromEnvironment();
    binary::BinaryWindow window(*dialogs);
    window.open(path);
    if (windowDumpRequested()) {
        dumpWindowTexts(&window);
        if (quitAfterWindowDump())
            QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
