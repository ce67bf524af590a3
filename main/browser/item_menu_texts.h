#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

// The texts and the program collections behind the item context menu, without widgets.

// The one or two header lines naming the menu's target. A text of fewer than 35 characters
// gives one line "[ T ]"; a longer one is cut after its 35th character: "[ " + the first 35
// + " ..." and "... " + the rest + " ]".
struct MenuHeader {
    QString first;
    QString second; // empty when there is no second line
    bool twoLines = false;
};
MenuHeader fileHeader(const QString& text);
// A folder-tree row: a drive root ("/", or any row ending in "/") is named whole on one line;
// any other folder by its last name through the same 35-character rule.
MenuHeader folderHeader(const QString& folder);

// What "copy name" puts on the clipboard for a folder-tree row: its last name, or the whole
// text of a drive root.
QString folderCopyName(const QString& folder);

// Whether the thumbnail entry is offered for a file of that name (letter case ignored).
bool offersThumbnails(const QString& name);

// A menu entry shows "&" as it is only when doubled (a single one marks a mnemonic).
QString menuText(const QString& text);

// The title of a shortcut in a program submenu: its file name without the text from its last
// "." on.
QString shortcutTitle(const QString& fileName);

// One program of a submenu: its title and the program it starts.
struct ProgramShortcut {
    QString title;
    QString target;
    QString launcher; // the ".desktop" file when it is an application launcher
};
constexpr int kProgramSubmenuSize = 20;
// The shortcuts of a collection folder: the regular files called "*.lnk" or "*.desktop"
// (letter case ignored), in name order, at most limit of them, each resolved to its target.
// An absent or unreadable folder gives none.
QList<ProgramShortcut> readShortcutCollection(const QString& folder,
                                              int limit = kProgramSubmenuSize);

// The argument texts the companion tools are started with: the CRC tool's quoted
// path + "/ " + width + " " + chunk size in millions of bytes, and the binary preview's
// quoted path.
QString crcToolArgument(const QString& path, int width, int chunkMegabytes);
QString binaryPreviewArgument(const QString& path);

// The plain message shown for "プロパティ" when no file manager takes the request: name,
// folder, kind, size and the times of the file or folder.
QString propertiesMessage(const QString& path);

} // namespace quillon
