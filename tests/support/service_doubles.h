#pragma once
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "platform/processes.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "tests/support/systools_doubles.h"
#include "tests/support/file_shell_double.h"

#include <QSet>
#include <QStringList>

#include <deque>
#include <functional>

namespace quillon::test {

// Records every box; answers message boxes from a queue (else the first button) and input
// boxes from a queue (else "").
class FakeDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "input", "open", "save", "folder"
        QString title;
        QString text;
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
    };
    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;
    std::deque<QString> inputs;
    QStringList inputDefaults; // the default text of every input box shown, in order
    std::deque<QString> paths; // answers of file and folder dialogs
    std::vector<FileDialogRequest> fileRequests; // every open and save request as given

    MsgAnswer message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon,
                      QWidget* owner) override;
    QString input(const QString& prompt, const QString& title, const QString& initial,
                  QWidget* owner) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    QString pickFolder(const QString& initialFolder, QWidget* owner, const QString& title) override;

    QStringList messageTexts() const;
};

// Time moves only when a wait or advance() moves it; waits run pending events once per 10 ms
// step so re-entrant handlers still get their turn.
class FakeClock : public Clock {
public:
    qint64 now = 0;
    qint64 tickCount() const override { return now; }
    void processEvents() override;
    void waitWithEvents(int ms) override;
    void sleep(int ms) override { now += ms; }
    void advance(int ms) { now += ms; }
};

class FakeKeyState : public KeyState {
public:
    QSet<int> down;       // plain keys
    QSet<int> keypadDown; // keypad keys
    bool isDown(int qtKey, bool keypad) const override {
        return keypad ? keypadDown.contains(qtKey) : down.contains(qtKey);
    }
};

class FakeProcessLauncher : public ProcessLauncher {
public:
    struct Call {
        QString program;
        QStringList arguments;
        bool waited = false;
        bool desktopEntry = false; // launchDesktopEntry: program is the ".desktop" file
    };
    std::vector<Call> calls;
    bool startResult = true;
    int exitCode = 0;
    // Runs in place of the program for runAndWait (e.g. writes the result file a helper would).
    std::function<int(const QString& program, const QStringList& arguments)> onRun;

    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDir) override;
    int runAndWait(const QString& program, const QStringList& arguments, bool processEvents,
                   const QString& workingDir) override;
    bool launchDesktopEntry(const QString& desktopFile, const QStringList& items) override;
};

class FakeShell : public Shell {
public:
    QStringList opened;
    bool open(const QString& pathOrUrl) override {
        opened << pathOrUrl;
        return true;
    }
};

// All doubles together, with a Services bundle pointing at them.
struct FakeServices {
    FakeDialogs dialogs;
    FakeClock clock;
    FakeKeyState keys;
    FakeProcessLauncher processes;
    FakeShell shell;
    FakeDisplayModes displayModes;
    FakeSystemFigures figures;
    FakeFileShell fileShell;
    Services services() {
        Services s{&dialogs, &clock, &keys, &processes, &shell, &displayModes, &figures};
        s.fileShell = &fileShell;
        return s;
    }
};

} // namespace quillon::test
