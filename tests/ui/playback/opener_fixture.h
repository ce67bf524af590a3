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
#include "tests/support/player_rig.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

class OpenerFixture : public ::testing::Test, protected PlayerRig {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        opener = std::make_unique<ItemOpener>(*window, *pictures, state, settings, paths,
                                              fakes.services());
        opener->hooks.listMode = [this] { return mode; };
        opener->hooks.selectedPlayListText = [this] { return selected; };
        opener->hooks.openFromOutside = [this](const QString& t) { outside << t; };
        opener->hooks.onOpenArchive = [this](const QString& p, const QString&, const QString& k) {
            archives << k + u':' + p;
        };
        opener->hooks.archiveLibraryPresent = [this](const QString&) { return libraryPresent; };
        window->show();
    }

    std::unique_ptr<ItemOpener> opener;

    ListMode mode = ListMode::File;
    QString selected;
    QStringList outside;
    QStringList archives;
    bool libraryPresent = true;
};

} // namespace quillon::test
