// The desktop's trash, clipboard and properties as the program asks for them.
#include "platform/desktop_file_shell.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

using R = TrashOutcome::Result;

QString makeFile(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("data");
    return path;
}

QString trashFiles() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files/");
}

TEST(DesktopFileShell, TrashAsksFirstAndMovesOnlyOnYes) {
    QTemporaryDir dir;
    const QString path = makeFile(dir, QStringLiteral("ごみ テスト.txt"));
    FakeDialogs dialogs;
    DesktopFileShell shell(dialogs);

    dialogs.answers.push_back(MsgAnswer::No);
    EXPECT_EQ(shell.moveToTrash(path, nullptr).result, R::Declined);
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("ごみ箱に移動しますか？\n") + path);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);

    dialogs.answers.push_back(MsgAnswer::Yes);
    const TrashOutcome moved = shell.moveToTrash(path, nullptr);
    ASSERT_EQ(moved.result, R::Moved) << moved.reason.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    // In the freedesktop trash, where the desktop can restore it from.
    EXPECT_TRUE(QFile::exists(trashFiles() + QStringLiteral("ごみ テスト.txt")));
}

TEST(DesktopFileShell, AMissingFileFailsWithoutAsking) {
    QTemporaryDir dir;
    FakeDialogs dialogs;
    DesktopFileShell shell(dialogs);
    const TrashOutcome out = shell.moveToTrash(dir.filePath(QStringLiteral("gone.txt")), nullptr);
    EXPECT_EQ(out.result, R::Failed);
    EXPECT_FALSE(out.reason.isEmpty());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(DesktopFileShell, ClipboardGetsTheText) {
    FakeDialogs dialogs;
    DesktopFileShell shell(dialogs);
    shell.setClipboardText(QStringLiteral("名前 1.avi"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("名前 1.avi"));
}

TEST(DesktopFileShell, WithoutAFileManagerTheFallbackRunsLater) {
    FakeDialogs dialogs;
    DesktopFileShell shell(dialogs);
    int fallbacks = 0;
    shell.showProperties(QStringLiteral("/tmp"), [&] { ++fallbacks; });
    // Not inside the request: the menu that asked has closed by the time it shows.
    EXPECT_EQ(fallbacks, 0);
    QElapsedTimer t;
    t.start();
    while (fallbacks == 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(fallbacks, 1);
}

TEST(DesktopFileShell, FileManagerGetsAnEncodedFileUrl) {
    EXPECT_EQ(fileManagerItemUris(QStringLiteral("/home/u/a b/映像#1.avi")),
              QStringList{QStringLiteral("file:///home/u/a%20b/%E6%98%A0%E5%83%8F%231.avi")});
}

} // namespace
} // namespace quillon::test
