#include "tests/support/test_app.h"

namespace quillon::test {

TestApp::TestApp(const Options& options) {
    if (!options.settingsIni.isEmpty())
        dir.writeFile(QStringLiteral("Quillon.ini"), options.settingsIni);
    AppConfig config;
    config.appDir = dir.path();
    config.arguments = options.arguments;
    config.launchDir = dir.path();
    config.services = fakes.services();
    config.engineFactory = options.withEngines ? &engineFactory : nullptr;
    config.publishMailbox = options.publishMailbox;
    config.quit = [this] { ++quitCount; };
    app_ = std::make_unique<App>(std::move(config));
    if (options.start)
        app_->start();
}

TestApp::~TestApp() = default;

} // namespace quillon::test
