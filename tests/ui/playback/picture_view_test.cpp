#include "tests/ui/playback/opener_fixture.h"

#include <QFrame>
#include <QImage>
#include <QLabel>

using namespace quillon;
using namespace quillon::test;

namespace {

struct ResizeCase {
    int bmpResize;
    QSize view; // pixels
};

class PictureSizing : public OpenerFixture, public ::testing::WithParamInterface<ResizeCase> {};

} // namespace

// A 100 x 400 pixel picture in a 200 x 200 pixel box (3000 x 3000 twips).
TEST_P(PictureSizing, BmpResizeSizesTheView) {
    const QString path = file(QStringLiteral("tall.png"));
    QImage img(100, 400, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(path, "PNG"));
    pictures->showStandardPicture(path, QSize(3000, 3000), GetParam().bmpResize);

    EXPECT_EQ(state.kind, ItemKind::Picture);
    EXPECT_EQ(pictures->loadedSizeTwips(), QSize(1500, 6000));
    EXPECT_EQ(window->Picture1->size(), QSize(200, 200));
    EXPECT_EQ(window->Image3->size(), GetParam().view);
    EXPECT_EQ(window->Image3->pos(), QPoint(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Modes, PictureSizing,
                         ::testing::Values(ResizeCase{0, {100, 400}},   // own size
                                           ResizeCase{1, {200, 800}},   // fit to width
                                           ResizeCase{2, {50, 200}},    // fit to window
                                           ResizeCase{7, {100, 400}})); // other values: own size

TEST_F(OpenerFixture, FitToWindowOfAWidePicture) {
    // 4000 x 1000 pixels in a 2000 x 2000 pixel box: offset -50, view 2000 x 500.
    const QString path = file(QStringLiteral("wide.bmp"));
    QImage img(4000, 1000, QImage::Format_RGB32);
    img.fill(Qt::green);
    ASSERT_TRUE(img.save(path, "BMP"));
    pictures->showStandardPicture(path, QSize(30000, 30000), 2);
    EXPECT_FLOAT_EQ(pictures->zoomOffset(), -50.0f);
    EXPECT_EQ(window->Image3->size(), QSize(2000, 500));
    pictures->ownSize();
    EXPECT_EQ(window->Image3->size(), QSize(4000, 1000));
    EXPECT_FLOAT_EQ(pictures->zoomOffset(), 0.0f);
}

TEST_F(OpenerFixture, ZoomIsCappedAt3700Percent) {
    const QString path = file(QStringLiteral("small.png"));
    QImage img(10, 5, QImage::Format_RGB32);
    img.fill(Qt::white);
    ASSERT_TRUE(img.save(path, "PNG"));
    pictures->showStandardPicture(path, QSize(3000, 3000), 0);
    pictures->setZoom(3603);
    EXPECT_FLOAT_EQ(pictures->zoomOffset(), 3600.0f);
    EXPECT_EQ(window->Image3->size(), QSize(370, 185));
}

TEST_F(OpenerFixture, ZoomedSizeRoundsHalvesToEven) {
    // 3 x 5 pixels at 150 %: 67.5 x 112.5 twips, that is 4.5 x 7.5 pixels.
    const QString path = file(QStringLiteral("tiny.png"));
    QImage img(3, 5, QImage::Format_RGB32);
    img.fill(Qt::white);
    ASSERT_TRUE(img.save(path, "PNG"));
    pictures->showStandardPicture(path, QSize(3000, 3000), 0);
    pictures->setZoom(50);
    EXPECT_EQ(window->Image3->size(), QSize(4, 8));
}

TEST_F(OpenerFixture, UnreadablePictureLeavesAnEmptyView) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("broken.jpg"), "not a picture"));
    for (int mode : {0, 1, 2})
        pictures->showStandardPicture(file(QStringLiteral("broken.jpg")), QSize(3000, 3000), mode);
    EXPECT_EQ(state.kind, ItemKind::Picture);
    EXPECT_TRUE(pictures->workingPicture().isNull());
    EXPECT_EQ(window->Image3->size(), QSize(0, 0));
    EXPECT_FALSE(window->Picture1->isHidden());
}

TEST_F(OpenerFixture, StandardFormatsLoad) {
    // ".dib" is a Windows bitmap under another name; icons and cursors share one format.
    const std::pair<const char*, const char*> files[] = {
        {"a.bmp", "BMP"}, {"b.dib", "BMP"}, {"c.jpeg", "JPEG"}, {"d.ico", "ICO"}, {"e.cur", "ICO"}};
    for (const auto& [name, format] : files) {
        const QString path = file(QString::fromLatin1(name));
        QImage img(32, 16, QImage::Format_ARGB32);
        img.fill(Qt::darkCyan);
        ASSERT_TRUE(img.save(path, format)) << name;
        pictures->showStandardPicture(path, QSize(3000, 3000), 0);
        EXPECT_EQ(pictures->workingPicture().size(), QSize(32, 16)) << name;
        EXPECT_EQ(window->Image3->size(), QSize(32, 16)) << name;
    }
}
