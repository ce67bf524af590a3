// prg/CRC/Checkwell: the CRC-16 or CRC-32 of one file, with progress, in a small window.
#include "common/args.h"
#include "common/file_names.h"
#include "platform/companion_window.h"
#include "platform/dialogs.h"
#include "tools/checkwell/checkwell_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quillon::startCompanionProgram(app);
    using namespace quillon;
    // The path keeps its bytes (a name that is not UTF-8 included); Qt's own options are
    // gone from argv by now.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << file_names::argumentText(QByteArray(argv[i]));
    const std::optional<checkwell::Request> request =
        checkwell::parseArgument(companionArgument(args));
    if (!request)
        return 0;
    const std::unique_ptr<Dialogs> dialogs = makeDialogsFromEnvironment();
    checkwell::CheckwellWindow window(*dialogs);
    if (quitAfterWindowDump())
        QObject::connect(&window, &checkwell::CheckwellWindow::done, &app, &QApplication::quit,
                         Qt::QueuedConnection);
    window.start(*request);
    return app.exec();
}
