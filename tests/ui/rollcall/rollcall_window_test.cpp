#include "tools/rollcall/rollcall_window.h"

#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tools/rollcall/save_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <deque>

namespace quillon::rollcall {
namespace {

class QueuedChooser : public SaveChooser {
public:
    std::deque<SaveChoice> answers;
    QStringList offeredTypes;
    QString offeredName;
    SaveChoice choose(QWidget*, const QString& fileName, const QStringList& types) override {
        offeredName = fileName;
        offeredTypes = types;
        if (answers.empty())
            return {};
        SaveChoice c = answers.front();
        answers.pop_front();
        return c;
    }
};

class RollcallWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::FakeDialogs dialogs;
    QueuedChooser chooser;
    RollcallWindow window{dialogs, chooser};
    QString folder;

    void SetUp() override {
        folder = dir.filePath(QStringLiteral("files"));
        QDir().mkpath(folder);
        for (const char* name : {"song one.mp3", "song two.mp3", "README"}) {
            QFile f(folder + u'/' + QString::fromUtf8(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("abc");
        }
        window.setDate(QDate(2026, 5, 1));
    }
    QString read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
    }
};

TEST_F(RollcallWindowTest, TitleAndSwitchRebuildTheDocumentAndDropEdits) {
    window.open(folder);
    const QString first = window.document();
    EXPECT_TRUE(first.contains(QStringLiteral(" ファイルリスト(2026/5/1版)\r\n")));
    EXPECT_EQ(window.Text2->toPlainText(), QString(first).replace("\r\n", "\n"));

    window.Text2->setPlainText(QStringLiteral("my own edit"));
    EXPECT_EQ(window.document(), QStringLiteral("my own edit"));
    window.Check1->setChecked(false);
    EXPECT_FALSE(window.document().contains(QStringLiteral("song one.mp3")));
    EXPECT_TRUE(window.document().contains(QStringLiteral("song one ")));
    window.Check1->setChecked(true);
    EXPECT_EQ(window.document(), first);

    window.Text1->setText(QStringLiteral("曲"));
    EXPECT_TRUE(window.document().contains(QStringLiteral(" 曲(2026/5/1版)\r\n")));
    EXPECT_TRUE(window.Text2->toPlainText().contains(QStringLiteral(" 曲(2026/5/1版)\n")));
}

TEST_F(RollcallWindowTest, SaveWritesTheEditedTextWithCrLf) {
    window.open(folder);
    QSignalSpy ended(&window, &RollcallWindow::finished);
    window.Text2->setPlainText(QStringLiteral("line 1\nline 2"));
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    chooser.answers.push_back({target, 1});
    window.Command1->click();
    EXPECT_EQ(chooser.offeredName, QStringLiteral("リスト"));
    EXPECT_EQ(chooser.offeredTypes.size(), 4);
    EXPECT_EQ(read(target), QStringLiteral("line 1\r\nline 2\r\n"));
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(RollcallWindowTest, CancelledDialogAndRefusedOverwriteKeepTheWindow) {
    window.open(folder);
    QSignalSpy ended(&window, &RollcallWindow::finished);
    window.save(); // the dialog is cancelled
    EXPECT_EQ(ended.count(), 0);

    const QString target = dir.filePath(QStringLiteral("list.htm"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    chooser.answers.push_back({target, 2});
    dialogs.answers.push_back(MsgAnswer::No);
    window.save();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, target + QStringLiteral("は既に存在しています。\r\n上書きしますか？"));
    EXPECT_EQ(dialogs.shown.back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(read(target), QStringLiteral("keep me"));
    EXPECT_EQ(ended.count(), 0);

    // Yes replaces it with the page.
    chooser.answers.push_back({target, 2});
    dialogs.answers.push_back(MsgAnswer::Yes);
    window.save();
    EXPECT_TRUE(read(target).contains(QStringLiteral("CELLPADDIDING")));
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(RollcallWindowTest, ChosenTypeGivesTheExtensionAndTheContent) {
    window.open(folder);
    const QString base = dir.filePath(QStringLiteral("play"));
    chooser.answers.push_back({base, 3});
    window.save();
    EXPECT_EQ(read(base + QStringLiteral(".m3u")),
              folder + "/README\r\n" + folder + "/song one.mp3\r\n" + folder + "/song two.mp3\r\n");
}

TEST_F(RollcallWindowTest, TooLargeDocumentIsKeptInMemoryOnly) {
    window.setEditBoxLimit(50);
    window.open(folder);
    EXPECT_FALSE(window.editingAvailable());
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text,
              QStringLiteral("リストを編集するために使うメモリーがオーバーしてるため、編集機能は使えません。"));
    EXPECT_TRUE(window.Text2->toPlainText().isEmpty());
    const size_t boxes = dialogs.shown.size();
    // Rebuilds go on in memory, without a second message.
    window.Text1->setText(QStringLiteral("big"));
    EXPECT_TRUE(window.document().contains(QStringLiteral(" big(2026/5/1版)")));
    EXPECT_EQ(dialogs.shown.size(), boxes);
    const QString target = dir.filePath(QStringLiteral("doc.txt"));
    chooser.answers.push_back({target, 1});
    window.save();
    EXPECT_EQ(read(target), window.document() + QStringLiteral("\r\n"));
}

} // namespace
} // namespace quillon::rollcall

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
