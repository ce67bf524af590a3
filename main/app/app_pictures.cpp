// App builds the picture side: the plug-in control, the plug-in lookup of the item opener,
// the picture menu on a shown picture and what the picture view reaches outside itself.
#include "main/app/app.h"

#include "main/browser/file_list_window.h"
#include "main/browser/item_context_menu.h"
#include "main/pictures/capture.h"
#include "main/pictures/picture_effects.h"
#include "main/pictures/picture_menu.h"
#include "main/pictures/picture_view.h"
#include "main/pictures/plugin_control.h"
#include "main/pictures/plugin_lookup.h"
#include "main/playback/item_opener.h"
#include "main/playback/player_window.h"

namespace quillon {

void App::buildPictures() {
    pluginControl_ =
        std::make_unique<PluginControl>(PluginControl::Placement::Helper, paths_.appDir);
    pictureMenu_ = new PictureMenu(*player_, *pictures_, this);
    pictureEffects_ =
        new PictureEffects(pictureMenu_->PicEffect0, *player_, *pictures_, services_.dialogs, this);
    pictureEffects_->fileListWindow = fileList_.get();
    pictures_->hooks.dialogs = services_.dialogs;
    pictures_->hooks.appDir = paths_.appDir;
    pictures_->hooks.showProperties = [this](const QString& path) {
        showPropertiesOf(path, services_.fileShell, services_.dialogs);
    };

    capture_ = new CaptureAndThumbnails(*player_, settings_, this);
    CaptureHooks& c = capture_->hooks;
    c.engines = config_.engineFactory;
    c.clock = services_.clock;
    c.dialogs = services_.dialogs;
    c.appDir = paths_.appDir;
    c.workAreaPixels = QSize(screen_.toPixelsX(screen_.workArea.right),
                             screen_.toPixelsY(screen_.workArea.bottom));
    c.enableWindows = [this](bool on) {
        player_->setEnabled(on);
        fileList_->setEnabled(on);
    };
    c.openPath = [this](const QString& path) { openFromOutside(path); };

    const QString pluginFolder = paths_.appDir + QStringLiteral("Plug-in");
    ItemOpenerHooks& h = opener_->hooks;
    h.pluginLookup = [this, pluginFolder](const QString& path) {
        return pluginTakes(*pluginControl_, pluginFolder, path);
    };
    h.showPluginPicture = [this](const QString& path) {
        pictures_->showPluginPicture(path, *pluginControl_, player_->displayAreaTwips(),
                                     settings_.BMPResize);
    };
}

QStringList App::pluginListLines() {
    return quillon::pluginListLines(*pluginControl_, paths_.appDir + QStringLiteral("Plug-in"));
}

} // namespace quillon
