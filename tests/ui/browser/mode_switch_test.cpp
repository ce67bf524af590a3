#include "browser_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

using namespace quillon;
using namespace quillon::test;

class ModeSwitchTest : public BrowserTest {
protected:
    std::map<QString, QWidget*> elements() {
        FileListWindow& w = *window;
        return {{"Drive1", w.Drive1},       {"Dir1", w.Dir1},           {"Image1", w.Image1},
                {"Image2", w.Image2},       {"Image3", w.Image3},       {"Image4", w.Image4},
                {"Label1", w.Label1},       {"Label2", w.Label2},       {"Combo1", w.Combo1},
                {"Command4", w.Command4},   {"Command5", w.Command5},   {"Command7", w.Command7},
                {"Command2", w.Command2},   {"Command1", w.Command1},   {"Command3", w.Command3},
                {"Text2", w.Text2},         {"Command8", w.Command8},   {"Command9", w.Command9},
                {"Command10", w.Command10}, {"Combo4", w.Combo4},       {"Text4", w.Text4},
                {"TreeView1", w.TreeView1}, {"Command11", w.Command11}, {"Command12", w.Command12},
                {"Frame1", w.Frame1},       {"List1", w.List1},         {"Label4", w.Label4},
                {"Option1", w.Option1},     {"Option2", w.Option2},     {"Option3", w.Option3}};
    }
    QStringList shown() {
        QStringList out;
        for (const auto& [name, widget] : elements())
            if (widget->isVisibleTo(window.get()))
                out << name;
        out.sort();
        return out;
    }
    static QStringList sorted(QStringList l) {
        l.sort();
        return l;
    }
};

TEST_F(ModeSwitchTest, EachModeShowsItsElements) {
    const QString folder = makeFolder("m", {{"a.avi", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    const QStringList always{"List1", "Label4", "Option1", "Option2", "Option3"};
    const QStringList fileMode =
        sorted(always + QStringList{"Drive1", "Dir1", "Image1", "Image2", "Image3", "Image4",
                                    "Label1", "Label2", "Combo1", "Command4", "Command5",
                                    "Command7", "Command2", "Command1", "Command3"});
    const QStringList webMode = sorted(always + QStringList{"Text2", "Command8", "Command9"});
    const QStringList virtualMode =
        sorted(always + QStringList{"TreeView1", "Command2", "Command1", "Command3", "Command11",
                                    "Command12", "Label1"});
    EXPECT_EQ(shown(), fileMode);

    window->Frame1->show(); // an open archive closes with the switch away from file mode
    window->Text4->show();  // left over from a link view
    struct Step {
        int mode;
        QStringList visible;
        int listTopTwips;
    };
    const Step steps[] = {{1, webMode, 2500}, {0, fileMode, 4320},    {2, virtualMode, 4320},
                          {1, webMode, 2500}, {2, virtualMode, 2500}, {0, fileMode, 4320}};
    for (const Step& s : steps) {
        browser->switchMode(s.mode);
        EXPECT_EQ(window->listMode, s.mode);
        EXPECT_EQ(shown(), s.visible) << "mode " << s.mode;
        EXPECT_EQ(window->List1->y(), s.listTopTwips / 15) << "mode " << s.mode;
        EXPECT_EQ(window->List1->y() + window->List1->height(), window->height());
    }
}

TEST_F(ModeSwitchTest, LeavingFileModeWithASelectionRequestsAReselect) {
    const QString folder = makeFolder("r", {{"a.avi", 1}, {"b.avi", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    window->List1->setCurrentRow(1);
    item.currentFolder = folder;
    window->Combo1->setEditText("abc");
    int webEntered = 0;
    browser->onEnterWebMode = [&] { ++webEntered; };
    window->Option2->click();
    EXPECT_EQ(webEntered, 1);
    EXPECT_TRUE(window->reselectRequest);
    EXPECT_EQ(item.currentName, QStringLiteral("b.avi"));
    EXPECT_EQ(window->Combo1->currentText(), QString());
    EXPECT_EQ(window->List1->count(), 0);
    EXPECT_EQ(window->List2->count(), 0);

    opened.clear();
    window->Option1->click();
    EXPECT_EQ(rows(window->List1), (QStringList{"a.avi", "b.avi"}));
    EXPECT_EQ(rows(window->List2), (QStringList{folder + "/a.avi", folder + "/b.avi"}));
    EXPECT_EQ(window->List1->currentRow(), 1);
    EXPECT_TRUE(opened.empty()); // the row only shows where the playing item is
    EXPECT_FALSE(window->reselectRequest);
    EXPECT_FALSE(window->folderMatch);
    EXPECT_EQ(window->Label1->text(), QStringLiteral("r"));
    window->List1->setCurrentRow(0); // the user's next choice opens
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, QStringLiteral("a.avi"));
}

// The remembered row is gone when file mode comes back: nothing is selected, and the user's
// first choice is not swallowed by a request left over.
TEST_F(ModeSwitchTest, AReselectThatFindsNoRowLeavesTheNextChoiceAlone) {
    const QString folder = makeFolder("g", {{"a.avi", 1}, {"b.avi", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    window->List1->setCurrentRow(1);
    browser->switchMode(2);
    ASSERT_TRUE(window->reselectRequest);
    ASSERT_TRUE(QFile::rename(folder + "/b.avi", folder + "/c.avi"));
    opened.clear();
    browser->switchMode(0);
    EXPECT_TRUE(window->List1->selectedItems().isEmpty());
    window->List1->setCurrentRow(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, QStringLiteral("a.avi"));
}

TEST_F(ModeSwitchTest, HooksOfTheSwitch) {
    QStringList calls;
    browser->onCloseWebPageWindow = [&] { calls << "closeWebPage"; };
    browser->onLeavingWebMode = [&](bool inList) {
        calls << (inList ? "leaveWebList" : "leaveLinkView");
    };
    browser->onEnterVirtualMode = [&] { calls << "virtual"; };
    browser->onModeSwitchEnd = [&] { calls << "end"; };
    window->Timer2->start();
    browser->switchMode(2);
    EXPECT_FALSE(window->Timer2->isActive());
    browser->switchMode(2); // already chosen: nothing
    browser->switchMode(1);
    window->Command10->show(); // the link view is showing
    browser->switchMode(0);
    EXPECT_EQ(calls, (QStringList{"closeWebPage", "virtual", "end", "closeWebPage", "closeWebPage",
                                  "leaveLinkView", "end"}));
    calls.clear();
    browser->switchMode(1);
    browser->switchMode(2);
    EXPECT_EQ(calls,
              (QStringList{"closeWebPage", "closeWebPage", "leaveWebList", "virtual", "end"}));
    EXPECT_EQ(window->Label1->text(), QString());
}
