#pragma once
#include <QByteArray>
#include <QString>

namespace quillon {

struct AppPaths;
class Dialogs;

// The settings dialog's button that puts a launcher of the program into the user's send-to
// folder, so that files sent there reach the program as its command-line argument, and takes
// it out again. The button's caption tells which it will do.
namespace sendto {

inline const QString kAddCaption = QStringLiteral("送るに追加する");
inline const QString kRemoveCaption = QStringLiteral("送るを削除する");

// "Quillon.desktop" in the send-to folder.
QString launcherPath(const AppPaths& paths);
// The program the launcher starts: the application directory's "quillon".
QString programPath(const AppPaths& paths);

// The caption when the settings dialog opens: kRemoveCaption while the launcher exists.
QString buttonCaption(const AppPaths& paths);

// The button was pressed with this caption: any caption but kAddCaption removes the launcher,
// kAddCaption writes it (the send-to folder is made when missing). Returns the caption that
// follows. A launcher that cannot be written or removed is reported in a message box (when
// dialogs is given) and the caption stays; one that is already gone counts as removed.
QString pressButton(const QString& caption, const AppPaths& paths, Dialogs* dialogs,
                    const QString& program = {});

// The launcher's text: a freedesktop application entry whose Exec line starts program with
// the file sent as its one argument.
QByteArray launcherEntry(const QString& program);

} // namespace sendto
} // namespace quillon
