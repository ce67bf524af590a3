#pragma once
#include "platform/services.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillon {

class FileListWindow;
class PlayerWindow;
class RenameWindow;
struct ItemState;

// The rename tools of the file list's right-click menu: "リネーム" and
// "情報をファイル名に追加" (Rename one file, modes 0 and 1) and
// "全動画ファイルに情報をファイル名に追加" (the rename window). Files keep their folder; only
// their names change. References are borrowed and outlive the tools. GUI thread only.
class RenameTools : public QObject {
    Q_OBJECT
public:
    RenameTools(FileListWindow& list, PlayerWindow& player, ItemState& item, Services services,
                QObject* parent = nullptr);
    ~RenameTools() override;

    // Filled by App: lists the folder tree's folder again as a change of the folder tree
    // does (the folder browser's folderTreeChanged for the same folder), so the file list
    // shows the names the rename window gave.
    std::function<void()> reloadFileList;

    // Rename one file: row is the clicked file-list row; mode 0 proposes its name, mode 1 its
    // information name. Asks for the new name; an empty answer changes nothing. When row is
    // the selected row, the item is reopened under its new name at the same position and in
    // the same play state. A rename that fails leaves the file and both lists as they were
    // and says why in a message box.
    void renameOneFile(int row, int mode);

    // Opens the rename window, filled with an information name for every listed file whose
    // information is known. When it is already open it is only brought to the front.
    void openRenameWindow();
    // The open rename window, or null.
    RenameWindow* renameWindow() const;

    // The rename window's actions ("リネームしない", "リネーム開始").
    void dropSelectedEntries();
    void renameAll();

private:
    struct Playback {
        int kind = 0; // 0 none, 1 older media engine, 2 newer media engine, 3 Flash
        double position = 0;
        int frame = 0;
        int state = 3; // 1 playing, 2 paused, 3 stopped
    };
    Playback capturePlayback() const;
    void unloadPlayback(const Playback& p);
    void restorePlayback(const Playback& p);
    void reopenRow(int row);
    void fillRenameWindow();
    void showFailure(const QString& text);

    FileListWindow& m_list;
    PlayerWindow& m_player;
    ItemState& m_item;
    Services m_services;
    QPointer<RenameWindow> m_window;
};

} // namespace quillon
