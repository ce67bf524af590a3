#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillon {

struct AppPaths;
class Dialogs;

// The settings dialog's button that registers "Quillonで開く" (the program with the selected
// files) as an action of the user's file managers, and takes it out again. The button's
// caption tells which it will do. Registered in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share):
//  - nautilus/scripts/Quillonで開く: a Nautilus script (an executable shell script);
//  - nemo/actions/quillon-open.nemo_action: a Nemo action;
//  - kio/servicemenus/quillon-open.desktop: a Dolphin service menu (executable);
//  - file-manager/actions/quillon-open.desktop: a FileManager-Actions entry (Caja, PCManFM).
namespace sendto {

inline const QString kAddCaption = QStringLiteral("送るに追加する");
inline const QString kRemoveCaption = QStringLiteral("送るを削除する");
inline const QString kActionName = QStringLiteral("Quillonで開く");

// The user's data folder the file managers read, with a trailing slash.
QString dataHome();
// The files a registration writes, in the order above.
QStringList actionFiles(const QString& dataHome);
// The launcher the send-to folder held before file-manager actions: "Quillon.desktop" in it.
// Removing the registration takes it away too.
QString launcherPath(const AppPaths& paths);
// The program the actions start: the application directory's "quillon".
QString programPath(const AppPaths& paths);

// The caption when the settings dialog opens: kRemoveCaption while any of the registration's
// files is there.
QString buttonCaption(const AppPaths& paths);

// The button was pressed with this caption: any caption but kAddCaption removes the
// registration's files (only those this program wrote), kAddCaption writes them all (their
// folders are made when missing). Returns the caption that follows the state. A file that
// cannot be written or removed is reported in a message box (when dialogs is given); one that
// is already gone counts as removed.
QString pressButton(const QString& caption, const AppPaths& paths, Dialogs* dialogs,
                    const QString& program = {});

// The texts of the files, each starting program with the selected files.
QByteArray nautilusScript(const QString& program);
QByteArray nemoAction(const QString& program);
QByteArray dolphinServiceMenu(const QString& program);
QByteArray fileManagerAction(const QString& program);

} // namespace sendto
} // namespace quillon
