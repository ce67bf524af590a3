#pragma once
// Both windows with engine doubles, the real item opener, player control, window behaviour and
// input tick over a temporary application directory; fake keys, joystick, sound card and
// cursor. The screen is 1024 × 768 pixels at 15 twips per pixel, its work area 740 high.
#include "main/browser/file_list_window.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/screen_metrics.h"
#include "main/core/settings.h"
#include "main/pictures/picture_view.h"
#include "main/playback/input_tick.h"
#include "main/playback/item_opener.h"
#include "main/playback/key_config_joystick.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "main/playback/window_behaviour.h"
#include "tests/support/engine_doubles.h"
#include "tests/support/joystick_double.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"
#include "tests/support/wave_out_double.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillon::test {

class TickFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        paths = AppPaths::forAppDir(dir.path());
        settings.ArcTempDir = dir.path() + QStringLiteral("tmp");
        setScreen(1024, 740);

        files = std::make_unique<FileListWindow>(15);
        player = std::make_unique<PlayerWindow>(15);
        const EngineSet set = engines.makeSet(nullptr);
        player->hostEngines(set.older, set.newer, set.flash, set.browser);
        older = engines.olders.back();
        newer = engines.newers.back();
        flash = engines.flashes.back();

        pictures = std::make_unique<PictureView>(*player, state);
        control = std::make_unique<PlayerControl>(*player, state, settings, paths, fakes.services(),
                                                  &wave);
        control->hooks.selectedPlayListText = [this] { return selected; };
        control->hooks.screenSize = [] { return QSize(1024, 768); };
        opener = std::make_unique<ItemOpener>(*player, *pictures, state, settings, paths,
                                              fakes.services());
        opener->hooks.selectedPlayListText = [this] { return selected; };
        opener->hooks.showTimeInTitle = [this] { control->showTimeInTitle(); };
        opener->hooks.resetStatusDisplay = [this](bool off) { control->resetStatusDisplay(off); };

        behaviour = std::make_unique<WindowBehaviour>(*player, *files, *control, state, settings,
                                                      screen, tiling);
        behaviour->hooks.playerLoaded = [this] { return loaded; };
        behaviour->hooks.updateWindowTitle = [this] { opener->updateWindowTitle(); };
        behaviour->hooks.selectedPlayListText = [this] { return selected; };
        behaviour->hooks.cursorPos = [this] { return cursor; };
        behaviour->hooks.setCursorPos = [this](const QPoint& p) {
            cursorPuts.push_back(p);
            cursor = p;
        };
        opener->hooks.refocusMouseLock = [this] { behaviour->refocusMouseLock(); };

        joysticks.plug(0, 4);
        joystickTable.scan();
        tick = std::make_unique<InputTick>(*player, *files, *control, *behaviour, state, settings,
                                           screen, &fakes.keys, &joystickTable);
        tick->inputs.frontWindow = [this] { return front; };
        tick->inputs.cursorPos = [this] { return cursor; };
        tick->inputs.selectPreviousItem = [this] { ++previousCalls; };
        tick->inputs.selectNextItem = [this] { ++nextCalls; };

        state.resumeState = 2;
        state.firstOpen = false;
        files->show();
        player->show();
        placeAsTiled();
        loaded = true;
    }

    void setScreen(int width, int workHeight) {
        screen = metricsFromPixels(96, 96, QSize(width, 768), QRect(0, 0, width, workHeight), 20);
        tiling = WindowTiling::compute(screen, settings.FormChangeWidth, false);
    }

    // Places both windows' outer rectangles as the tiling says (App does the same).
    void placeAsTiled() {
        placeOuter(files.get(), tiling.fileListPixels(screen));
        placeOuter(player.get(), tiling.playerPixels(screen));
    }
    static void placeOuter(QWidget* w, const QRect& outer) {
        const QSize frame = w->frameGeometry().size() - w->geometry().size();
        w->move(outer.topLeft());
        w->resize(outer.size() - frame);
    }

    // Opens an item the way a play-list selection does, with its name as the selected text.
    void open(const QString& name) {
        selected = name;
        opener->openItem(QStringLiteral("/v/") + name, name, 0);
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            tick->tick();
    }

    void press(int qtKey) { fakes.keys.down.insert(qtKey); }
    void pressPad(int qtKey) { fakes.keys.keypadDown.insert(qtKey); }
    void releaseAll() {
        fakes.keys.down.clear();
        fakes.keys.keypadDown.clear();
        joysticks.devices[0].position.buttons = 0;
    }
    // Holds button 1 of the first pad: the joystick text "パッド1: 1ボタン".
    void holdPadButton1() { joysticks.devices[0].position.buttons = 1; }
    static QString padButton1() { return QStringLiteral("パッド1: 1ボタン"); }

    static int count(const QStringList& calls, const QString& call) {
        return int(calls.count(call));
    }

    TempAppDir dir{false};
    AppPaths paths;
    Settings settings;
    ItemState state;
    ScreenMetrics screen;
    WindowTiling tiling;
    FakeServices fakes;
    FakeWaveOut wave;
    FakeJoystick joysticks;
    JoystickTable joystickTable{&joysticks};
    FakeEngineFactory engines;
    std::unique_ptr<FileListWindow> files;
    std::unique_ptr<PlayerWindow> player;
    std::unique_ptr<PictureView> pictures;
    std::unique_ptr<PlayerControl> control;
    std::unique_ptr<ItemOpener> opener;
    std::unique_ptr<WindowBehaviour> behaviour;
    std::unique_ptr<InputTick> tick;
    FakeOlderMediaEngine* older = nullptr;
    FakeNewerMediaEngine* newer = nullptr;
    FakeFlashEngine* flash = nullptr;
    FrontWindow front = FrontWindow::Player;
    QPoint cursor{5, 5};
    std::vector<QPoint> cursorPuts;
    QString selected;
    bool loaded = false;
    int previousCalls = 0;
    int nextCalls = 0;
};

} // namespace quillon::test
