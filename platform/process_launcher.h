#pragma once
#include "platform/processes.h"

namespace quillon {

// Programs started with an argument vector (never through a shell). Window thread only.
class QtProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDir = {}) override;
    int runAndWait(const QString& program, const QStringList& arguments, bool processEvents,
                   const QString& workingDir = {}) override;
    // Through GIO (launchDesktopEntry below); a failure is written to the log.
    bool launchDesktopEntry(const QString& desktopFile, const QStringList& items) override;
};

// Starts the application a desktop entry (a ".desktop" launcher of Type=Application) describes,
// by the Desktop Entry rules, through GIO: the whole Exec line with its quoting, the field
// codes (%f %F given the items as paths, %u %U as addresses, %i %c %k), Path= and Terminal=true.
// Each item is a local path (handed over as a file:// address) or an address with a scheme.
// False, with the reason in *error when given, when the entry is not a launcher or the program
// could not be started.
bool launchDesktopEntry(const QString& desktopFile, const QStringList& items,
                        QString* error = nullptr);

} // namespace quillon
