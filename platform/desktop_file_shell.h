#pragma once
#include "platform/file_shell.h"

#include <QStringList>

namespace quillon {

class Dialogs;

// The freedesktop implementations: QFile::moveToTrash after a confirmation box, the
// org.freedesktop.FileManager1 D-Bus interface of the session's file manager (Nautilus,
// Dolphin, Nemo, Caja, Thunar implement it), and QClipboard. The dialogs are borrowed and
// outlive this object.
class DesktopFileShell final : public FileShell {
public:
    explicit DesktopFileShell(Dialogs& dialogs);

    TrashOutcome moveToTrash(const QString& path, QWidget* owner) override;
    void showProperties(const QString& path, std::function<void()> noFileManager) override;
    void setClipboardText(const QString& text) override;

private:
    Dialogs& m_dialogs;
};

// The confirmation asked before a file goes to the trash: the question, then the path.
QString trashConfirmationText(const QString& path);

// The arguments of FileManager1.ShowItemProperties for one path: its file URL (percent-encoded,
// so blanks and non-ASCII names arrive intact).
QStringList fileManagerItemUris(const QString& path);

} // namespace quillon
