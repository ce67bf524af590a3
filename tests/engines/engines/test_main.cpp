// gtest main for the engine tests: the engines are widgets, so a QApplication must exist, set
// up the way the program sets it up.
#include "engines/web_module.h"
#include "main/playback/engines.h"

#include <QApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    // The X11 run of the media tests needs a display; without one it is skipped, not failed.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("no X display: skipped");
        return 77;
    }
    // A test that needs files the setup script installs is skipped where they are missing.
    if (const QString need = qEnvironmentVariable("QUILLON_TEST_NEEDS_FILE");
        !need.isEmpty() && !QFileInfo(need).isFile()) {
        std::printf("%s is missing: skipped\n", qPrintable(need));
        return 77;
    }
    quillon::prepareBrowserEnvironment();
    QApplication app(argc, argv);
#ifdef QUILLON_APP_WEB_MODULE
    // The web module the build put into the application folder (another one, or none, for
    // the runs that check what happens without it).
    const QString module = qEnvironmentVariable("QUILLON_TEST_WEB_MODULE");
    quillon::engines::setWebModulePath(module.isEmpty() ? QStringLiteral(QUILLON_APP_WEB_MODULE)
                                                        : module);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
