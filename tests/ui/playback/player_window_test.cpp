#include "main/playback/player_window.h"
#include "tests/support/engine_doubles.h"
#include "tests/support/gtest_qt.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

TEST(PlayerWindow, ButtonCaptionsAndTooltips) {
    PlayerWindow w;
    struct Row {
        QPushButton* button;
        const char* caption;
        const char* tooltip;
    };
    const Row rows[] = {
        {w.Command2, "wide", "ワイド&ノーマル表示"},
        {w.Command6, ">", nullptr},
        {w.Command7, ">>", nullptr},
        {w.Command8, "移動", "入力したURLに移動します"},
        {w.Command9, "<", "戻る"},
        {w.Command10, ">", "進む"},
        {w.Command11, "リストに追加", "リストに追加します"},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.button, nullptr);
        EXPECT_EQ(r.button->text(), QString::fromUtf8(r.caption));
        if (r.tooltip) {
            EXPECT_EQ(r.button->toolTip(), QString::fromUtf8(r.tooltip)) << r.caption;
        }
    }
    EXPECT_EQ(w.Check1->toolTip(),
              QStringLiteral("チェックをいれると画面下のバーや操作ボタンが非表示になります"));
    EXPECT_EQ(w.Slider1->toolTip(), QStringLiteral("シーク バー"));
    EXPECT_EQ(w.Slider2->toolTip(), QStringLiteral("シーク バー"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("0/0"));
    EXPECT_EQ(w.Label5->text(), QStringLiteral("high"));
    EXPECT_EQ(w.hideCaption->text().remove(u'\n'), QStringLiteral("非表示ボタン"));
    EXPECT_EQ(w.hideCaption->text().count(u'\n'), 5); // one character per line

    w.setSkipTimes(96, 86);
    EXPECT_EQ(w.Command7->toolTip(), QStringLiteral("1分36秒スキップ"));
    EXPECT_EQ(w.Command6->toolTip(), QStringLiteral("1分26秒スキップ"));
}

// The six characters share the caption's height; each must be drawn large enough to read
// (the first came out about 7 pixels high).
TEST(PlayerWindow, HideCaptionCharactersAreReadable) {
    PlayerWindow w;
    w.resize(800, 600);
    w.show();
    QApplication::processEvents();
    const QImage shot = w.hideCaption->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(shot.height(), 60);
    const int cell = shot.height() / 6;
    int top = -1, bottom = -1;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0) << "nothing drawn";
    EXPECT_GE(bottom - top + 1, 9) << "the first character is " << bottom - top + 1 << " px high";
}

TEST(PlayerWindow, TimersStartStoppedWithTheirIntervals) {
    PlayerWindow w;
    const std::pair<QTimer*, int> timers[] = {{w.Timer1, 3000}, {w.Timer2, 50}, {w.Timer3, 100},
                                              {w.Timer4, 65},   {w.Timer5, 50}, {w.Timer6, 10}};
    for (const auto& [t, ms] : timers) {
        EXPECT_EQ(t->interval(), ms) << t->objectName().toStdString();
        EXPECT_FALSE(t->isActive());
        EXPECT_EQ(t->isSingleShot(), t == w.Timer6);
    }
}

TEST(PlayerWindow, MenusCarryTheirEntries) {
    PlayerWindow w;
    EXPECT_EQ(w.FormMenu0->title(), QStringLiteral("フォームメニュー"));
    EXPECT_EQ(w.restartmenu->text(), QStringLiteral("再読み込み"));
    EXPECT_EQ(w.FramePath[0]->text(), QStringLiteral("→ 1フレーム進む"));
    EXPECT_EQ(w.FramePath[1]->text(), QStringLiteral("← 1フレーム戻る"));
    EXPECT_EQ(w.FramePath[2]->text(), QStringLiteral("フレーム指定コントローラー"));
    EXPECT_EQ(w.ListUpMenu->text(), QStringLiteral("↑リストアップ"));
    EXPECT_EQ(w.ListClickMenu->text(), QStringLiteral("－再クリック"));
    EXPECT_EQ(w.ListDownMenu->text(), QStringLiteral("↓リストダウン"));
    EXPECT_EQ(w.FlashMenu->title(), QStringLiteral("フラッシュの画質"));
    EXPECT_EQ(w.FlashMenu_KOU->text(), QStringLiteral("High"));
    EXPECT_EQ(w.FlashMenu_CYUU->text(), QStringLiteral("Medium"));
    EXPECT_EQ(w.FlashMenu_TEI->text(), QStringLiteral("Low"));
}

