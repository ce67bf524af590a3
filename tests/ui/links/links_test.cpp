// The connections between parts, driven the way a user reaches them: the form menu's
// capture and thumbnails, the item context menu's thumbnails, and the settings dialog's
// plug-in list, send-to button, registrar button and redirect service name.
#include "main/browser/file_list_window.h"
#include "main/browser/item_context_menu.h"
#include "main/browser/send_to_registration.h"
#include "main/core/settings_dialog.h"
#include "main/pictures/capture.h"
#include "main/playback/player_window.h"
#include "main/systools/form_menu.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace quillon;
using namespace quillon::test;

namespace {

// HOME points at a fresh folder for the test, so the send-to folder and the file managers'
// data folder (XDG_DATA_HOME unset) are the test's own.
class HomeGuard {
public:
    HomeGuard()
        : old_(qgetenv("HOME")), oldData_(qgetenv("XDG_DATA_HOME")),
          hadData_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DATA_HOME");
    }
    ~HomeGuard() {
        qputenv("HOME", old_);
        if (hadData_)
            qputenv("XDG_DATA_HOME", oldData_);
    }
    QTemporaryDir home;

private:
    QByteArray old_;
    QByteArray oldData_;
    bool hadData_;
};

// Every older engine shown while it lives grabs a small frame (a capture window's engine is
// made on demand and shown before it is grabbed).
class FramesForShownEngines : public QObject {
public:
    FramesForShownEngines() { qApp->installEventFilter(this); }
    ~FramesForShownEngines() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Polish) {
            if (auto* e = dynamic_cast<FakeOlderMediaEngine*>(watched); e && e->frame.isNull()) {
                e->frame = QImage(64, 48, QImage::Format_RGB32);
                e->frame.fill(Qt::darkGreen);
            }
        }
        return false;
    }
};

QString thumbnailCaption(App& app) {
    ThumbnailWindow* w = app.captureAndThumbnails()->thumbnailWindow();
    return w ? w->windowTitle() : QStringLiteral("<none>");
}

} // namespace

TEST(Links, FormMenuCaptureSavesTheShownVideoFrame) {
    QTemporaryDir out;
    TestApp::Options o;
    o.settingsIni = "[CONTROL]\r\nCapSaveFileName=" + out.filePath("Movie.bmp").toUtf8() + "\r\n";
    TestApp t(o);
    FakeOlderMediaEngine* older = t.engineFactory.olders.front();
    older->setFileName(QStringLiteral("/m/clip.avi"));
    t->player().show();
    older->show();
    FramesForShownEngines frames;

    t->formMenu()->prepare();
    t->formMenu()->capmenu->trigger();

    // The capture window (gone again) grabbed the video and its frame was saved.
    EXPECT_TRUE(QFile::exists(out.filePath("Movie001.bmp")))
        << QDir(out.path()).entryList().join(u',').toStdString();
    EXPECT_TRUE(t->player().isEnabled());
}

TEST(Links, FormMenuThumbnailsRunOnThePlayingItem) {
    TestApp t;
    FakeOlderMediaEngine* older = t.engineFactory.olders.front();
    older->setFileName(QStringLiteral("/m/clip.avi"));
    t->player().show();
    older->show();

    t->formMenu()->prepare();
    t->formMenu()->summenu->trigger();

    EXPECT_EQ(thumbnailCaption(t.app()), QStringLiteral("サムネール - /m/clip.avi"));
}

