#pragma once
#include <QString>
#include <QtGlobal>

class QWidget;

namespace quillon {
class Dialogs;
class RegistryStore;
}

// The registrar's logic over the registry store: the browser's context-menu extension keys
// (one subkey per menu text, its default value the script page, "contexts" the browser
// contexts it appears in), and the install and uninstall runs with their messages.
namespace quillon::ctxreg {

struct BrowserSetup;

extern const QString kMenuExtKey; // Software\Microsoft\Internet Explorer\MenuExt

struct MenuEntry {
    QString name;   // the menu text and subkey name
    QString script; // the script page beside the registrar
    quint32 contexts;
};
// Quillonで開く (links and pictures), Quillonで列挙する (the page), 文字列のファイルをQuillonで開く
// (selected text), in that order.
const MenuEntry& menuEntry(int index);

// The script page's full path: folder (with a "/" added when missing) + file name.
QString scriptPath(const QString& folder, const QString& file);

// The subkey of name can be opened.
bool entryExists(const RegistryStore& store, const QString& name);
// Fails for an empty name or when no file is at scriptPath; otherwise creates the keys and
// writes the default value and "contexts" (and "Flags" when flags is not 0).
bool writeEntry(RegistryStore& store, const QString& name, const QString& scriptPath,
                quint32 contexts, quint32 flags = 0);
// false for an empty name, when the MenuExt key does not exist, or when the subkey is not
// there to delete.
bool deleteEntry(RegistryStore& store, const QString& name);
// Installed: the first entry exists.
bool installed(const RegistryStore& store);

// What the window does after a button's run.
enum class After { Close, StayOpen };
// "ｲﾝｽﾄｰﾙ(&R)": asks, sets up the desktop's side when given (the scheme handler, the
// bookmarklet page; see browser_setup.h), writes the entries whose script pages lie in folder,
// reports (with where the browser extension is and how to load it).
After install(RegistryStore& store, Dialogs& dialogs, const QString& folder,
              QWidget* owner = nullptr, const BrowserSetup* desktop = nullptr);
// "ｱﾝｲﾝｽﾄｰﾙ(&U)": asks, takes the desktop's side away when given, deletes the three entries,
// reports.
After uninstall(RegistryStore& store, Dialogs& dialogs, QWidget* owner = nullptr,
                const BrowserSetup* desktop = nullptr);

} // namespace quillon::ctxreg
