#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace quillon {

// What a request to move a file to the trash came to.
struct TrashOutcome {
    enum class Result {
        Moved,    // the file is in the trash
        Declined, // the user answered No to the confirmation; nothing was touched
        Failed,   // the user agreed but the file could not be moved; reason says why
    };
    Result result = Result::Failed;
    QString reason;
};

// The desktop shell's operations on one file or folder the user picked: the trash with its
// confirmation, the file manager's properties dialog and the clipboard. Window thread only.
class FileShell {
public:
    virtual ~FileShell() = default;

    // Asks the user "ごみ箱に移動しますか？" (Yes/No) and on Yes moves the file to the
    // freedesktop trash, where the desktop can restore it. Never deletes outright.
    virtual TrashOutcome moveToTrash(const QString& path, QWidget* owner) = 0;

    // Asks the desktop's file manager to show its properties dialog for the file or folder.
    // Returns at once. When no file manager takes the request, noFileManager runs on the
    // window thread (right away, or once the request has failed).
    virtual void showProperties(const QString& path, std::function<void()> noFileManager) = 0;

    // Empties the clipboard and puts text into it.
    virtual void setClipboardText(const QString& text) = 0;
};

} // namespace quillon
