#include "platform/process_launcher.h"

#include <QCoreApplication>
#include <QProcess>

namespace quillon {

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                      const QString& workingDir) {
    return QProcess::startDetached(program, arguments, workingDir);
}

int QtProcessLauncher::runAndWait(const QString& program, const QStringList& arguments,
                                  bool processEvents, const QString& workingDir) {
    QProcess p;
    // The child's output goes where ours goes; nothing piles up in buffers nobody reads.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, arguments);
    if (!p.waitForStarted(-1))
        return -1;
    if (processEvents) {
        while (p.state() != QProcess::NotRunning) {
            if (p.waitForFinished(10))
                break;
            QCoreApplication::processEvents();
        }
    } else {
        p.waitForFinished(-1);
    }
    if (p.exitStatus() == QProcess::CrashExit)
        return -1;
    return p.exitCode();
}

} // namespace quillon
