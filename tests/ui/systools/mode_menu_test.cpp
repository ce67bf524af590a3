#include "main/browser/file_list_window.h"
#include "main/playback/player_window.h"
#include "main/playback/window_behaviour.h"
#include "main/systools/display_mode_menu.h"
#include "main/systools/form_menu.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

struct ModeRig {
    FakeServices fakes;
    QWidget owner;
    DisplayModeMenu menu{fakes.services(), &owner};
    int relayOuts = 0;
    ModeRig() {
        menu.hooks.screenPixels = [] { return QSize(1024, 768); };
        menu.hooks.relayOut = [this](QSize) { ++relayOuts; };
    }
    QStringList shownCaptions() const {
        QStringList out;
        for (QAction* a : menu.FormMenu11)
            if (a->isVisible())
                out << a->text();
        return out;
    }
};

} // namespace

TEST(ModeMenu, StartsWithNoneAndThirtyEntries) {
    ModeRig r;
    EXPECT_EQ(r.menu.FormMenu1->title(), QStringLiteral("解像度変更"));
    EXPECT_EQ(r.menu.FormMenu1->actions().size(), 30);
    EXPECT_EQ(r.shownCaptions(), QStringList{"(なし)"});
    // No qualifying mode keeps "(なし)", and choosing it changes nothing.
    r.fakes.displayModes.modes = {{32, 640, 480}};
    r.menu.fillModeEntries();
    EXPECT_EQ(r.shownCaptions(), QStringList{"(なし)"});
    r.fakes.displayModes.calls.clear();
    r.menu.chooseMode(0);
    EXPECT_TRUE(r.fakes.displayModes.calls.empty());
    EXPECT_TRUE(r.fakes.dialogs.shown.empty());
}

TEST(ModeMenu, FiltersDropsDuplicatesTestsAndChecksTheCurrentMode) {
    ModeRig r;
    r.fakes.displayModes.modes = {{32, 1024, 768}, {32, 640, 480},   {8, 800, 600},
                                  {32, 1024, 768}, {15, 1280, 1024}, {16, 800, 600},
                                  {32, 1024, 768}, {32, 1600, 1200}, {32, 1280, 1024}};
    r.fakes.displayModes.testResults["1600x1200 32"] = -2; // the driver refuses it
    r.menu.fillModeEntries();
    EXPECT_EQ(r.shownCaptions(),
              (QStringList{"1024x768 32Bit", "800x600 16Bit", "1280x1024 32Bit"}));
    EXPECT_TRUE(r.menu.isChecked(0));
    EXPECT_TRUE(r.menu.FormMenu11[0]->isChecked());
    EXPECT_FALSE(r.menu.isChecked(1));
    // Every listed mode was tested first; duplicates are not tested again.
    const std::vector<QString> tests = [&] {
        std::vector<QString> out;
        for (const QString& c : r.fakes.displayModes.calls)
            if (c.startsWith("test"))
                out.push_back(c);
        return out;
    }();
    EXPECT_EQ(tests, (std::vector<QString>{"test 1024x768 32", "test 800x600 16",
                                           "test 1600x1200 32", "test 1280x1024 32"}));
    // A second preparation finds every caption present and changes nothing.
    r.menu.fillModeEntries();
    EXPECT_EQ(r.shownCaptions(),
              (QStringList{"1024x768 32Bit", "800x600 16Bit", "1280x1024 32Bit"}));
}

TEST(ModeMenu, MoreThanThirtyModesListsTheFirstThirty) {
    ModeRig r;
    for (int i = 0; i < 40; ++i)
        r.fakes.displayModes.modes.push_back({32, 800 + i, 600});
    r.menu.fillModeEntries();
    const QStringList shown = r.shownCaptions();
    ASSERT_EQ(shown.size(), 30);
    EXPECT_EQ(shown.first(), QStringLiteral("800x600 32Bit"));
    EXPECT_EQ(shown.last(), QStringLiteral("829x600 32Bit"));
}

TEST(ModeMenu, ChooseModeOutcomes) {
    ModeRig r;
    r.fakes.displayModes.modes = {{32, 1024, 768}, {32, 1280, 1024}, {32, 1920, 1080}};
    r.menu.fillModeEntries();
    ASSERT_TRUE(r.menu.isChecked(0));

    // The checked entry does nothing, not even a test.
    r.fakes.displayModes.calls.clear();
    r.menu.FormMenu11[0]->trigger();
    EXPECT_TRUE(r.fakes.displayModes.calls.empty());
    EXPECT_TRUE(r.menu.FormMenu11[0]->isChecked()); // the click does not flip the mark

    // Done: tested, changed, the mark moves, the windows are laid out again.
    r.menu.FormMenu11[1]->trigger();
    EXPECT_EQ(r.fakes.displayModes.calls,
              (std::vector<QString>{"test 1280x1024 32", "change 1280x1024 32"}));
    EXPECT_FALSE(r.menu.isChecked(0));
    EXPECT_TRUE(r.menu.isChecked(1));
    EXPECT_EQ(r.relayOuts, 1);
    EXPECT_TRUE(r.fakes.dialogs.shown.empty());

    struct Case {
        int testResult, changeResult;
        const char* message;
        bool changed;
    } cases[] = {
        {0, 1, "このディスプレイ設定を有効にするには、再起動が必要です。", true},
        {0, -1, "解像度変更に失敗しました。", true},
        {-2, 0, "解像度変更に失敗しました。", false}, // a refused test is the result
    };
    for (const Case& c : cases) {
        r.fakes.displayModes.calls.clear();
        r.fakes.dialogs.shown.clear();
        r.fakes.displayModes.testResults["1920x1080 32"] = c.testResult;
        r.fakes.displayModes.changeResult = c.changeResult;
        r.menu.chooseMode(2);
        ASSERT_EQ(r.fakes.dialogs.shown.size(), 1u) << c.message;
        EXPECT_EQ(r.fakes.dialogs.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(r.fakes.displayModes.calls.size(), c.changed ? 2u : 1u);
        // The marks and the layout stay.
        EXPECT_TRUE(r.menu.isChecked(1));
        EXPECT_FALSE(r.menu.isChecked(2));
        EXPECT_EQ(r.relayOuts, 1);
    }
}

TEST(ModeMenu, ChangeKeepsAWideDisplayWide) {
    TestApp t;
    t.fakes.displayModes.modes = {{32, 1024, 768}, {32, 1280, 1024}};
    WindowBehaviour* b = t->windowBehaviour();
    ASSERT_NE(b, nullptr);
    b->wideToggle();
    ASSERT_TRUE(b->wide());
    ASSERT_TRUE(t->fileList().isHidden());
    DisplayModeMenu* modes = t->formMenu()->modes();
    t->formMenu()->prepare();
    int other = -1;
    for (int i = 0; i < DisplayModeMenu::kEntries; ++i)
        if (modes->FormMenu11[i]->isVisible() && !modes->isChecked(i))
            other = i;
    ASSERT_GE(other, 0);
    modes->chooseMode(other);
    EXPECT_TRUE(modes->isChecked(other));
    EXPECT_TRUE(b->wide());
    EXPECT_TRUE(t->fileList().isHidden());
    EXPECT_EQ(t.fakes.displayModes.calls.back(),
              QStringLiteral("change ") + FakeDisplayModes::key(t.fakes.displayModes.current));
}
