#include "main/systools/tool_launchers.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

struct ToolRig {
    FakeServices fakes;
    QWidget owner;
    ToolLaunchers tools{fakes.services(), &owner};
    QSet<QString> present;
    ToolRig() {
        tools.findProgram = [this](const QString& n) {
            return present.contains(n) ? QStringLiteral("/usr/bin/") + n : QString();
        };
    }
    void prepare() {
        tools.prepareControlPanel();
        tools.prepareSystemTools();
    }
    QList<bool> systemVisible() const {
        QList<bool> v;
        for (QAction* a : tools.FormMenu41)
            v << a->isVisible();
        return v;
    }
};

} // namespace

TEST(ToolMenus, CaptionsOfBothSubmenus) {
    ToolRig r;
    EXPECT_EQ(r.tools.FormMenu3->title(), QStringLiteral("コントロールパネル"));
    EXPECT_EQ(r.tools.FormMenu4->title(), QStringLiteral("システムツール"));
    QStringList captions;
    for (QAction* a : r.tools.FormMenu3->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"コントロールパネルを開く", "－画面のプロパティ",
                                     "－インターネットオプション", "－サウンドとマルチメディア",
                                     "－システムのプロパティ", "－電源の管理"}));
    captions.clear();
    for (QAction* a : r.tools.FormMenu4->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"レジストリ エディタ", "システム設定ユーティリティ", "IP設定",
                                     "クリップボード", "DirectX 診断ツール"}));
    // Before any preparation only the registry editor row shows.
    EXPECT_EQ(r.systemVisible(), (QList<bool>{true, false, false, false, false}));
}

TEST(ToolMenus, SystemToolsByWhatIsThere) {
    struct Case {
        QStringList present;
        QList<bool> visible;
        bool editorEnabled;
        QString editorCaption;
    } cases[] = {
        {{}, {true, false, false, false, false}, false, "(なし)"},
        {{"xclipboard"}, {false, false, false, true, false}, false, "レジストリ エディタ"},
        {{"gnome-system-monitor"},
         {false, true, false, false, false},
         false,
         "レジストリ エディタ"},
        {{"dconf-editor"}, {true, false, false, false, false}, true, "レジストリ エディタ"},
        {{"glxinfo"}, {true, false, false, false, false}, false, "(なし)"}, // no terminal for it
        {{"glxinfo", "xterm", "nm-connection-editor"},
         {false, false, true, false, true},
         false,
         "レジストリ エディタ"},
    };
    for (const Case& c : cases) {
        ToolRig r;
        for (const QString& p : c.present)
            r.present.insert(p);
        r.prepare();
        const QString label = c.present.join(',');
        EXPECT_EQ(r.systemVisible(), c.visible) << label.toStdString();
        EXPECT_EQ(r.tools.FormMenu41[0]->isEnabled(), c.editorEnabled) << label.toStdString();
        EXPECT_EQ(r.tools.FormMenu41[0]->text(), c.editorCaption) << label.toStdString();
    }
}

TEST(ToolMenus, LaunchesTheToolFound) {
    ToolRig r;
    r.present = {"xclipboard", "pavucontrol", "glxinfo", "xterm", "gnome-control-center"};
    r.prepare();
    r.tools.FormMenu41[3]->trigger();
    r.tools.FormMenu41[4]->trigger();
    r.tools.FormMenu31[2]->trigger();
    r.tools.FormMenu31[0]->trigger();
    r.tools.FormMenu30->trigger();
    ASSERT_EQ(r.fakes.processes.calls.size(), 5u);
    EXPECT_EQ(r.fakes.processes.calls[0].program, QStringLiteral("/usr/bin/xclipboard"));
    EXPECT_EQ(r.fakes.processes.calls[1].program, QStringLiteral("/usr/bin/xterm"));
    EXPECT_EQ(r.fakes.processes.calls[1].arguments, (QStringList{"-hold", "-e", "glxinfo"}));
    EXPECT_EQ(r.fakes.processes.calls[2].program, QStringLiteral("/usr/bin/pavucontrol"));
    EXPECT_EQ(r.fakes.processes.calls[3].program, QStringLiteral("/usr/bin/gnome-control-center"));
    EXPECT_EQ(r.fakes.processes.calls[3].arguments, QStringList{"display"});
    EXPECT_EQ(r.fakes.processes.calls[4].arguments, QStringList{});
    for (const auto& c : r.fakes.processes.calls)
        EXPECT_FALSE(c.waited);
    // The two-way tools look again at the click: gone means nothing happens.
    r.present.remove("xclipboard");
    r.tools.FormMenu41[3]->trigger();
    EXPECT_EQ(r.fakes.processes.calls.size(), 5u);
    EXPECT_TRUE(r.fakes.dialogs.shown.empty());
    // Only the panel rows found are shown.
    r.present = {"pavucontrol"};
    r.prepare();
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(r.tools.FormMenu31[k]->isVisible(), k == 2) << k;
}

TEST(ToolMenus, MissingControlPanelAndFailedStartsAreReported) {
    ToolRig r;
    r.prepare();
    r.tools.FormMenu30->trigger();
    ASSERT_EQ(r.fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.fakes.dialogs.shown[0].text,
              QStringLiteral("コントロールパネルが見つかりません。"));
    r.present = {"dconf-editor"};
    r.prepare();
    r.fakes.processes.startResult = false;
    r.tools.FormMenu41[0]->trigger();
    ASSERT_EQ(r.fakes.dialogs.shown.size(), 2u);
    EXPECT_TRUE(r.fakes.dialogs.shown[1].text.contains("/usr/bin/dconf-editor"));
}
