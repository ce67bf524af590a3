// gtest main for the engine tests: the engines are widgets, so a QApplication must exist, set
// up the way the program sets it up.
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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
