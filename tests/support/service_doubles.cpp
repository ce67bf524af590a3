#include "tests/support/service_doubles.h"

#include <QCoreApplication>

namespace quillon::test {

MsgAnswer FakeDialogs::message(const QString& text, const QString& title, MsgButtons buttons,
                               MsgIcon icon, QWidget*) {
    shown.push_back({QStringLiteral("message"), title, text, buttons, icon});
    if (!answers.empty()) {
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Retry;
    default:
        return MsgAnswer::Ok;
    }
}

QString FakeDialogs::input(const QString& prompt, const QString& title, const QString& initial,
                          QWidget*) {
    shown.push_back({QStringLiteral("input"), title, prompt});
    inputDefaults << initial;
    if (inputs.empty())
        return {};
    const QString s = inputs.front();
    inputs.pop_front();
    return s;
}

static QString takePath(std::deque<QString>& paths) {
    if (paths.empty())
        return {};
    const QString s = paths.front();
    paths.pop_front();
    return s;
}

QString FakeDialogs::openFile(const FileDialogRequest& r) {
    shown.push_back({QStringLiteral("open"), r.title, r.fileName});
    fileRequests.push_back(r);
    return takePath(paths);
}

QString FakeDialogs::saveFile(const FileDialogRequest& r) {
    shown.push_back({QStringLiteral("save"), r.title, r.fileName});
    fileRequests.push_back(r);
    return takePath(paths);
}

QString FakeDialogs::pickFolder(const QString& initialFolder, QWidget*, const QString& title) {
    shown.push_back({QStringLiteral("folder"), title, initialFolder});
    return takePath(paths);
}

QStringList FakeDialogs::messageTexts() const {
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message"))
            out << s.text;
    return out;
}

void FakeClock::processEvents() {
    QCoreApplication::processEvents();
}

void FakeClock::waitWithEvents(int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        now += 10;
        QCoreApplication::processEvents();
    }
}

bool FakeProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                        const QString&) {
    calls.push_back({program, arguments, false});
    return startResult;
}

bool FakeProcessLauncher::launchDesktopEntry(const QString& desktopFile,
                                             const QStringList& items) {
    calls.push_back({desktopFile, items, false, true});
    return startResult;
}

int FakeProcessLauncher::runAndWait(const QString& program, const QStringList& arguments, bool,
                                    const QString&) {
    calls.push_back({program, arguments, true});
    if (onRun)
        return onRun(program, arguments);
    return startResult ? exitCode : -1;
}

} // namespace quillon::test
