#pragma once
// Folders holding names that are not UTF-8 (Shift-JIS names, stray bytes): Qt reads such
// names lossily and cannot remove them, so QTemporaryDir leaves them behind in /tmp.
#include <QByteArray>

namespace quillon::test {

// Removes everything below `path` (given as bytes), leaving the folder itself; links are
// removed, never followed.
void removeRawContents(const QByteArray& path);

// Empties the folder when the scope ends, however the test ends; declare it after the
// QTemporaryDir it empties, so it runs first.
struct RawContentsRemover {
    QByteArray path;
    ~RawContentsRemover() { removeRawContents(path); }
};

} // namespace quillon::test
