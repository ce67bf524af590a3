#include "tests/ui/input_tick/tick_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

bool isWhite(const QLabel* label) {
    return label->palette().color(QPalette::Window) == QColor(255, 255, 255);
}

} // namespace

TEST_F(TickFixture, MaximizeButtonFlipsTheTilingAndLeavesTheWindowNormal) {
    // Margin tiling: the file list 28 px in; 171 px wide; the player fills the rest.
    ASSERT_FALSE(tiling.flush);
    struct Expect {
        bool flush;
        int listX;
    };
    for (const Expect e : {Expect{true, 0}, Expect{false, 28}}) {
        player->showMaximized();
        QTest::qWait(50); // the platform's own reports of the state arrive too
        EXPECT_FALSE(player->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(tiling.flush, e.flush);
        EXPECT_EQ(tiling.fileListLeft, e.listX * 15);
        EXPECT_EQ(tiling.playerLeft, (e.listX + 171) * 15);
        EXPECT_EQ(tiling.playerWidth, 1024 * 15 - tiling.playerLeft);
        EXPECT_EQ(files->frameGeometry().x(), e.listX);
        EXPECT_TRUE(files->isVisible());
        EXPECT_EQ(player->frameGeometry(), QRect(e.listX + 171, 0, 1024 - e.listX - 171, 740));
    }
}

TEST_F(TickFixture, MaximizeWhileWideGivesThePlayerTheFileListPlace) {
    behaviour->wideToggle();
    ASSERT_TRUE(behaviour->wide());
    player->showMaximized();
    QTest::qWait(50);
    EXPECT_TRUE(tiling.flush);
    EXPECT_EQ(tiling.playerLeft, 0);
    EXPECT_EQ(player->frameGeometry(), QRect(0, 0, 1024, 740));
    EXPECT_FALSE(files->isVisible());
}

TEST_F(TickFixture, SplitterKeepsTheFileListAtLeast171PixelsAndThePlayer2000Twips) {
    setScreen(640, 480); // work area 9600 twips wide
    placeAsTiled();
    struct Case {
        int offset;
        int formChangeWidth;
        int playerWidth;
    };
    const Case cases[] = {
        {10000, 9600 - 2000 - 2985, 2000}, // far right: the player exactly 2000 twips
        {-10000, 0, 9600 - 2985},          // far left: the file list exactly 171 px
        {300, 300, 9600 - 3285},
        {-150, 150, 9600 - 3135},
    };
    for (const Case& c : cases) {
        behaviour->splitterRelease(c.offset);
        EXPECT_EQ(settings.FormChangeWidth, c.formChangeWidth) << c.offset;
        EXPECT_EQ(tiling.fileListWidth, 2565 + c.formChangeWidth) << c.offset;
        EXPECT_EQ(tiling.playerWidth, c.playerWidth) << c.offset;
        EXPECT_EQ(tiling.playerLeft + tiling.playerWidth, 9600);
        EXPECT_EQ(player->frameGeometry().x(), tiling.playerLeft / 15);
        EXPECT_EQ(player->frameGeometry().width(), c.playerWidth / 15);
        EXPECT_EQ(files->frameGeometry().width(), tiling.fileListWidth / 15);
    }
}

TEST_F(TickFixture, RestoringDefaultWidthsUndoesTheSplitter) {
    const QRect list = files->frameGeometry();
    const QRect playerBefore = player->frameGeometry();
    behaviour->splitterRelease(1500);
    ASSERT_EQ(settings.FormChangeWidth, 1500);
    behaviour->restoreDefaultWidths();
    EXPECT_EQ(settings.FormChangeWidth, 0);
    EXPECT_EQ(files->frameGeometry(), list);
    EXPECT_EQ(player->frameGeometry(), playerBefore);
}

TEST_F(TickFixture, EscTogglesWideViewAndTheHideBoxWithAutoHide) {
    open(QStringLiteral("a.mpg"));
    for (const int autoHide : {1, 0}) {
        settings.AutoHide = qint16(autoHide);
        player->Check1->setChecked(false);
        releaseAll();
        ticks(1);
        const QRect normal = player->frameGeometry();

        press(Qt::Key_Escape);
        ticks(3);
        EXPECT_TRUE(behaviour->wide());
        EXPECT_FALSE(files->isVisible());
        EXPECT_EQ(player->frameGeometry(),
                  QRect(normal.x() - 171, normal.y(), normal.width() + 171, normal.height()));
        EXPECT_EQ(player->Check1->isChecked(), autoHide == 1);
        EXPECT_EQ(older->displaySizeValue, OlderMediaEngine::FitToWindow);

        releaseAll();
        ticks(1);
        press(Qt::Key_Escape);
        ticks(1);
        EXPECT_FALSE(behaviour->wide());
        EXPECT_TRUE(files->isVisible());
        EXPECT_EQ(player->frameGeometry(), normal);
        EXPECT_FALSE(player->Check1->isChecked());
    }
}

// Esc that closes a drop-down of the file list is the drop-down's: held on after it has
// gone, it does not switch the wide view; pressed again, it does.
TEST_F(TickFixture, EscThatClosesADropDownDoesNotSwitchTheWideView) {
    open(QStringLiteral("a.mpg"));
    front = FrontWindow::FileList;
    bool popup = true;
    tick->inputs.popupOpen = [&popup] { return popup; };
    releaseAll();
    ticks(2);
    press(Qt::Key_Escape);
    ticks(1);
    popup = false; // the drop-down took the press and closed
    ticks(3);
    EXPECT_FALSE(behaviour->wide());
    releaseAll();
    ticks(1);
    press(Qt::Key_Escape);
    ticks(1);
    EXPECT_TRUE(behaviour->wide());
}

TEST_F(TickFixture, WideButtonIsTheSameToggle) {
    player->Command2->click();
    EXPECT_TRUE(behaviour->wide());
    EXPECT_FALSE(files->isVisible());
    player->Command2->click();
    EXPECT_FALSE(behaviour->wide());
    EXPECT_TRUE(files->isVisible());
}

TEST_F(TickFixture, HideBoxHidesTheMediaBarAndRunsTheTitleClock) {
    older->loadedDuration = 125;
    open(QStringLiteral("a.mpg"));
    ASSERT_TRUE(older->controls);
    player->Check1->setChecked(true);
    EXPECT_FALSE(older->controls);
    EXPECT_TRUE(player->Timer1->isActive());
    EXPECT_TRUE(player->windowTitle().contains(QStringLiteral(" / 2:05 ≫ Quillon - a.mpg")))
        << player->windowTitle().toStdString();

    player->Check1->setChecked(false);
    EXPECT_TRUE(older->controls);
    EXPECT_FALSE(player->Timer1->isActive());
    EXPECT_EQ(player->windowTitle(), QStringLiteral("Quillon - a.mpg"));
}

TEST_F(TickFixture, HideBoxKeepsTheTitleClockOffAfterTheUnknownError) {
    open(QStringLiteral("a.mpg"));
    older->errorText = QStringLiteral("不明なエラーが発生しました。");
    player->Check1->setChecked(true);
    EXPECT_FALSE(player->Timer1->isActive());
}

TEST_F(TickFixture, HideBoxSlowsTheFlashTickAndBack) {
    flash->loadedFrames = 120;
    open(QStringLiteral("m.swf"));
    player->Check1->setChecked(true);
    EXPECT_TRUE(player->Timer2->isActive());
    EXPECT_EQ(player->Timer2->interval(), 500);
    EXPECT_FALSE(player->Slider1->isVisibleTo(player.get()));

    selected.clear();
    state.currentName = QStringLiteral("current.swf");
    player->Check1->setChecked(false);
    EXPECT_EQ(player->Timer2->interval(), 50);
    EXPECT_TRUE(player->Slider1->isVisibleTo(player.get()));
    EXPECT_EQ(player->windowTitle(), QStringLiteral("Quillon - current.swf"));
}

TEST_F(TickFixture, MouseLockButtonsMoveTheFileListAlone) {
    for (const char* name : {"a.mpg", "b.mpg", "c.mpg"})
        files->List1->addItem(QString::fromLatin1(name));
    files->List1->setCurrentRow(2);

    // Off: only the left button switches the mode on.
    QTest::mouseClick(player->Label6, Qt::RightButton);
    EXPECT_FALSE(isWhite(player->Label6));
    EXPECT_EQ(files->List1->currentRow(), 2);
    QTest::mouseClick(player->Label6, Qt::LeftButton);
    EXPECT_TRUE(isWhite(player->Label6));
    EXPECT_EQ(files->List1->currentRow(), 2);
    EXPECT_TRUE(behaviour->mailboxFieldRect().contains(cursor));

    struct Step {
        Qt::MouseButton button;
        int row;
    };
    const Step steps[] = {
        {Qt::RightButton, 0}, // from the last row to the first
        {Qt::LeftButton, 0},  // nothing above the first
        {Qt::RightButton, 1}, {Qt::RightButton, 2}, {Qt::LeftButton, 1},
    };
    for (const Step& s : steps) {
        QTest::mouseClick(player->Label6, s.button);
        EXPECT_EQ(files->List1->currentRow(), s.row) << int(s.button);
    }

    const int imageTop = player->Image3->y();
    QTest::mouseClick(player->Label6, Qt::MiddleButton);
    EXPECT_EQ(player->Image3->y(), imageTop - 5000 / 15);
    EXPECT_EQ(files->List1->currentRow(), 1);
}

// A right click as the window system delivers it: press, context menu request, release. The
// player window's form menu (a custom context menu, as App sets it up) must not open over the
// field, or it takes the release and the row never moves.
TEST_F(TickFixture, MouseLockRightClickSelectsTheNextRowWithoutTheFormMenu) {
    for (const char* name : {"a.mpg", "b.mpg"})
        files->List1->addItem(QString::fromLatin1(name));
    files->List1->setCurrentRow(0);
    player->setContextMenuPolicy(Qt::CustomContextMenu);
    int menus = 0;
    QObject::connect(player.get(), &QWidget::customContextMenuRequested, [&] { ++menus; });
    QTest::mouseClick(player->Label6, Qt::LeftButton);
    ASSERT_TRUE(isWhite(player->Label6));

    const QPoint at(4, 4);
    QTest::mousePress(player->Label6, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, player->Label6->mapToGlobal(at));
    QApplication::sendEvent(player->Label6, &menu);
    QTest::mouseRelease(player->Label6, Qt::RightButton, {}, at);
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(files->List1->currentRow(), 1);

    // Elsewhere on the window the form menu still opens.
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, QPoint(2, 2),
                                player->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(player.get(), &elsewhere);
    EXPECT_EQ(menus, 1);
}

TEST_F(TickFixture, MouseLockWithoutSelectionOrRows) {
    behaviour->mouseLockButton(Qt::LeftButton);
    behaviour->mouseLockButton(Qt::RightButton); // empty list: nothing
    EXPECT_EQ(files->List1->currentRow(), -1);
    files->List1->addItem(QStringLiteral("a.mpg"));
    files->List1->addItem(QStringLiteral("b.mpg"));
    files->List1->setCurrentRow(-1);
    behaviour->mouseLockButton(Qt::LeftButton); // no selection: nothing
    EXPECT_EQ(files->List1->currentRow(), -1);
    behaviour->mouseLockButton(Qt::RightButton);
    EXPECT_EQ(files->List1->currentRow(), 0);

    // A row the focus made current is no selection: left does nothing, right takes row 0.
    files->List1->addItem(QStringLiteral("c.mpg"));
    struct Case {
        Qt::MouseButton button;
        int current;
        int selected;
    };
    for (const Case c :
         {Case{Qt::LeftButton, 1, -1}, Case{Qt::RightButton, 1, 0}, Case{Qt::RightButton, 0, 0}}) {
        files->List1->setCurrentRow(c.current);
        files->List1->clearSelection();
        ASSERT_EQ(files->List1->selectedRow(), -1);
        behaviour->mouseLockButton(c.button);
        EXPECT_EQ(files->List1->selectedRow(), c.selected) << int(c.button) << c.current;
    }
}

TEST_F(TickFixture, MailboxFieldLiesInsideTheMouseLockField) {
    const QRect label(player->Label6->mapToGlobal(QPoint(0, 0)), player->Label6->size());
    EXPECT_TRUE(label.contains(behaviour->mailboxFieldRect()));
    behaviour->wideToggle(); // moved with the window
    const QRect moved(player->Label6->mapToGlobal(QPoint(0, 0)), player->Label6->size());
    EXPECT_NE(moved, label);
    EXPECT_TRUE(moved.contains(behaviour->mailboxFieldRect()));
}

TEST_F(TickFixture, FocusButtonPassesFocusToTheFirstVisibleViewWhenNotLocked) {
    open(QStringLiteral("a.mpg"));
    behaviour->focusButton();
    EXPECT_EQ(player->focusWidget(), older);

    flash->loadedFrames = 120;
    open(QStringLiteral("m.swf"));
    player->Check1->setChecked(false);
    behaviour->focusButton();
    EXPECT_EQ(player->focusWidget(), player->Slider1);

    player->Command1->setFocus();
    behaviour->mouseLockButton(Qt::LeftButton);
    behaviour->focusButton();
    EXPECT_EQ(player->focusWidget(), player->Command1);
}

TEST_F(TickFixture, MinimizingHidesTheFileListAndRestoringShowsItUnlessWide) {
    player->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(files->isVisible());
    player->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(files->isVisible());

    behaviour->wideToggle();
    player->showMinimized();
    player->showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(files->isVisible());
}

TEST_F(TickFixture, WindowEventsChangeNothingBeforeThePlayerHasLoaded) {
    loaded = false;
    player->showMaximized();
    QTest::qWait(50);
    EXPECT_FALSE(tiling.flush);
    player->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(files->isVisible());
}

TEST_F(TickFixture, PagesFollowThePlayerWindowsSize) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("Script/midi.htm"), "<embed src=\"Quillon_File\">"));
    opener->setScriptTable({QStringLiteral("*.mid midi.htm")});
    QWidget* browser = player->WebBrowser1;
    struct Case {
        const char* name;
        ItemKind kind;
    };
    for (const Case c :
         {Case{"index.html", ItemKind::WebPage}, Case{"song.mid", ItemKind::ScriptPage}}) {
        open(QString::fromLatin1(c.name));
        ASSERT_EQ(state.kind, c.kind) << c.name;
        ASSERT_EQ(browser->width(), player->width() - 19) << c.name;
        const int top = browser->y();
        const int belowPage = player->height() - browser->geometry().bottom();

        behaviour->wideToggle();
        EXPECT_EQ(browser->width(), player->width() - 19) << c.name;
        behaviour->wideToggle();
        behaviour->splitterRelease(1500);
        EXPECT_EQ(browser->width(), player->width() - 19) << c.name;
        player->resize(player->width(), player->height() - 100);
        EXPECT_EQ(browser->width(), player->width() - 19) << c.name;
        EXPECT_EQ(browser->y(), top) << c.name;
        EXPECT_EQ(player->height() - browser->geometry().bottom(), belowPage) << c.name;
        behaviour->restoreDefaultWidths();
        placeAsTiled();
    }
}
