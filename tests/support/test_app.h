#pragma once
#include "main/app/app.h"
#include "tests/support/engine_doubles.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace quillon::test {

// An App on doubles in an empty temporary application directory, for the offscreen `ui`
// tests (a QApplication must exist). The settings file is written before App reads it; no
// mailbox is published unless asked, and quitting is only counted.
class TestApp {
public:
    struct Options {
        QByteArray settingsIni;      // contents of "Quillon.ini" (none written when empty)
        QStringList arguments;       // the arguments after the program name
        bool withEngines = true;     // engine doubles from a FakeEngineFactory
        bool publishMailbox = false; // listen for hand-offs and write "Mehwnd.tmp"
        bool start = true;           // run App::start() at once
    };

    TestApp() : TestApp(Options{}) {}
    explicit TestApp(const Options& options);
    ~TestApp();

    App& app() { return *app_; }
    App* operator->() { return app_.get(); }
    // Runs the rest of start-up (when Options::start was false).
    void start() { app_->start(); }

    TempAppDir dir{false};
    FakeServices fakes;
    FakeEngineFactory engineFactory;
    int quitCount = 0;

private:
    std::unique_ptr<App> app_;
};

} // namespace quillon::test
