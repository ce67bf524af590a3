// The item context menu's actions: programs started with the item, the associated program,
// the folder, properties, the trash and the companion tools.
#include "context_menu_fixture.h"

#include "main/browser/item_menu_texts.h"
#include "main/pictures/picture_menu.h"
#include "main/pictures/picture_view.h"

#include <QImage>

namespace quillon::test {
namespace {

using Call = FakeProcessLauncher::Call;

TEST_F(ContextMenuTest, OpenWithAndSendToGiveTheItemAsOneArgument) {
    writeFile(shortcutDir() + QStringLiteral("Viewer.desktop"),
              launcher(QStringLiteral("/opt/my tools/viewer")));
    writeFile(sendToDir() + QStringLiteral("Mailer.desktop"),
              launcher(QStringLiteral("/opt/mail er")));
    writeFile(file(QStringLiteral("my clip (1).mpg")));
    listMedia();
    FakeOlderMediaEngine* older = app->engineFactory.olders.at(0);
    older->calls.clear();

    ASSERT_TRUE(menu->prepareForFileRow(rowOf(QStringLiteral("my clip (1).mpg"))));
    menu->OpenMenu[2]->trigger();
    menu->SendtoMenu[2]->trigger();
    const QString folder = media.path() + QStringLiteral("/sub folder");
    QDir().mkpath(folder);
    ASSERT_TRUE(menu->prepareForFolder(folder));
    menu->SendtoMenu[2]->trigger();

    // Launchers are started by their own Exec rules: the ".desktop" file with the item.
    const auto& calls = fakes().processes.calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].program, shortcutDir() + QStringLiteral("Viewer.desktop"));
    EXPECT_EQ(calls[0].arguments, QStringList{file(QStringLiteral("my clip (1).mpg"))});
    EXPECT_EQ(calls[1].program, sendToDir() + QStringLiteral("Mailer.desktop"));
    EXPECT_EQ(calls[1].arguments, QStringList{file(QStringLiteral("my clip (1).mpg"))});
    EXPECT_EQ(calls[2].arguments, QStringList{folder});
    for (const Call& c : calls) {
        EXPECT_FALSE(c.waited);
        EXPECT_TRUE(c.desktopEntry);
    }
    // The older engine is told to pause before each start.
    EXPECT_EQ(older->calls.count(QStringLiteral("pause()")), 3);
}

TEST_F(ContextMenuTest, AProgramThatCannotStartIsIgnored) {
    writeFile(shortcutDir() + QStringLiteral("Gone.desktop"), launcher(QStringLiteral("/no/such")));
    writeFile(file(QStringLiteral("a.mpg")));
    listMedia();
    fakes().processes.startResult = false;
    ASSERT_TRUE(menu->prepareForFileRow(0));
    menu->OpenMenu[2]->trigger();
    EXPECT_EQ(fakes().processes.calls.size(), 1u);
    EXPECT_TRUE(fakes().dialogs.shown.empty());
    EXPECT_EQ(names(), QStringList{QStringLiteral("a.mpg")});
}

TEST_F(ContextMenuTest, AssociatedProgramAndFolderGoToTheDesktop) {
    writeFile(file(QStringLiteral("a b.pdf")));
    listMedia();
    ASSERT_TRUE(menu->prepareForFileRow(0));
    menu->clickMenu0->trigger();
    ASSERT_TRUE(menu->prepareForFolder(media.path()));
    menu->folderopen->trigger();
    EXPECT_EQ(fakes().shell.opened, (QStringList{file(QStringLiteral("a b.pdf")), media.path()}));
}

