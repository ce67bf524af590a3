#include "cli/verbs.h"

#include "common/wildcard.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "main/core/settings_table.h"

#include <QDir>

namespace quillon::cli {
namespace {

int settingsVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != QLatin1String("--write"))) {
        err << "usage: quillon-tool settings APPDIR [--write]\n";
        return 2;
    }
    if (!QDir(args[0]).exists()) {
        err << "quillon-tool: no such folder: " << args[0] << '\n';
        return 1;
    }
    const AppPaths paths = AppPaths::forAppDir(args[0]);
    // Only looks: a missing settings file is not created.
    textfile::ReadStatus status = textfile::ReadStatus::Ok;
    const SettingsLineTable table = SettingsLineTable::load(paths.settingsPath(), false, &status);
    if (status != textfile::ReadStatus::Ok && status != textfile::ReadStatus::Missing) {
        err << "quillon-tool: cannot read " << paths.settingsPath() << ": "
            << (status == textfile::ReadStatus::NotRegular ? "not a regular file"
                : status == textfile::ReadStatus::TooLarge
                    ? "larger than " + QString::number(textfile::kMaxReadBytes >> 20) + " MiB"
                    : "unreadable")
            << '\n';
        return 1;
    }
    const Settings s = loadSettings(table, {paths.systemRoot, paths.tempDir, paths.desktopDir});
    if (args.size() == 2) {
        if (!writeControlAndJoystick(paths.settingsPath(), s)) {
            err << "quillon-tool: cannot write " << paths.settingsPath() << '\n';
            return 1;
        }
        return 0;
    }
    for (const QString& line : describeSettings(s))
        out << line << '\n';
    return 0;
}

int likeVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) {
        err << "usage: quillon-tool like TEXT PATTERN\n";
        return 2;
    }
    out << (wildcardMatch(args[0], args[1]) ? 1 : 0) << '\n';
    return 0;
}

const VerbRegistration settingsReg("settings", "APPDIR [--write]", settingsVerb);
const VerbRegistration likeReg("like", "TEXT PATTERN", likeVerb);

} // namespace
} // namespace quillon::cli
