// The picture view's zoom, drag, information caption, menu and saves.
#include "main/pictures/picture_menu.h"
#include "main/pictures/picture_reading.h"
#include "tests/support/player_rig.h"

#include <QFrame>
#include <QImageReader>
#include <QPainter>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QApplication>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

class PictureDisplay : public ::testing::Test, protected PlayerRig {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pictures->hooks.dialogs = fakes.services().dialogs;
        pictures->hooks.appDir = dir.path();
        window->show();
    }
    // A w x h picture, left half red and right half blue, shown in a box of boxPx pixels.
    QString show(int w, int h, QSize boxPx = {1000, 1000}, int bmpResize = 0) {
        const QString path = file(QStringLiteral("pic.bmp"));
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                img.setPixel(x, y, qRgb(0, 0, 255));
        EXPECT_TRUE(img.save(path, "BMP"));
        pictures->showStandardPicture(path, boxPx * 15, bmpResize);
        return path;
    }
};

} // namespace

TEST_F(PictureDisplay, ZoomStepsStopAtTheCapAndAtOnePercent) {
    show(10, 4);
    pictures->setZoom(3598);
    pictures->zoomStep(5); // 3703 %: capped
    EXPECT_FLOAT_EQ(pictures->zoomOffset(), 3600.0f);
    EXPECT_EQ(window->Image3->size(), QSize(370, 148));
    pictures->zoomStep(1); // 3601: capped again
    EXPECT_FLOAT_EQ(pictures->zoomOffset(), 3600.0f);

    pictures->setZoom(-95);
    for (int i = 0; i < 5; ++i)
        pictures->zoomStep(-5);
    EXPECT_FLOAT_EQ(pictures->zoomOffset(), -99.0f); // 1 %, not zero or below
    EXPECT_GE(window->Image3->width(), 1);
    EXPECT_GE(window->Image3->height(), 1);
    pictures->zoomStep(1);
    EXPECT_FLOAT_EQ(pictures->zoomOffset(), -98.0f);
}

// Fit to window of the same picture is covered with the standard picture view's sizing.
TEST_F(PictureDisplay, FitToWidthOfAWidePicture) {
    show(4000, 1000, {2000, 2000});
    pictures->fitToWidth();
    EXPECT_FLOAT_EQ(pictures->zoomOffset(), -50.0f);
    EXPECT_EQ(window->Image3->size(), QSize(2000, 500));
}

TEST_F(PictureDisplay, InformationCaption) {
    show(320, 240);
    EXPECT_EQ(pictures->infoCaption(), QStringLiteral("320x240 (100%)"));
    pictures->setZoom(100); // 9600 x 7200 twips against 4800 loaded
    EXPECT_EQ(pictures->infoCaption(), QStringLiteral("640x480 (200%)"));
    pictures->setZoom(-66.7f);
    EXPECT_EQ(pictures->infoCaption(), QStringLiteral("107x80 (33%)"));
}

TEST_F(PictureDisplay, ALeftDragMovesTheViewOnceAtTheRelease) {
    show(200, 100);
    for (bool onBox : {false, true}) {
        SCOPED_TRACE(onBox ? "pressed on the box" : "pressed on the view");
        pictures->reposition();
        window->Image3->move(2, 3);
        // From (100, 100) to (400, 250) twips in the coordinates of the control pressed.
        pictures->press(Qt::LeftButton, 100, 100, onBox);
        EXPECT_TRUE(window->Shape2->isVisible());
        const QPoint marker = onBox ? QPoint(100, 100) / 15 : QPoint(2, 3) + QPoint(100, 100) / 15;
        EXPECT_EQ(window->Shape2->pos(), marker);
        EXPECT_EQ(window->Image3->pos(), QPoint(2, 3)); // nothing moves while held
        pictures->release(400, 250);
        EXPECT_FALSE(window->Shape2->isVisible());
        EXPECT_EQ(window->Image3->pos(), QPoint(2 + 20, 3 + 10)); // 300 and 150 twips
    }
    // A right click's release moves nothing.
    const QPoint before = window->Image3->pos();
    EXPECT_TRUE(pictures->press(Qt::RightButton, 10, 10, true));
    pictures->release(900, 900);
    EXPECT_EQ(window->Image3->pos(), before);
    EXPECT_FALSE(pictures->press(Qt::MiddleButton, 10, 10, true));
}

