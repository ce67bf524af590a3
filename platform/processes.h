#pragma once
#include <QString>
#include <QStringList>

namespace quillon {

// Starting other programs. Always with an argument vector, never through a shell: the
// program's path, then one argument holding exactly the text that follows the program name
// (for example a quoted path).
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program and returns at once; false when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDir = {}) = 0;
    // Starts the program and waits for it to end. With processEvents the wait lets pending
    // window events run (in 10 ms steps); otherwise it blocks. Returns the exit code, or -1 when
    // the program could not be started or crashed.
    virtual int runAndWait(const QString& program, const QStringList& arguments,
                           bool processEvents, const QString& workingDir = {}) = 0;
    // Starts the application a desktop entry (a ".desktop" launcher) describes, with the items
    // (paths or addresses) by its own Exec rules; returns at once, false when it could not be
    // started.
    virtual bool launchDesktopEntry(const QString& desktopFile, const QStringList& items) {
        (void)desktopFile;
        (void)items;
        return false;
    }
};

} // namespace quillon
