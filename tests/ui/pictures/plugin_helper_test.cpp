// Plug-ins that crash or hang inside their own code, in the whole program: they run in the
// plug-in helper, so the item shows as a damaged picture, the program goes on, and the next
// picture is decoded by a new helper.
#include "main/pictures/picture_view.h"
#include "main/pictures/plugin_control.h"
#include "main/playback/item_opener.h"
#include "main/playback/player_window.h"
#include "plugin-control/host_client.h"
#include "tests/support/test_app.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <signal.h>

using namespace quillon;
using namespace quillon::test;

namespace {

class PluginHelper : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(t.dir.path() + QStringLiteral("Plug-in")));
        addPlugin(QStringLiteral(QUILLON_TEST_APP_DIR "/Plug-in/ifpng.so"));
        ASSERT_NE(t->pluginControl()->host(), nullptr);
        png = t.dir.path() + QStringLiteral("good.png");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLON_TEST_FIXTURES "/pictures/sample.png"), png));
    }
    void addPlugin(const QString& from) {
        ASSERT_TRUE(QFile::copy(from, t.dir.path() + QStringLiteral("Plug-in/") +
                                          QFileInfo(from).fileName()));
    }
    void open(const QString& path) { t->itemOpener()->openItem(path, QFileInfo(path).fileName(), 0); }
    // A 4 x 3 picture of the test plug-ins.
    QString fakePicture(const QString& name) {
        EXPECT_TRUE(t.dir.writeFile(name, QByteArray("FAKEPIC\x04\x03", 9)));
        return t.dir.path() + name;
    }
    void expectGoodPictureShows() {
        open(png);
        EXPECT_EQ(t->item().kind, ItemKind::PluginPicture);
        EXPECT_EQ(t->pictureView()->loadedSizeTwips(), QSize(64, 48) * t->player().twipsPerPixel());
        const QRgb left = t->pictureView()->workingPicture().pixel(8, 8);
        EXPECT_TRUE(qRed(left) > 200 && qGreen(left) < 60) << std::hex << left;
    }
    TestApp t;
    QString png;
};

} // namespace

TEST_F(PluginHelper, AFaultingPluginGivesADamagedPictureAndTheProgramGoesOn) {
    // The damaged-picture result is that of a plug-in reporting broken data at the same step:
    // when the size was read but drawing fails, the view keeps the size with nothing drawn in
    // it (the plug-in paints green); when reading the picture fails, the view stays empty.
    struct Case {
        const char* plugin;
        const char* name;
        QSize loaded; // pixels
    };
    for (const Case& c : {Case{"fake_crash.so", "a.boom", QSize(4, 3)},
                          Case{"fake_crash_noinfo.so", "b.bang", QSize(0, 0)},
                          Case{"fake_hang.so", "c.hang", QSize(4, 3)}}) {
        SCOPED_TRACE(c.plugin);
        addPlugin(QStringLiteral(QUILLON_TEST_SPI_DIR "/") + QLatin1String(c.plugin));
        expectGoodPictureShows();
        const qint64 before = t->pluginControl()->host()->helperPid();
        ASSERT_GT(before, 0);

        // Short for the faulting item only, so that the hanging plug-in costs little.
        KvSPIWrpHost& host = *t->pluginControl()->host();
        const int timeout = host.callTimeout();
        host.setCallTimeout(2000);
        open(fakePicture(QLatin1String(c.name)));
        host.setCallTimeout(timeout);
        EXPECT_EQ(t->item().kind, ItemKind::PluginPicture);
        EXPECT_EQ(t->pictureView()->loadedSizeTwips(), c.loaded * t->player().twipsPerPixel());
        const QImage shown = t->pictureView()->workingPicture();
        if (c.loaded.isEmpty()) {
            EXPECT_TRUE(shown.isNull());
        } else {
            ASSERT_EQ(shown.size(), c.loaded);
            EXPECT_EQ(shown.pixel(1, 1), qRgb(255, 255, 255));
        }
        EXPECT_EQ(t->pluginControl()->error(), KvSPI_DataBroken);
        // The helper that ran the plug-in is gone, not left behind.
        EXPECT_NE(::kill(pid_t(before), 0), 0);

        // A new helper shows the next picture.
        expectGoodPictureShows();
        EXPECT_NE(t->pluginControl()->host()->helperPid(), before);
    }
}

TEST_F(PluginHelper, APluginCrashingWhileRegisteredIsLeftOutAndTheOthersStay) {
    // Registered after ifpng.so (name order): the list built before the crash is kept.
    addPlugin(QStringLiteral(QUILLON_TEST_SPI_DIR "/fake_crash_info.so"));
    addPlugin(QStringLiteral(QUILLON_TEST_APP_DIR "/Plug-in/iftiff.so"));
    expectGoodPictureShows();
    const int starts = t->pluginControl()->host()->helperStarts();
    // Refused from then on: no helper dies for it again.
    expectGoodPictureShows();
    EXPECT_EQ(t->pluginControl()->host()->helperStarts(), starts);
    const QStringList lines = t->pluginListLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("<ifpng.so>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<iftiff.so>")));
    EXPECT_FALSE(lines.contains(QStringLiteral("<fake_crash_info.so>")));
    EXPECT_EQ(t->pluginControl()->host()->helperStarts(), starts);
}
