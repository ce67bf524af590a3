#pragma once
// Running the installed programs and the install scripts from the install tests.
#include "tests/support/child_process.h"
#include "tests/support/temp_app_dir.h"

#include <QByteArray>
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace quillon::test {

struct Finished {
    int exitCode = -1; // -1: did not start, crashed or ran out of time
    QByteArray out, err;
};

// Runs a program to its end (killed with its group after timeoutMs).
inline Finished runProgram(const QString& program, const QStringList& args,
                           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                           const QString& workDir = {}, int timeoutMs = 120000) {
    ChildProcess child;
    child->setProcessEnvironment(env);
    if (!workDir.isEmpty())
        child->setWorkingDirectory(workDir);
    child.start(program, args);
    Finished f;
    if (!child->waitForFinished(timeoutMs)) {
        child.end();
        return f;
    }
    f.out = child->readAllStandardOutput();
    f.err = child->readAllStandardError();
    if (child->exitStatus() == QProcess::NormalExit)
        f.exitCode = child->exitCode();
    return f;
}

inline QString buildDir() {
    return QDir::cleanPath(builtAppDir() + QStringLiteral("/.."));
}

inline QString sourceDir() {
    return QStringLiteral(QUILLON_TEST_SOURCE_DIR);
}

} // namespace quillon::test