TEST_F(PictureDisplay, RightClickOnThePictureOpensThePictureMenuNotTheFormMenu) {
    show(320, 240);
    PictureMenu menu(*window, *pictures);
    QStringList popped;
    menu.popup = [&](QMenu* m, const QPoint&) { popped << m->objectName(); };
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy formMenu(window.get(), &QWidget::customContextMenuRequested);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), window->Image3->mapToGlobal(QPointF(5, 5)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(window->Image3, &press);
    QContextMenuEvent ctx(QContextMenuEvent::Mouse, QPoint(5, 5), window->Image3->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(window->Image3, &ctx);
    EXPECT_EQ(popped, QStringList{QStringLiteral("pictureMenu")});
    EXPECT_EQ(menu.PicMenuInfo0->text(), QStringLiteral("320x240 (100%)"));
    EXPECT_EQ(formMenu.count(), 0);

    // The entries, in order, with their captions.
    QStringList captions;
    for (QAction* a : menu.pictureMenu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("320x240 (100%)"), "-",
                                     QStringLiteral("元画像を名前を付けて保存"),
                                     QStringLiteral("表示画像を名前を付けて保存"), "-",
                                     QStringLiteral("ウインドウに位置を合わせる"), "-",
                                     QStringLiteral("リサイズ"), "-", QStringLiteral("エフェクト"),
                                     "-", QStringLiteral("プロパティ")}));
    menu.pictureMenu12->trigger();
    EXPECT_FLOAT_EQ(pictures->zoomOffset(), 5.0f);
    menu.pictureMenu22->trigger();
    menu.pictureMenu2->trigger();
    EXPECT_FLOAT_EQ(pictures->zoomOffset(), -1.0f);
    menu.gensundaimenu->trigger();
    EXPECT_EQ(window->Image3->size(), QSize(320, 240));

    // A left drag through real mouse events on the box (pixels).
    window->Image3->move(0, 0);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 10), window->Picture1->mapToGlobal(QPointF(10, 10)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->Picture1, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(50, 30), window->Picture1->mapToGlobal(QPointF(50, 30)),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->Picture1, &up);
    EXPECT_EQ(window->Image3->pos(), QPoint(40, 20));
}

TEST_F(PictureDisplay, SaveSourceWritesTheLoadedPictureSaveShownTheZoomedAndChangedOne) {
    show(40, 20);
    // An effect changed the working picture.
    QImage changed = pictures->workingPicture().copy();
    changed.invertPixels();
    pictures->replaceWorkingPicture(changed);
    pictures->setZoom(100);

    const QString source = file(QStringLiteral("source.bmp"));
    fakes.dialogs.paths = {source};
    ASSERT_TRUE(pictures->saveSourcePicture());
    ASSERT_FALSE(fakes.dialogs.shown.empty());
    EXPECT_EQ(fakes.dialogs.shown.back().kind, QStringLiteral("save"));
    EXPECT_EQ(fakes.dialogs.shown.back().text, file(QStringLiteral("pic"))); // without ".bmp"
    QImage s(source);
    EXPECT_EQ(s.size(), QSize(40, 20));
    EXPECT_EQ(s.pixel(0, 0), qRgb(255, 0, 0));

    const QString shown = file(QStringLiteral("shown.bmp"));
    fakes.dialogs.paths = {shown};
    ASSERT_TRUE(pictures->saveShownPicture());
    QImage t(shown);
    EXPECT_EQ(t.size(), QSize(80, 40));
    EXPECT_EQ(t.pixel(0, 0), qRgb(0, 255, 255));   // inverted red
    EXPECT_EQ(t.pixel(79, 39), qRgb(255, 255, 0)); // inverted blue
    EXPECT_EQ(pictures->workingPicture().size(), QSize(80, 40));
}

