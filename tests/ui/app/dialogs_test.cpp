// The desktop dialogs: Qt's standard dialogs in Japanese, and every box centred on the window it
// belongs to.
#include "platform/dialogs.h"
#include "platform/qt_translations.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QAbstractItemView>
#include <QFile>
#include <QWidget>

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
