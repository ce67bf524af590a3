// The desktop dialogs: Qt's standard dialogs in Japanese, and every box centred on the window it
// belongs to.
#include "main/browser/virtual_folder_editor.h"
#include "main/mediainfo/rename_window.h"
#include "main/playback/frame_controller_window.h"
#include "main/web/address_editor.h"
#include "platform/dialogs.h"
#include "platform/qt_translations.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QAbstractItemView>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace quillon;

namespace {

// Runs `look` on the modal dialog once it is shown, then closes it.
void whenShown(std::function<void(QWidget*)> look) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, look, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*tries < 250)
            return;
        timer->stop();
        timer->deleteLater();
        if (!modal)
            return;
        look(modal);
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    });
    timer->start();
}

QPoint centreOf(const QWidget* w) {
    return w->geometry().center();
}

} // namespace

TEST(QtTranslations, StandardDialogsSpeakJapanese) {
    ASSERT_TRUE(installQtTranslations(*QCoreApplication::instance()))
        << "Qt's Japanese catalogue (qt6-translations-l10n) is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    QFileDialog dlg(nullptr, QStringLiteral("フォルダを選択してください"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::Directory);
    const auto* buttons = dlg.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    const QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text().remove(u'&'), QStringLiteral("キャンセル"));
}

TEST(DialogPosition, CentredOnTheOwnerOrOnTheScreenWhenTooBig) {
    const QRect screen(0, 0, 1920, 1050);
    struct Case {
        QRect owner;
        QSize dialog;
        QPoint at;
    };
    const Case cases[] = {
        {{200, 100, 1000, 800}, {400, 200}, {500, 400}},  // inside the owner
        {{28, 0, 171, 1050}, {400, 200}, {760, 425}},     // narrow file-list window: screen
        {{1700, 900, 600, 400}, {500, 300}, {1420, 750}}, // kept on the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(centredDialogPosition(QRect(QPoint(), c.dialog), c.owner, screen), c.at)
            << c.owner.x() << "," << c.owner.y();
}

// The boxes of the search ("検索結果"), the folder picker and the others open over the
// program's window, named or active, not at the screen's corner.
TEST(DesktopDialogs, BoxesOpenCentredOnTheirWindow) {
    QWidget player;
    // Inside the offscreen screen (800 × 800), away from its centre.
    player.setGeometry(180, 120, 600, 560);
    player.show();
    player.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&player));
    const auto dialogs = makeDesktopDialogs();

    const std::function<void(QWidget*)> kinds[] = {
        [&](QWidget* owner) {
            dialogs->message(QStringLiteral("3件見つかりました。"), QStringLiteral("検索結果"),
                             MsgButtons::Ok, MsgIcon::Information, owner);
        },
        [&](QWidget* owner) { dialogs->input(QStringLiteral("名前"), QStringLiteral("Quillon"), {}, owner); },
        [&](QWidget* owner) { dialogs->pickFolder(QStringLiteral("/"), owner); },
        [&](QWidget* owner) {
            FileDialogRequest r;
            r.title = QStringLiteral("開く");
            r.owner = owner;
            dialogs->openFile(r);
        },
    };
    int kind = 0;
    for (const auto& open : kinds) {
        for (QWidget* owner : {static_cast<QWidget*>(&player), static_cast<QWidget*>(nullptr)}) {
            player.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&player));
            QPoint seen(-1, -1);
            QSize size;
            whenShown([&](QWidget* box) {
                seen = centreOf(box);
                size = box->size();
            });
            open(owner);
            ASSERT_NE(seen, QPoint(-1, -1)) << "no dialog of kind " << kind;
            if (size.width() <= player.width() && size.height() <= player.height()) {
                EXPECT_NEAR(seen.x(), centreOf(&player).x(), 3) << "kind " << kind;
                EXPECT_NEAR(seen.y(), centreOf(&player).y(), 3) << "kind " << kind;
            }
        }
        ++kind;
    }
}

// Saving over a file that is there: the save dialog takes it without a question of its own
// (the caller asks "上書きしますか？" itself), so the user is asked once, not twice.
TEST(DesktopDialogs, SaveDialogTakesAnExistingFileWithoutItsOwnQuestion) {
    QTemporaryDir dir;
    const QString there = dir.filePath(QStringLiteral("there.bmp"));
    {
        QFile f(there);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM");
    }
    const auto dialogs = makeDesktopDialogs();
    bool asked = false;
    bool accepted = false;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = true; // Qt's own "置き換えますか?": answered no
            box->reject();
            return;
        }
        auto* fd = qobject_cast<QFileDialog*>(modal);
        if (fd && !accepted) {
            accepted = true;
            fd->selectFile(there);
            QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        } else if (fd && ++ticks > 50) {
            fd->reject(); // still open a second later: it did not take the file
        } else if (!fd && ++ticks > 250) {
            timer.stop();
        }
    });
    timer.start();
    FileDialogRequest r;
    r.fileName = dir.filePath(QStringLiteral("there"));
    r.defaultExtension = QStringLiteral("*.bmp");
    r.filter = QStringLiteral("ビットマップ ファイル (*.bmp)|*.bmp");
    const QString chosen = dialogs->saveFile(r);
    timer.stop();
    EXPECT_FALSE(asked);
    EXPECT_EQ(chosen, there);
}