TEST(PlayerWindow, InitialVisibility) {
    PlayerWindow w;
    w.show();
    EXPECT_TRUE(w.Picture1->isHidden());
    EXPECT_FALSE(w.Picture1->isEnabled());
    EXPECT_TRUE(w.Text3->isHidden());
    EXPECT_FALSE(w.webBarVisible());
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(w.Image1[i]->isHidden());
    EXPECT_EQ(w.Image1[0], nullptr);
    EXPECT_TRUE(w.Slider1->isHidden());
    EXPECT_TRUE(w.Slider2->isHidden());
}

// Four etched separators along the window's top edge: shadow at x, highlight at x + 15 twips,
// 180 twips down; the bottom bar carries none.
TEST(PlayerWindow, EtchedSeparatorsRunAlongTheTopEdge) {
    PlayerWindow w;
    w.resize(800, 600);
    w.pictureFrameShape->hide(); // nothing over the window's own face
    w.newerEngineFrame->hide();
    const QImage face = w.grab().toImage();
    const QRgb shadow = w.palette().color(QPalette::Dark).rgb();
    const QRgb light = w.palette().color(QPalette::Light).rgb();
    const QRgb plain = w.palette().color(QPalette::Window).rgb();
    ASSERT_NE(shadow, plain);
    ASSERT_NE(light, plain);
    const int tpp = w.twipsPerPixel();
    for (int xTw : {2250, 3750, 4780, 5810}) {
        EXPECT_EQ(face.pixel(xTw / tpp, 0), shadow) << xTw;
        EXPECT_EQ(face.pixel(xTw / tpp, 170 / tpp), shadow) << xTw;
        EXPECT_EQ(face.pixel((xTw + 15) / tpp, 170 / tpp), light) << xTw;
        EXPECT_EQ(face.pixel(xTw / tpp, 400 / tpp), plain) << xTw; // 180 twips long only
        const QPoint onBar = w.bottomBar->geometry().topLeft() + QPoint(xTw / tpp, 2);
        EXPECT_EQ(face.pixel(onBar), plain) << xTw;
    }
}

struct AreaCase {
    int tpp;
    QSize window;
};

class DisplayArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(DisplayArea, FrameShapeLess80By70Twips) {
    PlayerWindow w(GetParam().tpp);
    w.resize(GetParam().window);
    EXPECT_EQ(w.displayAreaTwips().width(), (GetParam().window.width() - 19) * GetParam().tpp - 80)
        << "known before the window is shown";
    w.show();
    const int tpp = GetParam().tpp;
    const QSize frame = w.pictureFrameShape->size();
    EXPECT_EQ(frame.width(), GetParam().window.width() - 19);
    EXPECT_EQ(frame.height(), GetParam().window.height() - PlayerWindow::kSeekRowPixels -
                                  PlayerWindow::kBottomBarPixels);
    EXPECT_EQ(w.pictureFrameShape->x(), 200 / tpp);
    EXPECT_EQ(w.displayAreaTwips(), QSize(frame.width() * tpp - 80, frame.height() * tpp - 70));
    EXPECT_EQ(w.Picture1->size(),
              QSize((frame.width() * tpp - 80) / tpp, (frame.height() * tpp - 70) / tpp));
    // Separator and button places are given in twips.
    EXPECT_EQ(w.Command6->x(), 5880 / tpp);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DisplayArea,
                         ::testing::Values(AreaCase{15, {800, 600}}, AreaCase{15, {1024, 700}},
                                           AreaCase{12, {800, 600}}));

TEST(PlayerWindow, HostsTheEngines) {
    PlayerWindow w;
    w.resize(800, 600);
    FakeEngineFactory f;
    const EngineSet set = f.makeSet(nullptr);
    w.hostEngines(set.older, set.newer, set.flash, set.browser);
    EXPECT_EQ(w.MediaPlayer1, set.older);
    EXPECT_EQ(set.older->parentWidget(), &w);
    EXPECT_EQ(set.newer->parentWidget(), w.newerEngineFrame);
    EXPECT_EQ(set.flash->parentWidget(), &w);
    EXPECT_EQ(set.browser->parentWidget(), &w);
    EXPECT_EQ(set.older->objectName(), QStringLiteral("MediaPlayer1"));
    EXPECT_EQ(set.older->geometry(), w.pictureFrameShape->geometry());
    EXPECT_EQ(set.older->width(), 800 - 19);
    w.show();
    EXPECT_TRUE(set.flash->isHidden());
    EXPECT_TRUE(set.browser->isHidden());

    // Missing engines are allowed.
    PlayerWindow bare;
    bare.hostEngines(nullptr, nullptr, nullptr, nullptr);
    bare.resize(300, 300);
    EXPECT_EQ(bare.MediaPlayer1, nullptr);
}
