#pragma once
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QMenu;

namespace quillon {

namespace ini {
class Module;
}
class PlayerWindow;
struct ItemState;

namespace saveslots {

inline constexpr int kSlotCount = 6;

// "SAVE1" … "SAVE6".
QString sectionName(int slot);
// A stored FileTime as the whole number it stands for: the text as a number, rounded down,
// held in 32 bits; 0 for an empty text.
qint32 storedTime(const QString& fileTime);
// The caption both menus show for a slot holding fileName at fileTime: frames for a Flash
// movie ("[ b.SWF ] - 37フレーム"), minutes and seconds otherwise ("[ a.avi ] - 2:05", the
// minutes unpadded and not limited to 59).
QString caption(const QString& fileName, const QString& fileTime);

// What a save writes for the item at path, at position (seconds, or a Flash frame).
struct Record {
    QString fileName; // the regular file's own name; empty when there is no such file
    QString fileDir;  // the path up to its last "/", without it ("/" for a file in the root)
    QString fileTime; // position rounded down, in decimal
};
// Nothing for a path that is not a local absolute path (an address has no folder).
std::optional<Record> recordFor(const QString& path, double position);

} // namespace saveslots

// What the slots need from the file-list window. Every member may stay empty: the step it
// serves is then skipped.
struct SaveSlotsHooks {
    // Clears the reselect request and the folder-match flag, so that the next selection of
    // a file-list row opens the item.
    std::function<void()> clearReselectFlags;
    // The file-list window in file mode (its "ﾌｧｲﾙ" button chosen).
    std::function<void()> switchToFileMode;
    // The drive box, then the folder tree, set to folder: the folder is listed.
    std::function<void(const QString& folder)> goToFolder;
    // Selects the first file-list row whose text begins with prefix (case-sensitive); the
    // selection opens the item. false when no row begins with it.
    std::function<bool(const QString& prefix)> selectFirstRowStartingWith;
    // The Flash seek bar set to a frame.
    std::function<void(int frame)> setFlashSeekBar;
    // After a load: the slot and the position asked for (for logs).
    std::function<void(int slot, qint32 position)> onLoaded;
};

// Six slots of a file and a position, kept in the settings file's sections "SAVE1" to
// "SAVE6" and reached through the player window's labels "　セ｜ブ▼" and "　ロ｜ド▲". Nothing
// of the slots is held in memory: every opening of a menu and every load reads the file, every
// save writes its three keys in one replacement of the file. The window, item state and
// settings module are borrowed and outlive this object. GUI thread only.
class SaveSlots : public QObject {
    Q_OBJECT
public:
    SaveSlots(PlayerWindow& window, const ItemState& item, const ini::Module& settingsFile,
              QObject* parent = nullptr);

    SaveSlotsHooks hooks;

    // A mouse button released over Label2 (save) or Label1 (load): only the left button
    // opens the menu, refreshed, as a popup right of the label.
    void openSlotMenu(bool save, Qt::MouseButton button);
    // Each slot's caption from the file into both menus; a slot without a name keeps its
    // caption.
    void refreshSlotCaptions();
    // The open media item or Flash movie and its position into slot n (1 to 6). Other items,
    // an empty path or an address save nothing.
    void saveSlot(int n);
    // Opens slot n's file from its folder in file mode and moves to its position; all three
    // engines end up stopped there. Failing steps are skipped.
    void loadSlot(int n);

    // Where a slot menu pops up, in the player window's pixels.
    QPoint menuPosition(bool save) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlayerWindow& window_;
    const ItemState& item_;
    const ini::Module& ini_;
};

} // namespace quillon
