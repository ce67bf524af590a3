#include "main/browser/file_list_window.h"
#include "main/playback/player_window.h"
#include "main/systools/form_menu.h"
#include "main/systools/memory_menu.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

QStringList entryNames(QMenu* menu) {
    QStringList names;
    for (QAction* a : menu->actions())
        names << (a->menu() ? a->menu()->objectName() : a->objectName());
    return names;
}

// A point of the player window that is its surface: the older engine's view.
QPoint surfacePoint(PlayerWindow& p) {
    QWidget* view = p.MediaPlayer1;
    return view->mapTo(&p, view->rect().center());
}

void rightClick(QWidget* w, const QPoint& at) {
    QTest::mousePress(w, Qt::RightButton, {}, at);
    QTest::mouseRelease(w, Qt::RightButton, {}, at);
}

struct Visible {
    bool restart, restartSep, frames;
};

Visible visibleEntries(App& app) {
    FormMenu* f = app.formMenu();
    PlayerWindow& p = app.player();
    const bool frames = f->capmenu->isVisible();
    // The whole frame group moves together.
    EXPECT_EQ(f->summenu->isVisible(), frames);
    EXPECT_EQ(f->AVIMenuSen->isVisible(), frames);
    for (QAction* a : p.FramePath)
        EXPECT_EQ(a->isVisible(), frames);
    return {p.restartmenu->isVisible(), f->restartmenusen->isVisible(), frames};
}

} // namespace

TEST(FormMenu, EntriesInTheirOrderWithNamedSeparators) {
    TestApp t;
    QMenu* menu = t->player().FormMenu0;
    EXPECT_EQ(entryNames(menu),
              (QStringList{"capmenu", "summenu", "restartmenu", "restartmenusen", "FramePath_0",
                           "FramePath_1", "FramePath_2", "AVIMenuSen", "ListUpMenu",
                           "ListClickMenu", "ListDownMenu", "ListSortSen", "FormMenu00",
                           "FormMenu1", "FormMenu2", "FormMenu3", "FormMenu4", "FormMenu5"}));
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{"キャプチャー", "サムネールの表示", "再読み込み", "→ 1フレーム進む",
                           "← 1フレーム戻る", "フレーム指定コントローラー", "↑リストアップ",
                           "－再クリック", "↓リストダウン", "状態", "解像度変更", "メモリー開放",
                           "コントロールパネル", "システムツール", "履歴"}));
    for (const char* sep : {"restartmenusen", "AVIMenuSen", "ListSortSen"}) {
        const auto* a = menu->findChild<QAction*>(QLatin1String(sep));
        ASSERT_NE(a, nullptr) << sep;
        EXPECT_TRUE(a->isSeparator());
    }
}

TEST(FormMenu, RightPressPreparesByWhatIsLoaded) {
    TestApp t;
    PlayerWindow& p = t->player();
    auto* older = static_cast<FakeOlderMediaEngine*>(p.MediaPlayer1);
    struct Case {
        const char* file;
        bool flash;
        Visible expected;
    } cases[] = {
        {"/v/Clip.MPG", false, {true, true, true}},
        {"/v/clip.mpeg", false, {true, true, true}},
        {"/v/clip.avi", false, {true, true, true}},
        {"/v/song.mp3", false, {true, true, false}},
        {"", true, {false, true, true}},    // a Flash movie shown
        {"", false, {false, false, false}}, // a picture or a page: no engine file
    };
    for (const Case& c : cases) {
        older->fileNameValue = QString::fromUtf8(c.file);
        p.ShockwaveFlash1->setVisible(c.flash);
        QTest::mousePress(&p, Qt::RightButton, {}, surfacePoint(p));
        const Visible v = visibleEntries(t.app());
        EXPECT_EQ(v.restart, c.expected.restart) << c.file;
        EXPECT_EQ(v.restartSep, c.expected.restartSep) << c.file;
        EXPECT_EQ(v.frames, c.expected.frames) << c.file;
        QTest::mouseRelease(&p, Qt::RightButton, {}, surfacePoint(p));
        EXPECT_TRUE(p.FormMenu0->isVisible()) << c.file;
        p.FormMenu0->hide();
    }
}

TEST(FormMenu, LeftClickChangesNothingAndPopsNothingUp) {
    TestApp t;
    PlayerWindow& p = t->player();
    static_cast<FakeOlderMediaEngine*>(p.MediaPlayer1)->fileNameValue = "/v/song.mp3";
    p.ShockwaveFlash1->hide();
    const bool framesBefore = t->formMenu()->capmenu->isVisible();
    QTest::mouseClick(&p, Qt::LeftButton, {}, surfacePoint(p));
    EXPECT_EQ(t->formMenu()->capmenu->isVisible(), framesBefore);
    EXPECT_FALSE(p.FormMenu0->isVisible());
    // A right click on a control of the bottom bar is that control's, not the surface's.
    rightClick(p.Label6, p.Label6->rect().center());
    EXPECT_FALSE(p.FormMenu0->isVisible());
}