TEST_F(ContextMenuTest, PropertiesFallBackToAPlainMessage) {
    writeFile(file(QStringLiteral("clip.mpg")), QByteArray(1234, 'x'));
    listMedia();
    ASSERT_TRUE(menu->prepareForFileRow(0));

    fakes().fileShell.fileManagerAnswers = true;
    menu->clickMenu2->trigger();
    EXPECT_TRUE(fakes().dialogs.shown.empty());

    fakes().fileShell.fileManagerAnswers = false;
    menu->clickMenu2->trigger();
    ASSERT_EQ(fakes().dialogs.shown.size(), 1u);
    const auto& box = fakes().dialogs.shown[0];
    EXPECT_EQ(box.title, QStringLiteral("プロパティ"));
    EXPECT_TRUE(box.text.contains(QStringLiteral("名前：clip.mpg"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("場所：") + media.path()));
    EXPECT_TRUE(box.text.contains(QStringLiteral("サイズ：1,234 バイト")));
    EXPECT_TRUE(box.text.contains(QStringLiteral("更新日時：20")));
    EXPECT_EQ(fakes().fileShell.properties,
              (QStringList{file(QStringLiteral("clip.mpg")), file(QStringLiteral("clip.mpg"))}));

    ASSERT_TRUE(menu->prepareForFolder(media.path()));
    menu->clickMenu2->trigger();
    ASSERT_EQ(fakes().dialogs.shown.size(), 2u);
    EXPECT_TRUE(fakes().dialogs.shown[1].text.contains(QStringLiteral("種類：フォルダ")));
}

TEST_F(ContextMenuTest, PictureMenuPropertiesFallBackToTheSameMessage) {
    const QString jpg = file(QStringLiteral("photo.jpg"));
    QImage img(32, 24, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(jpg, "JPEG"));
    (*app)->pictureView()->showStandardPicture(jpg, QSize(3000, 3000), 0);
    ASSERT_EQ((*app)->item().picturePath, jpg);

    fakes().fileShell.fileManagerAnswers = false;
    (*app)->pictureMenu()->pictureMenu3->trigger();
    EXPECT_EQ(fakes().fileShell.properties, QStringList{jpg});
    ASSERT_EQ(fakes().dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes().dialogs.shown[0].title, QStringLiteral("プロパティ"));
    EXPECT_EQ(fakes().dialogs.shown[0].text, propertiesMessage(jpg));
}

TEST_F(ContextMenuTest, CompanionToolsGetTheirArgumentTexts) {
    app = nullptr;
    TestApp::Options o;
    o.settingsIni = "[CONTROL]\r\nCRCBuffSize=40\r\n";
    app = std::make_unique<TestApp>(o);
    menu = (*app)->itemContextMenu();
    writeFile(file(QStringLiteral("big file.iso")));
    listMedia();
    ASSERT_TRUE(menu->prepareForFileRow(0));
    menu->CRCGet.at(16)->trigger();
    menu->CRCGet.at(32)->trigger();
    menu->BinaryOpen->trigger();
    const auto& calls = fakes().processes.calls;
    ASSERT_EQ(calls.size(), 3u);
    const QString path = file(QStringLiteral("big file.iso"));
    EXPECT_EQ(calls[0].program, appDir() + QStringLiteral("prg/CRC/Checkwell"));
    EXPECT_EQ(calls[0].arguments, QStringList{u'"' + path + QStringLiteral("/ 16 40\"")});
    EXPECT_EQ(calls[1].arguments, QStringList{u'"' + path + QStringLiteral("/ 32 40\"")});
    EXPECT_EQ(calls[2].program, appDir() + QStringLiteral("prg/Binary/Binary"));
    EXPECT_EQ(calls[2].arguments, QStringList{u'"' + path + u'"'});
}

TEST_F(ContextMenuTest, ThumbnailsGetTheirSourceMode) {
    std::vector<std::pair<int, QString>> asked;
    menu->hooks.showThumbnails = [&](int mode, const QString& p) { asked.emplace_back(mode, p); };
    writeFile(file(QStringLiteral("a.avi")));
    listMedia();
    ASSERT_TRUE(menu->prepareForFileRow(0));
    menu->MoveList1->trigger();
    ASSERT_TRUE(menu->prepareForFolder(media.path()));
    menu->MoveList1->trigger();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(0, file(QStringLiteral("a.avi"))));
    EXPECT_EQ(asked[1], std::make_pair(1, media.path()));
}

TEST_F(ContextMenuTest, RenameEntriesReachTheRenameTools) {
    writeFile(file(QStringLiteral("a.avi")), aviBytes("XVID", 320, 240, 40000));
    writeFile(file(QStringLiteral("b.avi")));
    listMedia();
    ASSERT_TRUE(menu->prepareForFileRow(rowOf(QStringLiteral("b.avi"))));
    fakes().dialogs.inputs.push_back(QStringLiteral("c.avi"));
    menu->clickMenu1->trigger();
    EXPECT_EQ(names(), (QStringList{"a.avi", "c.avi"}));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("c.avi"))));
}

// --- The trash ----------------------------------------------------------------------------

