#pragma once
#include <QString>

namespace quillon::paths {

// The characters after the last "." of name, without the dot; empty when there is none.
QString extensionOf(const QString& name);
// The last component of a path (after the last "/"); the whole text when it has no "/".
QString fileNameOf(const QString& path);
// Everything before the last "/" ("" when there is none; "/" for a file in the root).
QString folderOf(const QString& path);
// folder and name joined with exactly one "/" between them.
QString join(const QString& folder, const QString& name);
// The folder with a "/" at the end (added when missing).
QString withTrailingSlash(const QString& folder);

} // namespace quillon::paths
