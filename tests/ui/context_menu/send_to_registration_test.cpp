// The settings dialog's send-to button: the launcher it writes and removes, and its caption.
#include "main/browser/item_menu_texts.h"
#include "main/browser/send_to_registration.h"
#include "main/browser/shortcut.h"
#include "main/core/app_paths.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

class SendToRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        paths.appDir = root.path() + QStringLiteral("/my app/");
        paths.sendToDir = root.path() + QStringLiteral("/share/Quillon/SendTo/");
    }
    QTemporaryDir root;
    AppPaths paths;
    FakeDialogs dialogs;
};

TEST_F(SendToRegistration, AddWritesALauncherOfTheProgramAndRemoveTakesItAway) {
    EXPECT_EQ(sendto::buttonCaption(paths), sendto::kAddCaption);

    const QString after = sendto::pressButton(sendto::kAddCaption, paths, &dialogs);
    EXPECT_EQ(after, QStringLiteral("送るを削除する"));
    const QString launcher = paths.sendToDir + QStringLiteral("Quillon.desktop");
    ASSERT_TRUE(QFile::exists(launcher));
    // The launcher resolves to the program, blanks in its folder and all, and the send-to
    // submenu lists it as "Quillon".
    EXPECT_EQ(resolveShortcut(launcher), paths.appDir + QStringLiteral("quillon"));
    const QList<ProgramShortcut> entries = readShortcutCollection(paths.sendToDir);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].title, QStringLiteral("Quillon"));
    EXPECT_EQ(sendto::buttonCaption(paths), sendto::kRemoveCaption);

    EXPECT_EQ(sendto::pressButton(after, paths, &dialogs), QStringLiteral("送るに追加する"));
    EXPECT_FALSE(QFile::exists(launcher));
    EXPECT_EQ(sendto::buttonCaption(paths), sendto::kAddCaption);
    // Removing one that is already gone is no failure.
    EXPECT_EQ(sendto::pressButton(sendto::kRemoveCaption, paths, &dialogs), sendto::kAddCaption);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SendToRegistration, ProgramPathsWithSpecialCharactersSurviveTheLauncher) {
    for (const QString& program : {QStringLiteral("/opt/a \"quoted\" $HOME `x`/quillon"),
                                   QStringLiteral("/opt/back\\slash/quillon"),
                                   QStringLiteral("/opt/日本語 フォルダ/quillon")}) {
        QDir(paths.sendToDir).removeRecursively();
        ASSERT_EQ(sendto::pressButton(sendto::kAddCaption, paths, &dialogs, program),
                  sendto::kRemoveCaption);
        EXPECT_EQ(resolveShortcut(paths.sendToDir + QStringLiteral("Quillon.desktop")), program);
    }
}

TEST_F(SendToRegistration, ALauncherThatCannotBeWrittenIsReported) {
    // The send-to folder's place is taken by a file.
    QDir().mkpath(root.path() + QStringLiteral("/share/Quillon"));
    QFile blocker(root.path() + QStringLiteral("/share/Quillon/SendTo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(sendto::pressButton(sendto::kAddCaption, paths, &dialogs), sendto::kAddCaption);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("送るに追加できませんでした。")));
}

TEST_F(SendToRegistration, AFullDiskKeepsTheLauncherThereAndSaysSo) {
    SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    paths.sendToDir = disk.path();
    const QString launcher = sendto::launcherPath(paths);
    const QByteArray before = "[Desktop Entry]\nType=Application\nName=Quillon\nExec=/old/quillon %f\n";
    {
        QFile f(launcher);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(before), before.size());
    }
    ASSERT_TRUE(disk.fill());
    EXPECT_EQ(sendto::pressButton(sendto::kAddCaption, paths, &dialogs), sendto::kAddCaption);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("送るに追加できませんでした。\n") + launcher +
                                         QStringLiteral("\nディスクの空き容量が足りません。"));
    QFile f(launcher);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

} // namespace
} // namespace quillon::test
