#pragma once
#include <QString>

namespace quillon::archive {

// What a play list chosen from an entry of the open play list would lead to when it is played:
// the engine follows lists inside lists, so a list that names itself, or a chain of lists
// that comes back to one already open, would be followed without end.
enum class NestedListCheck {
    Ok,
    RefersBack, // the chosen list, or a list it leads to, is one already open
    TooDeep,    // lists inside lists beyond kMaxNestedLists levels (or too many lists)
};

inline constexpr int kMaxNestedLists = 8;

// Whether path names a play list the engine would follow (".m3u", ".m3u8").
bool isPlayListFile(const QString& path);

// Follows the chosen list and the lists it names (relative lines against their list's
// folder), at most kMaxNestedLists deep, looking for openList or any list on the way.
NestedListCheck checkNestedPlayList(const QString& openList, const QString& chosen);

// The message for a refused list (empty for Ok).
QString nestedListMessage(NestedListCheck check);

} // namespace quillon::archive