// A view inside an engine that takes the mouse for itself, as a web view's drawing surface
// does: nothing it gets reaches the window.
class MouseTaker : public QWidget {
public:
    using QWidget::QWidget;
    int leftPresses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        leftPresses += e->button() == Qt::LeftButton;
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

TEST(FormMenu, PopsUpOverTheFlashMovieAndWhatItMakesLater) {
    TestApp t;
    PlayerWindow& p = t->player();
    p.ShockwaveFlash1->show();
    // Made after start-up (the first movie), two levels down.
    auto* view = new MouseTaker(p.ShockwaveFlash1);
    auto* surface = new MouseTaker(view);
    view->resize(40, 40);
    surface->resize(20, 20);
    view->show();
    for (QWidget* w : {static_cast<QWidget*>(view), static_cast<QWidget*>(surface)}) {
        rightClick(w, QPoint(5, 5));
        EXPECT_TRUE(p.FormMenu0->isVisible()) << (w == view ? "view" : "surface");
        p.FormMenu0->hide();
    }
    // The left button stays the movie's.
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(surface->leftPresses, 1);
    EXPECT_FALSE(p.FormMenu0->isVisible());
}

TEST(FormMenu, PopsUpOverTheBottomBar) {
    TestApp t;
    PlayerWindow& p = t->player();
    // A point of the bar that no box or button covers.
    QPoint bare(-1, -1);
    for (int x = 0; x < p.bottomBar->width() && bare.x() < 0; ++x)
        for (int y = 0; y < p.bottomBar->height(); ++y)
            if (!p.bottomBar->childAt(x, y)) {
                bare = QPoint(x, y);
                break;
            }
    ASSERT_GE(bare.x(), 0);
    const struct {
        QWidget* w;
        QPoint at;
    } cases[] = {{p.bottomBar, bare},
                 {p.Picture4, p.Picture4->rect().center()},
                 {p.Label4, p.Label4->rect().center()},
                 {p.Label5, p.Label5->rect().center()}};
    for (const auto& c : cases) {
        rightClick(c.w, c.at);
        EXPECT_TRUE(p.FormMenu0->isVisible()) << c.w->objectName().toStdString();
        p.FormMenu0->hide();
    }
}

TEST(FormMenu, PopsUpOverTheFileListButtonsAndLabels) {
    TestApp t;
    FileListWindow& w = t->fileList();
    for (QWidget* c : {static_cast<QWidget*>(w.Command1), static_cast<QWidget*>(w.Command4),
                       static_cast<QWidget*>(w.Label1), static_cast<QWidget*>(w.Label2)}) {
        rightClick(c, c->rect().center());
        EXPECT_TRUE(t->player().FormMenu0->isVisible()) << c->objectName().toStdString();
        t->player().FormMenu0->hide();
    }
}

TEST(FormMenu, MemoryEntriesRefreshedAtEveryPreparation) {
    TestApp t;
    t.fakes.figures.memoryFigures = MemoryFigures{quint64(1023.5 * 1048576), quint64(512) << 20, 0};
    t->formMenu()->prepare();
    MemoryMenu* m = t->formMenu()->memory();
    EXPECT_EQ(m->FormMenu000->text(), QStringLiteral("空きメモリー512.0MB"));
    EXPECT_EQ(m->FormMenu21[0]->text(), QStringLiteral("102MB(10%)開放"));
    EXPECT_EQ(m->FormMenu21[4]->text(), QStringLiteral("511MB(50%)開放"));
    t.fakes.figures.memoryFigures->availablePhysical = quint64(100) << 20;
    t->formMenu()->prepare();
    EXPECT_EQ(m->FormMenu000->text(), QStringLiteral("空きメモリー100.0MB"));
}

TEST(FormMenu, ReleaseStartsTheCleanerWithTheQuotedAmount) {
    TestApp t;
    t.fakes.figures.memoryFigures = MemoryFigures{quint64(255.9 * 1048576), 0, 0};
    MemoryMenu* m = t->formMenu()->memory();
    // No cleaner in the folder: the user is told, nothing is started.
    m->FormMenu21[0]->trigger();
    EXPECT_TRUE(t.fakes.processes.calls.empty());
    ASSERT_EQ(t.fakes.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.fakes.dialogs.shown[0].text.contains("prg/Purgeon/Purgeon"));

    ASSERT_TRUE(t.dir.writeFile("prg/Purgeon/Purgeon", "#!/bin/sh\n"));
    QFile(t.dir.file("prg/Purgeon/Purgeon"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m->FormMenu21[0]->trigger();
    m->FormMenu21[4]->trigger();
    ASSERT_EQ(t.fakes.processes.calls.size(), 2u);
    EXPECT_EQ(t.fakes.processes.calls[0].program, t.dir.file("prg/Purgeon/Purgeon"));
    EXPECT_EQ(t.fakes.processes.calls[0].arguments, QStringList{"\"25\""});
    EXPECT_FALSE(t.fakes.processes.calls[0].waited);
    EXPECT_EQ(t.fakes.processes.calls[1].arguments, QStringList{"\"127\""});
    EXPECT_EQ(t.fakes.dialogs.shown.size(), 1u);
}
