#pragma once
#include <QByteArray>
#include <QString>

namespace quillon {

// True when the name ends in ".lnk" or ".desktop" (letter case ignored): a shortcut whose
// target Resolve shortcut can read.
bool isShortcutName(const QString& name);

// Resolve shortcut: the target stored in a shortcut file, else the path unchanged.
//  - ".lnk" (Windows shell link): the local base path of its link-info block, followed by the
//    common path suffix. Empty when the file cannot be read or holds no local path.
//  - ".desktop" (freedesktop entry): Type=Link gives its URL (a file URL as its local path),
//    Type=Application the program of its Exec line. Empty when the entry has neither.
//  - any other name: the path itself.
QString resolveShortcut(const QString& path);

// True for a regular file called "*.desktop" (letter case ignored) whose entry is of
// Type=Application: a launcher, started by its own Exec rules rather than by its first word.
bool isApplicationLauncher(const QString& path);

// The parsers behind it, on the file's bytes. Malformed or truncated input gives "".
QString lnkTargetPath(const QByteArray& bytes);
QString desktopEntryTarget(const QByteArray& bytes);

} // namespace quillon
