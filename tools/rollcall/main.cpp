// prg/Rollcall/Rollcall: lists the files of a folder with their sizes and saves the list as
// text, an HTML page, an ".m3u" list or bare names.
#include "common/args.h"
#include "common/file_names.h"
#include "platform/companion_window.h"
#include "platform/dialogs.h"
#include "tools/rollcall/rollcall_window.h"
#include "tools/rollcall/save_chooser.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quillon::startCompanionProgram(app);
    using namespace quillon;
    // The folder keeps its bytes (a name that is not UTF-8 included); Qt's own options are
    // gone from argv by now.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << file_names::argumentText(QByteArray(argv[i]));
    const QString folder = companionArgument(args);
    if (folder.isEmpty())
        return 0;
    const std::unique_ptr<Dialogs> dialogs = makeDialogsFromEnvironment();
    const std::unique_ptr<rollcall::SaveChooser> chooser =
        rollcall::makeSaveChooserFromEnvironment();
    rollcall::RollcallWindow window(*dialogs, *chooser);
    QObject::connect(&window, &rollcall::RollcallWindow::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    window.open(folder);
    if (!window.listed())
        return 1;
    if (windowDumpRequested()) {
        dumpWindowTexts(&window);
        // Tests may ask for a save straight away (the answer comes from the environment).
        if (!qEnvironmentVariableIsEmpty("QUILLON_SAVE_ANSWER"))
            window.save();
        if (quitAfterWindowDump())
            QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
