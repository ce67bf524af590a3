// The frame controller window as App connects it: frame steps, the frame display and the
// repeat section of the older engine.
#include "main/browser/file_list_window.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/playback/frame_controller.h"
#include "main/playback/item_opener.h"
#include "main/playback/play_list.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace quillon;
using namespace quillon::test;

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// An App showing one item of a temporary folder (a.avi, b.avi, m.swf).
struct Rig {
    explicit Rig(const QString& item, const QByteArray& ini = {}) {
        for (const char* name : {"a.avi", "b.avi", "m.swf"})
            touch(media.filePath(QLatin1String(name)));
        TestApp::Options o;
        o.arguments = {media.filePath(item)};
        o.settingsIni = ini;
        app = std::make_unique<TestApp>(o);
        older = app->engineFactory.olders[0];
        flash = app->engineFactory.flashes[0];
    }
    FrameControllerWindow* open() {
        app->app().player().FramePath[2]->trigger();
        return app->app().frameController()->window();
    }
    Settings& settings() { return app->app().settings(); }

    QTemporaryDir media;
    std::unique_ptr<TestApp> app;
    FakeOlderMediaEngine* older = nullptr;
    FakeFlashEngine* flash = nullptr;
};

TEST(FrameController, OpensOnceFromTheFormMenuWithItsControls) {
    Rig r(QStringLiteral("a.avi"));
    FrameControllerWindow* w = r.open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("フレーム指定コントローラー"));
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_EQ(r.open(), w); // at most one
    const struct {
        QPushButton* button;
        const char* caption;
        const char* tooltip;
    } buttons[] = {{w->Command1, "<", "1フレーム戻します"},
                   {w->Command2, ">", "1フレーム進めます"},
                   {w->Command3, "≪", "10フレーム戻します"},
                   {w->Command4, "≫", "10フレーム進めます"},
                   {w->Command5, "現再生時間を開始時間に設定", ""},
                   {w->Command6, "現再生時間を終了時間に設定", ""}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.tooltip));
    }
    EXPECT_EQ(w->Frame1->title(), QStringLiteral("区間再生"));
    EXPECT_EQ(w->Check1->text(), QStringLiteral("適用"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("開始時間"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("終了時間"));
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 1000);
    // Buttons are not cut off by the window.
    for (QWidget* c : {static_cast<QWidget*>(w->Command5), static_cast<QWidget*>(w->Command6)})
        EXPECT_GE(c->width(), c->sizeHint().width());
}

TEST(FrameController, EveryNewItemAndThePlayListCloseIt) {
    Rig r(QStringLiteral("a.avi"), "[CONTROL]\r\nAutoMove=1\r\n");
    QPointer<FrameControllerWindow> w = r.open();
    ASSERT_TRUE(w);
    r.app->app().itemOpener()->openItem(r.media.filePath(QStringLiteral("b.avi")),
                                        QStringLiteral("b.avi"), 0);
    EXPECT_FALSE(w);
    EXPECT_EQ(r.app->app().frameController()->window(), nullptr);

    // A new window after that; the end of an item that moves on closes it too.
    w = r.open();
    ASSERT_TRUE(w);
    r.app->app().fileList().List1->setCurrentRow(0);
    w = r.open();
    r.app->app().playList()->endOfItem();
    EXPECT_FALSE(w);

    // Closed by the user: discarded, and made again on the next opening.
    w = r.open();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_NE(r.open(), nullptr);
}

TEST(FrameController, FrameDisplayFollowsTheOlderEnginesState) {
    Rig r(QStringLiteral("a.avi"));
    r.older->fps = 25;
    r.older->position = 10; // frame 250
    r.older->setState(OlderMediaEngine::Paused);
    FrameControllerWindow* w = r.open();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("250"));
    EXPECT_EQ(r.older->displayModeValue, OlderMediaEngine::TimeMode); // switched back

    r.older->setState(OlderMediaEngine::Playing);
    r.older->position = 20;
    r.app->app().frameController()->refreshFrameDisplay(); // a Timer1 tick
    EXPECT_EQ(w->Text1->text(), QStringLiteral("250"));    // kept while playing

    r.older->setState(3);                                  // in transition
    r.app->app().frameController()->refreshFrameDisplay(); // a Timer1 tick
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));

    r.older->setState(OlderMediaEngine::Stopped);
    r.older->position = 4;
    w->Command2->click(); // one frame on: 101
    EXPECT_EQ(w->Text1->text(), QStringLiteral("101"));
}

