#pragma once
// A player window with engine doubles, the real item opener and player control over a
// temporary application directory, a fake sound card and fake services.
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/pictures/picture_view.h"
#include "main/playback/item_opener.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "tests/support/engine_doubles.h"
#include "tests/support/player_rig.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"
#include "tests/support/wave_out_double.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

class ControlFixture : public ::testing::Test, protected PlayerRig {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        control = std::make_unique<PlayerControl>(*window, state, settings, paths, fakes.services(),
                                                  &wave);
        control->hooks.selectedPlayListText = [this] { return selected; };
        control->hooks.screenSize = [] { return QSize(1024, 768); };
        opener = std::make_unique<ItemOpener>(*window, *pictures, state, settings, paths,
                                              fakes.services());
        opener->hooks.selectedPlayListText = [this] { return selected; };
        opener->hooks.showTimeInTitle = [this] { control->showTimeInTitle(); };
        opener->hooks.resetStatusDisplay = [this](bool off) { control->resetStatusDisplay(off); };
        QObject::connect(control.get(), &PlayerControl::endOfItem, [this] { ++ends; });
        window->show();
    }

    // Opens an item the way a play-list selection does, with its name as the selected text.
    void open(const QString& name) {
        selected = name;
        opener->openItem(QStringLiteral("/v/") + name, name, 0);
    }

    FakeWaveOut wave;
    std::unique_ptr<PlayerControl> control;
    std::unique_ptr<ItemOpener> opener;
    QString selected;
    int ends = 0;
};

} // namespace quillon::test
