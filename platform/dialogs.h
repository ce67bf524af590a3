#pragma once
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
class QPoint;
class QRect;

namespace quillon {

// Message boxes, input boxes and file dialogs, as the program's parts ask for them.
// The answers use the classic result codes so stored logic can compare them directly.
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Warning, Information };
enum class MsgAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct FileDialogRequest {
    QString title;
    QString fileName;         // initial file name or path
    QString defaultExtension; // e.g. "*.bmp"
    QString filter;           // classic "description|pattern|description|pattern" form
    QWidget* owner = nullptr;
    bool executablesOnly = false; // lists folders and the files one may run, whatever their name
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A box without a title of its own shows "Quillon". Blocks until answered (the event
    // loop keeps running).
    virtual MsgAnswer message(const QString& text, const QString& title = QStringLiteral("Quillon"),
                              MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                              QWidget* owner = nullptr) = 0;
    // The entered text; the empty text when cancelled.
    virtual QString input(const QString& prompt, const QString& title = QStringLiteral("Quillon"),
                          const QString& initial = {}, QWidget* owner = nullptr) = 0;
    // The chosen path; empty when cancelled.
    virtual QString openFile(const FileDialogRequest& request) = 0;
    // The chosen path; empty when cancelled. A file that is there already is not questioned:
    // the caller asks its own question.
    virtual QString saveFile(const FileDialogRequest& request) = 0;
    // Folder picker, captioned "フォルダを選択してください" unless told otherwise; empty when
    // cancelled.
    virtual QString pickFolder(const QString& initialFolder, QWidget* owner = nullptr,
                               const QString& title = QStringLiteral("フォルダを選択してください")) = 0;
};

// The desktop dialogs (Qt widgets).
std::unique_ptr<Dialogs> makeDesktopDialogs();

// Dialogs for programs run by tests: every box is appended to the file named by the
// environment variable QUILLON_DIALOG_LOG as one line "title<TAB>text" (line breaks in the text
// written as "\n"), and answered without showing anything: message boxes with the answer
// named by QUILLON_DIALOG_ANSWER ("ok", "cancel", "yes", "no", ...; the first button when
// unset), input boxes with QUILLON_DIALOG_INPUT, file and folder dialogs cancelled.
std::unique_ptr<Dialogs> makeLoggingDialogs(const QString& logPath);

// Where a box of the given outer size opens: centred on the window it belongs to, or on the
// screen's work area when it does not fit inside that window; always kept on the screen.
QPoint centredDialogPosition(const QRect& dialogFrame, const QRect& ownerFrame,
                             const QRect& screenArea);
// Moves a dialog (sized to its contents first) to that place for its owner (may be null).
void centreDialog(QWidget* dialog, QWidget* owner);
// For a tool window (a window of its own, keeping its size) as it opens, from its show event:
// places it like a dialog on the window it belongs to: `owner`, else its parent's window,
// else the window active as it opens. With keepAbove it also becomes a transient window of
// that one, which a window of the tool or dialog type stays above while open (the X11 window
// manager ignores the link for a normal window).
void placeToolWindow(QWidget* window, QWidget* owner, bool keepAbove = false);

// Whether a graphical session can be reached at all: a platform that needs no display
// (offscreen), a Wayland socket, or an X server that answers. Without one, Qt's GUI
// application would abort the process.
bool graphicalSessionAvailable();

// Dialogs for a process without any display: each box is written to stderr ("title: text")
// and answered with its first button.
std::unique_ptr<Dialogs> makeStderrDialogs();

// One message of a companion program (which has no Qt application of its own unless it shows
// something): logged when QUILLON_DIALOG_LOG is set, shown in a desktop box when there is a
// display (a GUI application is made for it when none exists), written to stderr otherwise.
// The caller then ends with its failure code as usual.
void showCompanionMessage(int& argc, char** argv, const QString& text, const QString& title,
                          MsgIcon icon);

// The logging dialogs when QUILLON_DIALOG_LOG is set, else the desktop dialogs.
std::unique_ptr<Dialogs> makeDialogsFromEnvironment();

} // namespace quillon
