#pragma once
// A player window with engine doubles, the standard picture view and an item opener over a
// temporary application directory.
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/pictures/picture_view.h"
#include "main/playback/item_opener.h"
#include "main/playback/player_window.h"
#include "tests/support/engine_doubles.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

class OpenerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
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
        opener = std::make_unique<ItemOpener>(*window, *pictures, state, settings, paths,
                                              fakes.services());
        opener->hooks.listMode = [this] { return mode; };
        opener->hooks.selectedPlayListText = [this] { return selected; };
        opener->hooks.openFromOutside = [this](const QString& t) { outside << t; };
        opener->hooks.onOpenArchive = [this](const QString& p, const QString&, const QString& k) {
            archives << k + u':' + p;
        };
        opener->hooks.archiveLibraryPresent = [this](const QString&) { return libraryPresent; };
        state.resumeState = 2;
        state.firstOpen = false;
        window->show();
    }

    void clearCalls() {
        older->calls.clear();
        newer->calls.clear();
        flash->calls.clear();
        browser->calls.clear();
    }

    QString file(const QString& name) const { return dir.path() + name; }

    TempAppDir dir{false};
    AppPaths paths;
    Settings settings;
    ItemState state;
    FakeServices fakes;
    FakeEngineFactory engines;
    std::unique_ptr<PlayerWindow> window;
    std::unique_ptr<PictureView> pictures;
    std::unique_ptr<ItemOpener> opener;
    FakeOlderMediaEngine* older = nullptr;
    FakeNewerMediaEngine* newer = nullptr;
    FakeFlashEngine* flash = nullptr;
    FakeBrowserEngine* browser = nullptr;

    ListMode mode = ListMode::File;
    QString selected;
    QStringList outside;
    QStringList archives;
    bool libraryPresent = true;
};

} // namespace quillon::test
