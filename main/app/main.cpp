#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "main/core/settings_table.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace quillon;
    const AppPaths paths = AppPaths::forAppDir(QCoreApplication::applicationDirPath());
    QDir::setCurrent(paths.appDir);
    const SettingsLineTable table = SettingsLineTable::load(paths.settingsPath());
    const Settings settings =
        loadSettings(table, {paths.systemRoot, paths.tempDir, paths.desktopDir});
    Q_UNUSED(settings);
    return 0;
}