TEST(Links, ContextMenuThumbnailsForAFolderAndForAMovieRow) {
    TestApp t;
    QTemporaryDir media;
    QFile f(media.filePath("clip.avi"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(256, '\0'));
    f.close();
    ItemContextMenu* menu = t->itemContextMenu();

    ASSERT_TRUE(menu->prepareForFolder(media.path()));
    ASSERT_TRUE(menu->MoveList1->isVisible());
    menu->MoveList1->trigger();
    EXPECT_EQ(thumbnailCaption(t.app()), QStringLiteral("サムネール - ") + media.path());

    FileListWindow& list = t->fileList();
    ASSERT_TRUE(list.Dir1->setPath(media.path()));
    const int row = list.fileRowOfText(QStringLiteral("clip.avi"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(menu->prepareForFileRow(row));
    ASSERT_TRUE(menu->MoveList1->isVisible());
    menu->MoveList1->trigger();
    EXPECT_EQ(thumbnailCaption(t.app()),
              QStringLiteral("サムネール - ") + media.filePath("clip.avi"));
}

namespace {

struct DialogRig {
    HomeGuard home;
    std::unique_ptr<TestApp> t;
    SettingsDialog* d = nullptr;
    explicit DialogRig(const QByteArray& ini = {}) {
        TestApp::Options o;
        o.settingsIni = ini;
        t = std::make_unique<TestApp>(o);
    }
    void open() {
        QTest::mouseClick((*t)->fileList().Command5, Qt::LeftButton); // "設定"
        d = (*t)->settingsDialog();
        ASSERT_NE(d, nullptr);
    }
};

} // namespace

TEST(Links, SettingsPluginPageListsThePlugins) {
    DialogRig r;
    const QString own = r.t->dir.path() + QStringLiteral("Plug-in/");
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLON_TEST_APP_DIR "/Plug-in/ifpng.so"),
                            own + QStringLiteral("ifpng.so")));
    r.open();
    r.d->TabStrip1->setCurrentIndex(4);
    ASSERT_EQ(r.d->page(), 5);
    QStringList shown;
    for (int i = 0; i < r.d->List2->count(); ++i)
        shown << r.d->List2->item(i)->text();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("<ifpng.so>"));
    EXPECT_EQ(shown, (*r.t)->pluginListLines());
}

TEST(Links, SettingsSendToButtonAddsAndRemovesTheFileManagerActions) {
    DialogRig r;
    r.open();
    const QStringList actions = sendto::actionFiles(sendto::dataHome());
    ASSERT_EQ(sendto::dataHome(), r.home.home.path() + QStringLiteral("/.local/share/"));
    EXPECT_EQ(r.d->Command8->text(), QStringLiteral("送るに追加する"));

    QTest::mouseClick(r.d->Command8, Qt::LeftButton);
    for (const QString& f : actions)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_EQ(r.d->Command8->text(), QStringLiteral("送るを削除する"));

    QTest::mouseClick(r.d->Command8, Qt::LeftButton);
    for (const QString& f : actions)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_EQ(r.d->Command8->text(), QStringLiteral("送るに追加する"));
}

TEST(Links, SettingsRegistrarButtonStartsTheApplicationsRegistrar) {
    DialogRig r;
    const QString program = r.t->dir.path() + QStringLiteral("IEOpen/Ctxreg");
    ASSERT_TRUE(r.t->dir.writeFile(QStringLiteral("IEOpen/Ctxreg"), "#!/bin/sh\n"));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner));
    r.open();
    QTest::mouseClick(r.d->Command7, Qt::LeftButton);
    ASSERT_EQ(r.t->fakes.processes.calls.size(), 1u);
    EXPECT_EQ(r.t->fakes.processes.calls[0].program, program);
}

TEST(Links, SettingsRedirectCheckNamesTheSecondService) {
    DialogRig r("[CONTROL]\r\nLinkRedirectHost2=jump.example.net\r\n");
    r.open();
    EXPECT_EQ(r.d->Check8[4]->text(), QStringLiteral("「jump.example.net」を置き換える"));
    EXPECT_FALSE(r.d->Check8[4]->isHidden());
}

// With no second service set there is nothing to name: the box is not offered, and the
// setting it stands for is still loaded and written back as it was.
TEST(Links, SettingsRedirectCheckHiddenWithoutAService) {
    DialogRig r("[CONTROL]\r\nLinkRedirectHost2=\r\n");
    r.open();
    EXPECT_TRUE(r.d->Check8[4]->isHidden());
}
