// App builds the virtual folders and connects them to start-up and the file-list window.
#include "main/app/app.h"

#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/virtual_tree.h"

namespace quillon {

void App::buildVirtualFolders() {
    virtualFolders_ = new VirtualFolders(*fileList_, ini_, paths_.dataDir, services_, item_, this);
    virtualFolders_->pickFolder = [this](const QString& initial, QWidget* owner) {
        return folderBrowser_->pickFolder(initial, owner);
    };
    startupHooks.loadVirtualFolders = [this] { virtualFolders_->loadGroupTable(); };
    folderBrowser_->onEnterVirtualMode = [this] { virtualFolders_->buildTree(); };
}

} // namespace quillon