TEST_F(PictureDisplay, AnExistingFileIsOverwrittenOnlyOnYes) {
    show(8, 8);
    const QString target = file(QStringLiteral("there.bmp"));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("there.bmp"), "keep me"));
    fakes.dialogs.paths = {target};
    fakes.dialogs.answers = {MsgAnswer::No};
    EXPECT_FALSE(pictures->saveSourcePicture());
    EXPECT_EQ(fakes.dialogs.shown.back().text,
              target + QStringLiteral("は既に存在しています。\n上書きしますか？"));
    EXPECT_EQ(fakes.dialogs.shown.back().buttons, MsgButtons::YesNo);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    kept.close();

    fakes.dialogs.paths = {target};
    fakes.dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(pictures->saveSourcePicture());
    EXPECT_EQ(QImage(target).size(), QSize(8, 8));

    // Cancel: nothing asked, nothing written.
    fakes.dialogs.paths = {QString()};
    const size_t before = fakes.dialogs.shown.size();
    EXPECT_FALSE(pictures->saveShownPicture());
    EXPECT_EQ(fakes.dialogs.shown.size(), before + 1);
}

TEST_F(PictureDisplay, PropertiesAskForThePicturePath) {
    const QString path = show(4, 4);
    QStringList asked;
    pictures->hooks.showProperties = [&](const QString& p) { asked << p; };
    pictures->showProperties();
    EXPECT_EQ(asked, QStringList{path});
}

namespace {

void put16(QByteArray& b, int v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, quint32 v) {
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}

// A placeable metafile of 100 x 50 units at 100 units per inch: a solid red rectangle over
// all of it.
QByteArray redRectangleWmf() {
    QByteArray placeable;
    put32(placeable, 0x9AC6CDD7u);
    put16(placeable, 0);
    for (int v : {0, 0, 100, 50})
        put16(placeable, v);
    put16(placeable, 100);
    put32(placeable, 0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(uchar(placeable[i]) | (uchar(placeable[i + 1]) << 8));
    put16(placeable, sum);

    QByteArray records;
    // CreateBrushIndirect: solid, red.
    put32(records, 7);
    put16(records, 0x02FC);
    put16(records, 0);
    put32(records, 0x000000FF);
    put16(records, 0);
    // SelectObject 0.
    put32(records, 4);
    put16(records, 0x012D);
    put16(records, 0);
    // Rectangle: bottom, right, top, left.
    put32(records, 7);
    put16(records, 0x041B);
    for (int v : {50, 100, 0, 0})
        put16(records, v);
    // End of file.
    put32(records, 3);
    put16(records, 0);

    QByteArray header;
    put16(header, 1);
    put16(header, 9);
    put16(header, 0x0300);
    put32(header, quint32((18 + records.size()) / 2));
    put16(header, 1);
    put32(header, 7);
    put16(header, 0);
    return placeable + header + records;
}

} // namespace

TEST_F(PictureDisplay, WindowsMetafilesAreDrawn) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("a.wmf"), redRectangleWmf()));
    pictures->showStandardPicture(file(QStringLiteral("a.wmf")), QSize(15000, 15000), 0);
    const QImage& img = pictures->workingPicture();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(96, 48)); // 1 x 0.5 inch at 96 dots per inch
    EXPECT_EQ(img.pixel(48, 24), qRgb(255, 0, 0));
    // Damaged: an empty picture, no crash.
    QByteArray cut = redRectangleWmf();
    cut.truncate(30);
    ASSERT_TRUE(dir.writeFile(QStringLiteral("b.wmf"), cut));
    pictures->showStandardPicture(file(QStringLiteral("b.wmf")), QSize(15000, 15000), 0);
    EXPECT_TRUE(pictures->workingPicture().isNull());
    ASSERT_TRUE(dir.writeFile(QStringLiteral("c.emf"), "EMF is not read"));
    pictures->showStandardPicture(file(QStringLiteral("c.emf")), QSize(15000, 15000), 0);
    EXPECT_TRUE(pictures->workingPicture().isNull());
}

#include "main/pictures/picture_effects.h"