// The tool windows open centred on the window they belong to (not at the screen's corner
// over the folder tree), keep their size, and stay inside the screen when that window is
// partly off it.
TEST(ToolWindows, OpenCentredOnTheirWindowInsideTheScreen) {
    using Make = std::function<std::unique_ptr<QWidget>(QWidget* owner)>;
    const std::pair<const char*, Make> kinds[] = {
        {"リネーム",
         [](QWidget* o) {
             auto w = std::make_unique<RenameWindow>(15);
             w->owner = o;
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"フレーム指定コントローラー",
         [](QWidget* o) {
             auto w = std::make_unique<FrameControllerWindow>(15);
             w->owner = o;
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"仮想フォルダ作成",
         [](QWidget* o) {
             auto w = std::make_unique<VirtualFolderEditor>(15);
             w->owner = o;
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"アドレス編集",
         [](QWidget* o) {
             auto w = std::make_unique<AddressEditor>(QStringList{QStringLiteral("http://a/")});
             w->owner = o;
             return std::unique_ptr<QWidget>(std::move(w));
         }},
    };
    QWidget owner;
    owner.show();
    const QRect screen = owner.screen()->availableGeometry();
    // Over the owner; then an owner reaching past the screen's bottom right corner.
    const QRect owners[] = {{90, 150, 700, 640}, {300, 500, 700, 640}};
    for (const auto& [title, make] : kinds) {
        for (const QRect& at : owners) {
            owner.setGeometry(at);
            QApplication::processEvents();
            const std::unique_ptr<QWidget> w = make(&owner);
            const QSize size = w->size();
            w->show();
            QApplication::processEvents();
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8(title));
            EXPECT_EQ(w->size(), size) << title;
            EXPECT_TRUE(screen.contains(w->frameGeometry())) << title << " at " << at.y();
            if (screen.contains(owner.frameGeometry())) {
                EXPECT_NEAR(w->frameGeometry().center().x(), owner.frameGeometry().center().x(), 3)
                    << title;
                EXPECT_NEAR(w->frameGeometry().center().y(), owner.frameGeometry().center().y(), 3)
                    << title;
            }
        }
    }
}

// Without an owner named, a tool window belongs to the window active as it opens; the frame
// controller stays above the player window (a transient window of it).
TEST(ToolWindows, TheActiveWindowOwnsAToolWindowAndTheFrameControllerStaysAbove) {
    QWidget player;
    player.setGeometry(120, 140, 620, 600);
    player.show();
    player.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&player));
    VirtualFolderEditor editor(15);
    editor.show();
    QApplication::processEvents();
    EXPECT_NEAR(editor.frameGeometry().center().x(), player.frameGeometry().center().x(), 3);
    EXPECT_NEAR(editor.frameGeometry().center().y(), player.frameGeometry().center().y(), 3);
    editor.hide();

    FrameControllerWindow frames(15);
    frames.owner = &player;
    frames.show();
    QApplication::processEvents();
    ASSERT_NE(frames.windowHandle(), nullptr);
    EXPECT_EQ(frames.windowHandle()->transientParent(), player.windowHandle());
    // X11 window managers keep only a tool or dialog window above its transient parent.
    EXPECT_EQ(frames.windowType(), Qt::Tool);
}

// The open dialog for a program lists the files one may run, whatever their names, and adds
// no suffix to what is chosen.
TEST(DesktopDialogs, ExecutablesOnlyListsRunnableFilesOfAnyName) {
    QTemporaryDir dir;
    const auto make = [&](const QString& name, bool exec) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(exec ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                              : QFile::ReadOwner | QFile::WriteOwner);
    };
    make(QStringLiteral("fetch-tool"), true);
    make(QStringLiteral("tool.exe"), false);
    make(QStringLiteral("notes.txt"), false);
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const auto dialogs = makeDesktopDialogs();
    QStringList listed;
    QString suffix = QStringLiteral("<none>");
    whenShown([&](QWidget* box) {
        auto* dlg = qobject_cast<QFileDialog*>(box);
        ASSERT_NE(dlg, nullptr);
        suffix = dlg->defaultSuffix();
        // What the dialog's list shows: its view's rows under the folder.
        auto* view = dlg->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        const auto names = [&] {
            QStringList out;
            const QModelIndex root = view->rootIndex();
            for (int i = 0; i < view->model()->rowCount(root); ++i)
                out << view->model()->index(i, 0, root).data().toString();
            out.sort();
            return out;
        };
        (void)QTest::qWaitFor([&] { return names().size() >= 2; }, 5000);
        QTest::qWait(200); // the file system model fills in steps
        listed = names();
    });
    FileDialogRequest r;
    r.fileName = dir.path() + QStringLiteral("/");
    r.filter = QStringLiteral("実行ファイル|*");
    r.executablesOnly = true;
    dialogs->openFile(r);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("fetch-tool"), QStringLiteral("sub")}));
    EXPECT_EQ(suffix, QString());
}
