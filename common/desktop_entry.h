#pragma once
// Small pieces of the freedesktop rules that the files the program writes for the desktop
// (file-manager actions, scheme handlers) follow.
#include <QString>

namespace quillon::desktop_entry {

// A program for an Exec line, in double quotes: inside them ", `, $ and \ are escaped with a
// backslash, every backslash of the result is doubled once more as the value of a desktop
// entry, and a literal percent sign is written twice (launchers expand field codes).
QString execQuoted(const QString& program);

// An XDG base folder (XDG_DATA_HOME, XDG_CONFIG_HOME, ...) ending in "/": the variable's value
// when it is an absolute path (relative values are ignored), else the fallback.
QString baseFolder(const char* variable, const QString& fallback);

} // namespace quillon::desktop_entry