TEST_F(PictureDisplay, EffectsStackAndWorkAtTheShownSize) {
    show(40, 20);
    PictureMenu menu(*window, *pictures);
    PictureEffects fx(menu.PicEffect0, *window, *pictures, fakes.services().dialogs);
    // The tree and its captions.
    QStringList top;
    for (QAction* a : menu.PicEffect0->actions())
        top << a->text();
    EXPECT_EQ(top, (QStringList{QStringLiteral("明るさ調整"), QStringLiteral("ぼかす"),
                                QStringLiteral("モザイク"), QStringLiteral("グレイスケール"),
                                QStringLiteral("ネガポジ"), QStringLiteral("エンボス")}));
    EXPECT_EQ(fx.PicEffect002[1]->text(), QStringLiteral("強    (10ピクセル)"));
    EXPECT_EQ(fx.brightnessEntries[6]->text(), QStringLiteral(" 指定する"));
    EXPECT_EQ(fx.PicEffect00->actions().size(), 9); // seven entries, two separators

    pictures->setZoom(10);
    fx.PicEffect04->trigger(); // negative, at 110 %
    EXPECT_EQ(pictures->workingPicture().size(), QSize(44, 22));
    EXPECT_EQ(pictures->workingPicture().pixel(0, 0), qRgb(0, 255, 255));
    fx.brightnessEntries[0]->trigger(); // +30 on the result, not enlarged again
    EXPECT_EQ(pictures->workingPicture().size(), QSize(44, 22));
    EXPECT_EQ(pictures->workingPicture().pixel(0, 0), qRgb(30, 255, 255));
    // Saving the source still gives the loaded picture.
    fakes.dialogs.paths = {file(QStringLiteral("s.bmp"))};
    ASSERT_TRUE(pictures->saveSourcePicture());
    EXPECT_EQ(QImage(file(QStringLiteral("s.bmp"))).pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(PictureDisplay, AskedValuesOfTheEffects) {
    show(8, 8);
    PictureMenu menu(*window, *pictures);
    PictureEffects fx(menu.PicEffect0, *window, *pictures, fakes.services().dialogs);
    const QImage before = pictures->workingPicture().convertToFormat(QImage::Format_RGB32);
    // Cancelled, zero, and no number: nothing changes.
    fakes.dialogs.inputs = {QString(), QStringLiteral("0"), QStringLiteral("abc")};
    for (int i = 0; i < 3; ++i)
        fx.run(0, 6);
    EXPECT_EQ(pictures->workingPicture().convertToFormat(QImage::Format_RGB32), before);
    ASSERT_FALSE(fakes.dialogs.shown.empty());
    EXPECT_EQ(fakes.dialogs.shown.back().kind, QStringLiteral("input"));
    EXPECT_EQ(fakes.dialogs.shown.back().title, QStringLiteral("明るさレベル"));
    EXPECT_EQ(fakes.dialogs.shown.back().text,
              QStringLiteral("明るさレベル(-255～255)を入力してください。(単位:レベル)"));
    EXPECT_EQ(fakes.dialogs.inputDefaults.value(0), QStringLiteral("10"));
    fakes.dialogs.inputs = {QStringLiteral("1000")};
    fx.run(0, 6);
    EXPECT_EQ(pictures->workingPicture().pixel(7, 7), qRgb(255, 255, 255));

    // The mosaic on a picture whose every pixel differs, so the block size shows.
    QImage ramp(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ramp.setPixel(x, y, qRgb(x * 30, y * 30, 100));
    ASSERT_TRUE(ramp.save(file(QStringLiteral("ramp.bmp")), "BMP"));
    pictures->showStandardPicture(file(QStringLiteral("ramp.bmp")), QSize(15000, 15000), 0);
    ASSERT_EQ(pictures->workingPicture().pixel(3, 3), qRgb(90, 90, 100));
    fakes.dialogs.inputs = {QStringLiteral("3.5")}; // rounds to 4
    fx.run(2, 6);
    EXPECT_EQ(fakes.dialogs.shown.back().kind, QStringLiteral("input"));
    EXPECT_EQ(fakes.dialogs.shown.back().title, QStringLiteral("モザイクのブロックサイズ"));
    EXPECT_EQ(fakes.dialogs.shown.back().text,
              QStringLiteral("モザイクのブロックサイズを入力してください。(単位:ピクセル)"));
    EXPECT_EQ(fakes.dialogs.inputDefaults.last(), QStringLiteral("2"));
    const QImage m = pictures->workingPicture();
    // 4 x 4 blocks of the mean of their pixels (0, 30, 60, 90 give 45).
    for (const QPoint& p : {QPoint(0, 0), QPoint(3, 0), QPoint(0, 3), QPoint(3, 3)})
        EXPECT_EQ(m.pixel(p), qRgb(45, 45, 100)) << p.x() << "," << p.y();
    EXPECT_EQ(m.pixel(4, 4), qRgb(165, 165, 100));
    EXPECT_EQ(m.pixel(7, 0), qRgb(165, 45, 100));
    EXPECT_EQ(window->Image3->cursor().shape(), Qt::OpenHandCursor);
}

#include "main/browser/file_list_window.h"
#include "tests/support/test_app.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// While an effect works, both windows are drawn once with the busy cursor on, the file list
// as well as the player.
TEST(PictureEffectsApp, TheBusyStepRepaintsBothWindows) {
    QTemporaryDir media;
    const QString picture = media.filePath(QStringLiteral("shot.bmp"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(picture, "BMP"));
    TestApp t;
    t->receiveHandOff(picture);
    ASSERT_EQ(t->item().kind, ItemKind::Picture);
    ASSERT_NE(t->pictureEffects(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t->fileList()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t->player()));
    PaintCounter list, player;
    t->fileList().installEventFilter(&list);
    t->player().installEventFilter(&player);
    QCoreApplication::processEvents();
    list.paints = player.paints = 0;
    t->pictureEffects()->run(4, 0); // negative
    EXPECT_GT(player.paints, 0);
    EXPECT_GT(list.paints, 0);
    t->fileList().removeEventFilter(&list);
    t->player().removeEventFilter(&player);
}

// An 8000 x 6000 photo (48 megapixels, 183 MB as four bytes a pixel) is above Qt's default
// reader limit; it shows, fits, reports its size and saves like a small one.
class LargePicture : public PictureDisplay, public ::testing::WithParamInterface<const char*> {};

TEST_P(LargePicture, ShowsFitsAndSaves) {
    const char* format = GetParam();
    const QString path = file(QStringLiteral("photo.") + QString::fromLatin1(format).toLower());
    {
        QImage img(8000, 6000, QImage::Format_RGB32);
        img.fill(Qt::red);
        QPainter p(&img);
        p.fillRect(4000, 0, 4000, 6000, Qt::blue);
        p.end();
        ASSERT_TRUE(img.save(path, format));
    }
    pictures->showStandardPicture(path, QSize(1000, 1000) * 15, 2); // fit to window
    ASSERT_EQ(pictures->workingPicture().size(), QSize(8000, 6000));
    EXPECT_EQ(window->Image3->size(), QSize(1000, 750));
    EXPECT_EQ(pictures->infoCaption(), QStringLiteral("1000x750 (12%)"));
    const QImage shown = window->Image3->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(8000, 6000));
    // JPEG is lossy: the colours within a few steps.
    EXPECT_GT(qRed(shown.pixel(100, 3000)), 240);
    EXPECT_LT(qBlue(shown.pixel(100, 3000)), 16);
    EXPECT_GT(qBlue(shown.pixel(7900, 3000)), 240);
    EXPECT_LT(qRed(shown.pixel(7900, 3000)), 16);

    const QString saved = file(QStringLiteral("saved.bmp"));
    fakes.dialogs.paths = {saved};
    ASSERT_TRUE(pictures->saveSourcePicture());
    QImageReader back(saved);
    EXPECT_EQ(back.size(), QSize(8000, 6000));
    const QImage read = back.read();
    ASSERT_FALSE(read.isNull()) << back.errorString().toStdString();
    EXPECT_GT(qRed(read.pixel(100, 100)), 240);
    EXPECT_GT(qBlue(read.pixel(7900, 5900)), 240);
}

INSTANTIATE_TEST_SUITE_P(Formats, LargePicture, ::testing::Values("JPEG", "PNG"));

TEST(PictureAllocationLimit, HalfTheFreeMemoryBetweenQtsDefaultAndTwoGigabytes) {
    constexpr std::uint64_t MB = 1024 * 1024;
    const std::pair<std::optional<std::uint64_t>, int> cases[] = {
        {std::nullopt, 128},         // not known: Qt's own default
        {100 * MB, 128},             // little free: never below the default
        {1024 * MB, 512},            // half the free memory
        {3000 * MB, 1500},
        {64 * 1024 * MB, 2047},      // a large machine: capped
    };
    for (const auto& [free, mb] : cases)
        EXPECT_EQ(pictureAllocationLimitMb(free), mb) << (free ? *free / MB : 0);
}

TEST(PictureAllocationLimit, FreeMemoryIsReadFromTheSystem) {
    const std::optional<std::uint64_t> free = availableMemoryBytes();
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
}
