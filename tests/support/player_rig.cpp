#include "tests/support/player_rig.h"

namespace quillon::test {

PlayerRig::PlayerRig() {
    paths = AppPaths::forAppDir(dir.path());
    settings.ArcTempDir = dir.path() + QStringLiteral("tmp");
    window = std::make_unique<PlayerWindow>(15);
    window->resize(800, 600);
    const EngineSet set = engines.makeSet(nullptr);
    window->hostEngines(set.older, set.newer, set.flash, set.browser);
    older = engines.olders.back();
    newer = engines.newers.back();
    flash = engines.flashes.back();
    browser = engines.browsers.back();
    pictures = std::make_unique<PictureView>(*window, state);
    // Start-up is over and an item has been opened before.
    state.resumeState = 2;
    state.firstOpen = false;
}

PlayerRig::~PlayerRig() = default;

void PlayerRig::clearCalls() {
    older->calls.clear();
    newer->calls.clear();
    flash->calls.clear();
    browser->calls.clear();
}

} // namespace quillon::test
