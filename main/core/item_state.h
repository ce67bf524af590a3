#pragma once
#include <QString>

namespace quillon {

// What is showing in the player window, shared by the parts that open, control, save and
// restore it. Owned by App; the item opener writes it, the others read it.
enum class ItemKind { None = 0, Media = 1, PluginPicture = 2, Picture = 3, Flash = 4, ScriptPage = 5, WebPage = 6 };

struct ItemState {
    ItemKind kind = ItemKind::None;
    bool newerEngine = false;   // the media item plays on the newer engine (.wmv, .asf, .asx)
    bool engineInUse = false;   // a media engine holds the current item
    QString currentFolder;      // folder of the item being shown
    QString currentName;        // its name as shown in the list
    QString picturePath;        // path of the picture on show
    QString scriptPagePath;     // the item a script page was written for
    bool firstOpen = true;      // no item has been opened since start-up
    bool browserOpen = false;   // the embedded browser shows a page
    // 0 before start-up has finished, 1 once it has (a resume is pending), 2 after the item
    // opener restored the position.
    int resumeState = 0;
    bool startupDone = false;   // start-up has finished (the opener may now load media)
};

} // namespace quillon
