// App builds the item context menu of the file list and the folder tree and connects it.
#include "main/app/app.h"

#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/item_context_menu.h"
#include "main/mediainfo/rename_tools.h"

#include <QPoint>

namespace quillon {

void App::buildContextMenu() {
    contextMenu_ = new ItemContextMenu(*fileList_, settings_, paths_, services_, this);
    ItemContextMenuHooks& h = contextMenu_->hooks;
    const EngineSet e = engines_;
    h.pauseOlderEngine = [e] {
        if (e.older)
            e.older->pause();
    };
    h.renameOneFile = [this](int row, int mode) {
        if (rename_)
            rename_->renameOneFile(row, mode);
    };
    h.openRenameWindow = [this] {
        if (rename_)
            rename_->openRenameWindow();
    };
    // h.showThumbnails: thumbnails of the target (app_links.cpp).

    // The file list's menu follows the list mode: the item menu in file mode, the web menu in
    // web mode, none for virtual folders.
    folderBrowser_->onFileListContextMenu = [this](int row, const QPoint& globalPos) {
        switch (fileList_->listMode) {
        case 0:
            if (contextMenu_->prepareForFileRow(row))
                contextMenu_->popup(globalPos);
            break;
        case 1:
            if (webModeFileListMenu)
                webModeFileListMenu(row, globalPos);
            break;
        default:
            break;
        }
    };
    folderBrowser_->onFolderTreeContextMenu = [this](const QString& folder,
                                                     const QPoint& globalPos) {
        if (fileList_->Dir1->isEnabled() && contextMenu_->prepareForFolder(folder))
            contextMenu_->popup(globalPos);
    };
}

} // namespace quillon
