// Plug-in pictures in the whole program: the lookup before each item, the display, the list of
// the settings dialog.
#include "main/pictures/picture_view.h"
#include "main/playback/item_opener.h"
#include "main/playback/player_window.h"
#include "tests/support/test_app.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

class PluginPictures : public ::testing::Test {
protected:
    void SetUp() override {
        // The plug-ins in the application's "Plug-in" folder, one of them a level down, and a
        // file that is no plug-in beside them.
        const QString built = QStringLiteral(QUILLON_TEST_APP_DIR "/Plug-in/");
        const QString own = t.dir.path() + QStringLiteral("Plug-in/");
        ASSERT_TRUE(QDir().mkpath(own + QStringLiteral("more")));
        for (const char* p : {"ifpng.so", "iftiff.so", "ifwebp.so", "ifheif.so"})
            ASSERT_TRUE(QFile::copy(built + QLatin1String(p), own + QLatin1String(p)));
        ASSERT_TRUE(QFile::copy(built + QStringLiteral("iftga.so"), own + QStringLiteral("more/iftga.so")));
        ASSERT_TRUE(t.dir.writeFile(QStringLiteral("Plug-in/readme.txt"), "not a plug-in"));
    }
    QString fixtureCopy(const char* fixture, const QString& as) {
        const QString path = t.dir.path() + as;
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUILLON_TEST_FIXTURES "/pictures/") +
                                    QLatin1String(fixture),
                                path));
        return path;
    }
    void open(const QString& path) {
        t->itemOpener()->openItem(path, QFileInfo(path).fileName(), 0);
    }
    TestApp t;
};

} // namespace

TEST_F(PluginPictures, EachFormatShowsAsAPluginPicture) {
    struct Item {
        const char* fixture;
        const char* name;
    };
    for (const Item& i : {Item{"sample.png", "a.png"}, Item{"sample.webp", "b.WEBP"},
                          Item{"sample.tif", "c.tif"}, Item{"sample.heic", "d.heic"}}) {
        SCOPED_TRACE(i.name);
        const QString path = fixtureCopy(i.fixture, QLatin1String(i.name));
        open(path);
        EXPECT_EQ(t->item().kind, ItemKind::PluginPicture);
        EXPECT_EQ(t->item().picturePath, path);
        EXPECT_EQ(t->pictureView()->loadedSizeTwips(), QSize(64, 48) * t->player().twipsPerPixel());
        const QRgb left = t->pictureView()->workingPicture().pixel(8, 8); // lossy formats too
        EXPECT_TRUE(qRed(left) > 200 && qGreen(left) < 60 && qBlue(left) < 60) << std::hex << left;
        EXPECT_FALSE(t->player().Image3->pixmap().isNull());
        EXPECT_TRUE(t->player().Picture1->isVisible());
    }
}

TEST_F(PluginPictures, EveryFileTypeOfThePluginCounts) {
    // The TIFF plug-in lists "*.tif" first and "*.tiff" after it; the HEIF plug-in "*.heic",
    // "*.heif" and "*.avif": each is shown as a plug-in picture.
    const struct {
        const char* fixture;
        const char* name;
    } items[] = {{"sample.tif", "e.tiff"}, {"sample.heic", "h.heif"}, {"sample.avif", "a.avif"}};
    for (const auto& i : items) {
        SCOPED_TRACE(i.name);
        const QString path = fixtureCopy(i.fixture, QLatin1String(i.name));
        open(path);
        EXPECT_EQ(t->item().kind, ItemKind::PluginPicture);
        EXPECT_EQ(t->item().picturePath, path);
        EXPECT_FALSE(t->pictureView()->workingPicture().isNull());
    }
}

TEST_F(PluginPictures, APluginOneFolderDownIsFoundAsWell) {
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 24;
    tga += QByteArray("\x00\x00\xff\x00\xff\x00", 6);
    ASSERT_TRUE(t.dir.writeFile(QStringLiteral("f.tga"), tga));
    open(t.dir.path() + QStringLiteral("f.tga"));
    EXPECT_EQ(t->item().kind, ItemKind::PluginPicture);
    EXPECT_EQ(t->pictureView()->workingPicture().pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(PluginPictures, ADamagedFileLeavesAnEmptyView) {
    ASSERT_TRUE(t.dir.writeFile(QStringLiteral("bad.png"), "\x89PNG\r\n\x1a\n broken"));
    open(t.dir.path() + QStringLiteral("bad.png"));
    EXPECT_EQ(t->item().kind, ItemKind::PluginPicture);
    EXPECT_TRUE(t->pictureView()->workingPicture().isNull());
    EXPECT_EQ(t->pictureView()->loadedSizeTwips(), QSize(0, 0));
    // The next item still works.
    open(fixtureCopy("sample.png", QStringLiteral("g.png")));
    EXPECT_EQ(t->pictureView()->loadedSizeTwips(), QSize(64, 48) * t->player().twipsPerPixel());
}

TEST_F(PluginPictures, TheSettingsListNamesEveryPluginAndItsPatterns) {
    const QStringList lines = t->pluginListLines();
    const int tiff = int(lines.indexOf(QStringLiteral("<iftiff.so>")));
    ASSERT_GE(tiff, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[tiff + 1].contains(QStringLiteral("TIFF")));
    EXPECT_EQ(lines[tiff + 2], QStringLiteral("   *.tif"));
    EXPECT_EQ(lines[tiff + 3], QStringLiteral("   *.tiff"));
    EXPECT_EQ(lines[tiff + 4], QString());
    EXPECT_TRUE(lines.contains(QStringLiteral("<iftga.so>")));
    EXPECT_FALSE(lines.contains(QStringLiteral("<readme.txt>")));
    // Five plug-ins, each with a name line and an empty line.
    EXPECT_EQ(lines.count(QString()), 5);
}
