#pragma once
#include <QObject>
#include <QString>

#include <functional>

namespace quillon {

class FileListWindow;
class PlayerControl;
class PlayerWindow;
struct Settings;

// Moving along the play list: the end of an item, re-clicking the current entry, adding a web
// address, and the player window's list menu entries "↑リストアップ", "－再クリック" and
// "↓リストダウン". The play list is the file-list window's file list, and while an archive or
// ".m3u" list is open its archive entry list first. Selecting a row opens it: the file-list
// window's own selection handling (and the archive view's for the archive list) runs the
// item opener. Runs End of item on player control's end-of-item signal. The windows, the
// settings and player control are borrowed and outlive it. GUI thread only.
class PlayList : public QObject {
    Q_OBJECT
public:
    PlayList(FileListWindow& files, PlayerWindow& player, const Settings& settings,
             PlayerControl& control, QObject* parent = nullptr);

    // Filled by the folder browser: Select previous item, Select next item.
    std::function<void()> selectPreviousItem;
    std::function<void()> selectNextItem;
    // Filled by the frame controller: closes its window.
    std::function<void()> closeFrameController;

    // An item has ended: repeat it, move on, or at the last entry go back to the first and
    // stop there.
    void endOfItem();
    // The current file-list entry opens again.
    void reclick();
    // The address goes into the file list at its sorted place, and into the path list at the
    // same row.
    void addAddress(const QString& address);

private:
    FileListWindow& files_;
    const Settings& settings_;
    PlayerControl& control_;
};

} // namespace quillon
