#pragma once
// Pure pieces of the rename tools: the names built from media information, renaming a file
// inside its own folder, and the rename window's layout rule.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace quillon::rename {

// base + "(" + information + ")." + extension, where base and extension are the parts of
// fileName before and after its last "."; a name without a "." is all base, so the result
// ends in ")." (the user edits it in the input box before anything happens).
QString informationName(const QString& fileName, const QString& information);

// The name the rename window offers: as informationName, except that a name without a "."
// gets the information appended with no trailing dot (the window renames without asking, so
// it must not invent an extension).
QString windowInformationName(const QString& fileName, const QString& information);

// Why a rename did not happen.
enum class RenameError {
    None,
    InvalidName,   // empty, ".", "..", or holding "/" or a NUL
    TargetExists,  // a file or folder of that name is already in the folder
    SourceMissing, // the file is no longer there
    AccessDenied,  // no permission to change the folder or the file
    ReadOnly,      // the folder lies on a read-only file system
    Busy,          // the file is in use
    NameTooLong,
    Other,
};

struct RenameResult {
    RenameError error = RenameError::None;
    QString systemText; // the system's own words for RenameError::Other
    bool ok() const { return error == RenameError::None; }
};

// The folder of path with its trailing "/" (the text up to and including the last "/").
QString folderWithSlashOf(const QString& path);

// Checks newName as a plain file name, without touching the disk.
RenameError checkNewName(const QString& newName);

// Renames the file at oldPath to newName in the same folder. Never replaces an existing file
// (the check and the rename are one step where the file system allows it). Nothing changes
// on failure.
RenameResult renameInFolder(const QString& oldPath, const QString& newName);

// A Japanese sentence saying why a rename failed, for the message box; newName is quoted in
// it where that helps.
QString failureReason(const RenameResult& result, const QString& newName);

// The rename window's controls for a window of the given outer size and caption height, all
// in twips: the name list at the top left filling the window less 120 wide and
// (caption + 615) high, the start button (of size button) kept 200 from the right and
// 180 + caption from the bottom.
struct WindowLayout {
    QRect list;
    QPoint button;
};
WindowLayout windowLayout(int windowWidth, int windowHeight, int captionHeight, QSize button);

} // namespace quillon::rename