TEST(FrameController, TenFramesOnAFlashMovieAndTheSectionGroupDisabled) {
    Rig r(QStringLiteral("m.swf"));
    ASSERT_EQ(r.app->app().item().kind, ItemKind::Flash);
    r.flash->gotoFrame(20);
    FrameControllerWindow* w = r.open();
    for (QWidget* c :
         std::initializer_list<QWidget*>{w->Frame1, w->Command5, w->Command6, w->Text2, w->Text3,
                                         w->Check1, w->Label1, w->Label2, w->Label3, w->Label4})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->Command4->isEnabled());

    w->Command4->click();
    EXPECT_EQ(r.flash->frame, 30);
    // The display shows the frame counter's part before "/".
    QLabel* counter = r.app->app().player().Label4;
    counter->setText(QStringLiteral("30 / 99"));
    r.app->app().frameController()->refreshFrameDisplay(); // a Timer1 tick
    EXPECT_EQ(w->Text1->text(), QStringLiteral("30 "));
    counter->setText(QStringLiteral("no slash"));
    r.app->app().frameController()->refreshFrameDisplay(); // a Timer1 tick
    EXPECT_EQ(w->Text1->text(), QStringLiteral("30 "));
    w->Command3->click();
    EXPECT_EQ(r.flash->frame, 20);
}

TEST(FrameController, LoadShowsTheSectionWithoutActingOnTheTick) {
    Rig r(QStringLiteral("a.avi"),
          "[CONTROL]\r\nOnceMore=1\r\nPlayStartTime=12.5\r\nPlayEndTime=40\r\n");
    r.older->calls.clear();
    FrameControllerWindow* w = r.open();
    EXPECT_EQ(w->Text2->text(), QStringLiteral("12.5"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("40"));
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(w->Frame1->isEnabled());
    EXPECT_FALSE(r.older->calls.contains(QStringLiteral("setFileName(") +
                                         r.media.filePath(QStringLiteral("a.avi")) + u')'));
}

TEST(FrameController, UntickingWhilePlayingKeepsThePlaceAndPlaysOn) {
    Rig r(QStringLiteral("a.avi"), "[CONTROL]\r\nOnceMore=1\r\nPlayStartTime=5\r\n");
    FrameControllerWindow* w = r.open();
    r.older->play();
    r.older->position = 42;
    r.older->calls.clear();
    w->Check1->click();
    EXPECT_EQ(r.settings().OnceMore, 0);
    EXPECT_EQ(r.older->calls.first(),
              QStringLiteral("setFileName(") + r.media.filePath(QStringLiteral("a.avi")) + u')');
    EXPECT_DOUBLE_EQ(r.older->position, 42);
    EXPECT_EQ(r.older->state, OlderMediaEngine::Playing);
}

TEST(FrameController, TickingWhileStoppedLeavesItPausedAtTheStart) {
    Rig r(QStringLiteral("a.avi"),
          "[CONTROL]\r\nOnceMore=0\r\nPlayStartTime=12\r\nPlayEndTime=30\r\n");
    FrameControllerWindow* w = r.open();
    r.older->stop();
    r.older->position = 50;
    w->Check1->click();
    EXPECT_EQ(r.settings().OnceMore, 1);
    EXPECT_DOUBLE_EQ(r.older->position, 12);
    EXPECT_DOUBLE_EQ(r.older->selStart, 12);
    EXPECT_DOUBLE_EQ(r.older->selEnd, 30);
    EXPECT_EQ(r.older->state, OlderMediaEngine::Paused);
}

TEST(FrameController, StartAndEndTimesFromThePosition) {
    Rig r(QStringLiteral("a.avi"), "[CONTROL]\r\nEndSel=0\r\n");
    FrameControllerWindow* w = r.open();
    r.older->position = 7.25;
    w->Command5->click();
    EXPECT_DOUBLE_EQ(r.settings().PlayStartTime, 7.25);
    EXPECT_EQ(w->Text2->text(), QStringLiteral("7.25"));
    EXPECT_EQ(r.settings().EndSel, 0);
    EXPECT_FALSE(r.older->calls.contains(QStringLiteral("setSelectionStart(7.25)")));

    r.older->position = 19;
    w->Command6->click();
    EXPECT_EQ(r.settings().EndSel, 1);
    EXPECT_DOUBLE_EQ(r.settings().PlayEndTime, 19);
    EXPECT_EQ(w->Text3->text(), QStringLiteral("19"));
    EXPECT_DOUBLE_EQ(r.older->selEnd, 19);
}

} // namespace
