#pragma once
#include "platform/file_shell.h"

#include <QFile>
#include <QStringList>

#include <deque>

namespace quillon::test {

// Records every request. The trash answers from a queue of outcomes (else Moved); a Moved
// outcome removes the file, as the real trash takes it away. Properties find no file manager
// unless fileManagerAnswers is set; the fallback then runs at once.
class FakeFileShell : public FileShell {
public:
    QStringList trashed;    // every path asked to go to the trash
    QStringList properties; // every path whose properties were asked for
    QStringList clipboard;  // every text put on the clipboard, the last one last
    std::deque<TrashOutcome> trashOutcomes;
    bool fileManagerAnswers = false;

    TrashOutcome moveToTrash(const QString& path, QWidget*) override {
        trashed << path;
        TrashOutcome outcome{TrashOutcome::Result::Moved, {}};
        if (!trashOutcomes.empty()) {
            outcome = trashOutcomes.front();
            trashOutcomes.pop_front();
        }
        if (outcome.result == TrashOutcome::Result::Moved)
            QFile::remove(path);
        return outcome;
    }
    void showProperties(const QString& path, std::function<void()> noFileManager) override {
        properties << path;
        if (!fileManagerAnswers && noFileManager)
            noFileManager();
    }
    void setClipboardText(const QString& text) override { clipboard << text; }
};

} // namespace quillon::test
