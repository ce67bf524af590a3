#pragma once
// A player window hosting engine doubles, with the standard picture view, over an empty
// temporary application directory: the common ground of the player-side ui tests.
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/pictures/picture_view.h"
#include "main/playback/player_window.h"
#include "tests/support/engine_doubles.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"

#include <memory>

namespace quillon::test {

struct PlayerRig {
    PlayerRig();
    virtual ~PlayerRig();

    // Clears the call logs of all four engines.
    void clearCalls();
    // A path below the temporary application directory.
    QString file(const QString& name) const { return dir.path() + name; }

    TempAppDir dir{false};
    AppPaths paths;
    Settings settings;
    ItemState state;
    FakeServices fakes;
    FakeEngineFactory engines;
    std::unique_ptr<PlayerWindow> window;
    std::unique_ptr<PictureView> pictures;
    FakeOlderMediaEngine* older = nullptr;
    FakeNewerMediaEngine* newer = nullptr;
    FakeFlashEngine* flash = nullptr;
    FakeBrowserEngine* browser = nullptr;
};

} // namespace quillon::test
