// The mouse on the player window as other players take it: a double click on the video goes to
// full screen and back, a drop on the window opens as a drop on the file list does.
#include "main/browser/file_list_window.h"
#include "main/playback/player_window.h"
#include "tests/support/test_app.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

void doubleClick(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), button, button,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Drag enter and drop of one path on w; whether the window took the drag.
bool drop(QWidget* w, const QString& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(w->width() / 2, w->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QDropEvent d(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &d);
    return enter.isAccepted() && d.isAccepted();
}

TEST(AppPlayerMouse, DoubleClickOnTheVideoTogglesFullScreen) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("a.mpg")));
    TestApp::Options o;
    o.arguments = {media.filePath(QStringLiteral("a.mpg"))};
    TestApp t(o);
    FakeOlderMediaEngine* older = t.engineFactory.olders[0];
    ASSERT_EQ(older->fileNameValue, media.filePath(QStringLiteral("a.mpg")));
    doubleClick(older);
    EXPECT_EQ(older->displaySizeValue, OlderMediaEngine::FullScreen);
    doubleClick(older, Qt::RightButton); // only the left button
    EXPECT_EQ(older->displaySizeValue, OlderMediaEngine::FullScreen);
    doubleClick(older);
    EXPECT_EQ(older->displaySizeValue, OlderMediaEngine::FitToWindow);
    // Elsewhere on the player window: nothing.
    doubleClick(&t->player());
    EXPECT_EQ(older->displaySizeValue, OlderMediaEngine::FitToWindow);
}

TEST(AppPlayerMouse, AFileOrFolderDroppedOnThePlayerOpens) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("a.mpg")));
    touch(media.filePath(QStringLiteral("b.mpg")));
    touch(media.filePath(QStringLiteral("sub/c.mpg")));
    TestApp::Options o;
    o.arguments = {media.filePath(QStringLiteral("a.mpg"))};
    TestApp t(o);
    FakeOlderMediaEngine* older = t.engineFactory.olders[0];

    ASSERT_TRUE(drop(&t->player(), media.filePath(QStringLiteral("b.mpg"))));
    EXPECT_EQ(older->fileNameValue, media.filePath(QStringLiteral("b.mpg")));

    ASSERT_TRUE(drop(&t->player(), media.filePath(QStringLiteral("sub"))));
    ListBox* list = t->fileList().List1;
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("c.mpg"));
}

} // namespace

namespace {

// An item the engine cannot play: its message over the video instead of a black area, gone
// with the next item.
TEST(AppEngineError, TheEnginesMessageShowsOverTheVideoUntilTheNextItem) {
    QTemporaryDir media;
    touch(media.filePath(QStringLiteral("bad.mpg")));
    touch(media.filePath(QStringLiteral("good.mpg")));
    TestApp::Options o;
    o.start = false;
    TestApp t(o);
    FakeOlderMediaEngine* older = t.engineFactory.olders[0];
    older->failingNames = {media.filePath(QStringLiteral("bad.mpg"))};
    t.start();
    t->openFromOutside(media.filePath(QStringLiteral("bad.mpg")));
    const auto* caption = t->player().findChild<QLabel*>(QStringLiteral("engineErrorCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisibleTo(&t->player()));
    EXPECT_EQ(caption->text(), QStringLiteral("不明なエラーが発生しました。"));
    EXPECT_EQ(caption->geometry(),
              QRect(older->mapTo(&t->player(), QPoint(0, 0)), older->size()));

    t->openFromOutside(media.filePath(QStringLiteral("good.mpg")));
    ASSERT_EQ(older->fileNameValue, media.filePath(QStringLiteral("good.mpg")));
    t->updateErrorCaption();
    EXPECT_FALSE(caption->isVisibleTo(&t->player()));
}

} // namespace