class Trash : public ContextMenuTest {
protected:
    void SetUp() override {
        ContextMenuTest::SetUp();
        for (const char* n : {"a.mpg", "b.mpg", "c.mpg"})
            writeFile(file(QString::fromLatin1(n)));
        listMedia();
        older = app->engineFactory.olders.at(0);
    }
    void trash(const QString& name) {
        ASSERT_TRUE(menu->prepareForFileRow(rowOf(name)));
        menu->clickMenu3->trigger();
    }
    QString selectedText() {
        const int row = list().List1->selectedRow();
        return row < 0 ? QString() : list().List1->item(row)->text();
    }
    FakeOlderMediaEngine* older = nullptr;
    using R = TrashOutcome::Result;
};

TEST_F(Trash, AMovedFileLeavesBothLists) {
    list().List1->setCurrentRow(rowOf(QStringLiteral("c.mpg")));
    older->calls.clear();
    trash(QStringLiteral("a.mpg"));
    EXPECT_EQ(fakes().fileShell.trashed, QStringList{file(QStringLiteral("a.mpg"))});
    EXPECT_EQ(names(), (QStringList{"b.mpg", "c.mpg"}));
    EXPECT_EQ(paths(), (QStringList{file(QStringLiteral("b.mpg")), file(QStringLiteral("c.mpg"))}));
    // The playing row moved up and stays the selected one, without being opened again.
    EXPECT_EQ(selectedText(), QStringLiteral("c.mpg"));
    EXPECT_FALSE(older->calls.join(u' ').contains(QStringLiteral("setFileName")))
        << older->calls.join(u' ').toStdString();
}

TEST_F(Trash, TheSelectedFileMovedOpensNoOtherRow) {
    list().List1->setCurrentRow(rowOf(QStringLiteral("b.mpg")));
    older->calls.clear();
    trash(QStringLiteral("b.mpg"));
    EXPECT_EQ(names(), (QStringList{"a.mpg", "c.mpg"}));
    EXPECT_EQ(selectedText(), QString());
    EXPECT_TRUE(older->calls.filter(QStringLiteral("setFileName")).isEmpty())
        << older->calls.join(u' ').toStdString();
}

TEST_F(Trash, ACancelledRequestKeepsTheRow) {
    fakes().fileShell.trashOutcomes.push_back({R::Declined, {}});
    fakes().fileShell.trashOutcomes.push_back({R::Declined, {}});
    trash(QStringLiteral("a.mpg"));
    EXPECT_EQ(names(), (QStringList{"a.mpg", "b.mpg", "c.mpg"}));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("a.mpg"))));
    EXPECT_TRUE(fakes().dialogs.shown.empty());

    // Declined on the selected row: the selection stays cleared, nothing is reopened.
    list().List1->setCurrentRow(rowOf(QStringLiteral("b.mpg")));
    older->calls.clear();
    trash(QStringLiteral("b.mpg"));
    EXPECT_EQ(names(), (QStringList{"a.mpg", "b.mpg", "c.mpg"}));
    EXPECT_EQ(selectedText(), QString());
    EXPECT_TRUE(older->calls.filter(QStringLiteral("setFileName")).isEmpty());
}

TEST_F(Trash, AFailureKeepsTheRowAndSaysWhy) {
    fakes().fileShell.trashOutcomes.push_back({R::Failed, QStringLiteral("Permission denied")});
    list().List1->setCurrentRow(rowOf(QStringLiteral("b.mpg")));
    trash(QStringLiteral("b.mpg"));
    EXPECT_EQ(names(), (QStringList{"a.mpg", "b.mpg", "c.mpg"}));
    EXPECT_EQ(paths().size(), 3);
    ASSERT_EQ(fakes().dialogs.shown.size(), 1u);
    const auto& box = fakes().dialogs.shown[0];
    EXPECT_EQ(box.title, QStringLiteral("注意"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("ごみ箱に移動できませんでした。")));
    EXPECT_TRUE(box.text.contains(file(QStringLiteral("b.mpg"))));
    EXPECT_TRUE(box.text.contains(QStringLiteral("Permission denied")));
    // The row that was selected is selected again.
    EXPECT_EQ(selectedText(), QStringLiteral("b.mpg"));
}

TEST_F(Trash, FolderTargetsHaveNoTrash) {
    ASSERT_TRUE(menu->prepareForFolder(media.path()));
    menu->moveToTrash();
    EXPECT_TRUE(fakes().fileShell.trashed.isEmpty());
    EXPECT_TRUE(QDir(media.path()).exists());
}

} // namespace
} // namespace quillon::test
