// Preparing the item context menu: the header lines, which entries a file or a folder gets,
// the media information entry, the program submenus, and where a right click opens it.
#include "context_menu_fixture.h"

#include "main/browser/folder_browser.h"

#include <QApplication>
#include <QContextMenuEvent>

namespace quillon::test {
namespace {

using Source = ItemContextMenu::Source;

TEST_F(ContextMenuTest, FileHeaderSplitsAfterThe35thCharacter) {
    struct Case {
        QString name;
        QString first;
        QString second; // empty: one line
    };
    const QString n34 = QString(30, u'a') + QStringLiteral(".avi"); // 34 characters
    const QString n35 = QString(31, u'b') + QStringLiteral(".avi"); // 35
    const QString n40 = QStringLiteral("ファイル名") + QString(31, u'c') + QStringLiteral(".avi");
    const std::vector<Case> cases{
        {QStringLiteral("a.txt"), QStringLiteral("[ a.txt ]"), {}},
        {n34, QStringLiteral("[ ") + n34 + QStringLiteral(" ]"), {}},
        {n35, QStringLiteral("[ ") + n35 + QStringLiteral(" ..."), QStringLiteral("...  ]")},
        {n40, QStringLiteral("[ ") + n40.left(35) + QStringLiteral(" ..."),
         QStringLiteral("... ") + n40.mid(35) + QStringLiteral(" ]")},
        // "&" stays a character, not a mnemonic mark.
        {QStringLiteral("Tom & Jerry.mpg"), QStringLiteral("[ Tom && Jerry.mpg ]"), {}},
    };
    for (const Case& c : cases)
        writeFile(file(c.name));
    listMedia();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(menu->prepareForFileRow(rowOf(c.name)));
        EXPECT_EQ(menu->namemenu1->text(), c.first);
        EXPECT_EQ(menu->namemenu11->isVisible(), !c.second.isEmpty());
        if (!c.second.isEmpty()) {
            EXPECT_EQ(menu->namemenu11->text(), c.second);
        }
    }
}

TEST_F(ContextMenuTest, FileRowShowsTheFileEntries) {
    writeFile(file(QStringLiteral("clip.AVI")), aviBytes("XVID", 640, 480, 40000));
    writeFile(file(QStringLiteral("notes.txt")), "hello");
    listMedia();

    ASSERT_TRUE(menu->prepareForFileRow(rowOf(QStringLiteral("clip.AVI"))));
    EXPECT_EQ(menu->source(), Source::FileList);
    EXPECT_EQ(menu->targetItem(), file(QStringLiteral("clip.AVI")));
    EXPECT_EQ(menu->thumbnailSourceMode(), 0);
    for (QAction* a :
         {menu->clickMenu0, menu->clickMenu1, menu->clickMenu3, menu->BinaryOpen,
          menu->MenuCRCGet->menuAction(), menu->sen1, menu->zyouhouALLRename, menu->MoveList1,
          menu->Filezyouhou, menu->zyouhousen, menu->zyouhouRename, menu->clickMenu2})
        EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
    EXPECT_FALSE(menu->folderopen->isVisible());
    EXPECT_TRUE(menu->Filezyouhou->text().contains(QStringLiteral("640x480")))
        << menu->Filezyouhou->text().toStdString();

    // A file the reader knows nothing of hides the information entries; a text file gets no
    // thumbnails.
    ASSERT_TRUE(menu->prepareForFileRow(rowOf(QStringLiteral("notes.txt"))));
    EXPECT_FALSE(menu->Filezyouhou->isVisible());
    EXPECT_FALSE(menu->zyouhousen->isVisible());
    EXPECT_FALSE(menu->zyouhouRename->isVisible());
    EXPECT_FALSE(menu->MoveList1->isVisible());
    EXPECT_TRUE(menu->clickMenu3->isVisible());
}

TEST_F(ContextMenuTest, ThumbnailEntryFollowsTheNameIgnoringCase) {
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("a.swf"), true},  {QStringLiteral("b.DCR"), true},
        {QStringLiteral("c.wmv"), true},  {QStringLiteral("d.Mpeg"), true},
        {QStringLiteral("e.mpg"), true},  {QStringLiteral("f.avi"), true},
        {QStringLiteral("g.mp4"), false}, {QStringLiteral("h.avi.txt"), false},
    };
    for (const auto& [name, shown] : cases)
        writeFile(file(name));
    listMedia();
    for (const auto& [name, shown] : cases) {
        ASSERT_TRUE(menu->prepareForFileRow(rowOf(name)));
        EXPECT_EQ(menu->MoveList1->isVisible(), shown) << name.toStdString();
    }
}

TEST_F(ContextMenuTest, FolderRowShowsTheFolderEntries) {
    const QString folder = media.path() + QStringLiteral("/My Clips.2026");
    QDir().mkpath(folder);
    ASSERT_TRUE(menu->prepareForFolder(folder));
    EXPECT_EQ(menu->source(), Source::FolderTree);
    EXPECT_EQ(menu->targetItem(), folder);
    EXPECT_EQ(menu->thumbnailSourceMode(), 1);
    EXPECT_EQ(menu->namemenu1->text(), QStringLiteral("[ My Clips.2026 ]"));
    EXPECT_FALSE(menu->namemenu11->isVisible());
    for (QAction* a : {menu->folderopen, menu->MoveList1, menu->clickMenu2})
        EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
    for (QAction* a : {menu->clickMenu0, menu->clickMenu1, menu->clickMenu3, menu->BinaryOpen,
                       menu->MenuCRCGet->menuAction(), menu->sen1, menu->Filezyouhou,
                       menu->zyouhousen, menu->zyouhouRename, menu->zyouhouALLRename})
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
}

TEST_F(ContextMenuTest, RootFolderIsNamedWholeAndCopiedWhole) {
    ASSERT_TRUE(menu->prepareForFolder(QStringLiteral("/")));
    EXPECT_EQ(menu->namemenu1->text(), QStringLiteral("[ / ]"));
    EXPECT_FALSE(menu->namemenu11->isVisible());
    menu->namemenu1->trigger();
    EXPECT_EQ(fakes().fileShell.clipboard, QStringList{QStringLiteral("/")});

    // A long folder name goes through the 35-character rule; the copy is its last name.
    const QString name = QString(40, u'x');
    ASSERT_TRUE(menu->prepareForFolder(media.path() + u'/' + name));
    EXPECT_EQ(menu->namemenu1->text(),
              QStringLiteral("[ ") + name.left(35) + QStringLiteral(" ..."));
    EXPECT_EQ(menu->namemenu11->text(), QStringLiteral("... xxxxx ]"));
    menu->namemenu11->trigger();
    EXPECT_EQ(fakes().fileShell.clipboard.value(1), name);
}

TEST_F(ContextMenuTest, CopyNameOfAFileRowIsItsText) {
    writeFile(file(QStringLiteral("a b.mpg")));
    listMedia();
    ASSERT_TRUE(menu->prepareForFileRow(rowOf(QStringLiteral("a b.mpg"))));
    menu->namemenu1->trigger();
    EXPECT_EQ(fakes().fileShell.clipboard, QStringList{QStringLiteral("a b.mpg")});
}

TEST_F(ContextMenuTest, SubmenusHoldTheFirst20ShortcutsByName) {
    // 25 launchers in the open-with folder: the first 20 by name make the entries.
    QStringList expected;
    for (int i = 0; i < 25; ++i) {
        const QString title = QStringLiteral("prog%1").arg(i, 2, 10, QChar(u'0'));
        writeFile(shortcutDir() + title + QStringLiteral(".desktop"),
                  launcher(QStringLiteral("/opt/") + title));
        if (i < 20)
            expected << title;
    }
    writeFile(shortcutDir() + QStringLiteral("readme.txt"), "not a shortcut");
    writeFile(file(QStringLiteral("a.mpg")));
    listMedia();
    ASSERT_TRUE(menu->prepareForFileRow(0));
    EXPECT_EQ(entryTexts(menu->OpenMenu), expected);
    EXPECT_EQ(menu->openWithTable()[0], QStringLiteral("/opt/prog00"));
    EXPECT_EQ(menu->openWithTable()[19], QStringLiteral("/opt/prog19"));
    EXPECT_TRUE(menu->OpenMenu[2]->isEnabled());
    // The send-to folder is empty: one disabled "(なし)".
    EXPECT_EQ(entryTexts(menu->SendtoMenu), QStringList{QStringLiteral("(なし)")});
    EXPECT_FALSE(menu->SendtoMenu[2]->isEnabled());
}

TEST_F(ContextMenuTest, ShortcutTitleDropsOnlyTheLastExtension) {
    writeFile(sendToDir() + QStringLiteral("Media.Player.v2.desktop"),
              launcher(QStringLiteral("/usr/bin/mp")));
    writeFile(sendToDir() + QStringLiteral("Tom & Jerry.desktop"),
              launcher(QStringLiteral("/usr/bin/tj")));
    writeFile(sendToDir() + QStringLiteral("UPPER.LNK"), "damaged link");
    writeFile(file(QStringLiteral("a.mpg")));
    listMedia();
    ASSERT_TRUE(menu->prepareForFileRow(0));
    EXPECT_EQ(entryTexts(menu->SendtoMenu),
              (QStringList{QStringLiteral("Media.Player.v2"), QStringLiteral("Tom && Jerry"),
                           QStringLiteral("UPPER")}));
    EXPECT_EQ(menu->sendToTable()[0], QStringLiteral("/usr/bin/mp"));
    // A link whose target cannot be read is listed and starts nothing.
    EXPECT_EQ(menu->sendToTable()[2], QString());
}

TEST_F(ContextMenuTest, SubmenusFollowTheFolderAtEveryRightClick) {
    for (const char* n : {"a", "b", "c"})
        writeFile(shortcutDir() + QString::fromLatin1(n) + QStringLiteral(".desktop"),
                  launcher(QStringLiteral("/bin/") + QString::fromLatin1(n)));
    writeFile(file(QStringLiteral("a.mpg")));
    listMedia();
    ASSERT_TRUE(menu->prepareForFileRow(0));
    EXPECT_EQ(entryTexts(menu->OpenMenu), (QStringList{"a", "b", "c"}));

    QFile::remove(shortcutDir() + QStringLiteral("a.desktop"));
    QFile::remove(shortcutDir() + QStringLiteral("c.desktop"));
    ASSERT_TRUE(menu->prepareForFolder(media.path()));
    EXPECT_EQ(entryTexts(menu->OpenMenu), QStringList{QStringLiteral("b")});
    EXPECT_EQ(menu->openWithTable()[1], QString());

    QFile::remove(shortcutDir() + QStringLiteral("b.desktop"));
    ASSERT_TRUE(menu->prepareForFileRow(0));
    EXPECT_EQ(entryTexts(menu->OpenMenu), QStringList{QStringLiteral("(なし)")});
    EXPECT_FALSE(menu->OpenMenu[2]->isEnabled());
}

// The right click as the user makes it, through the file list's own events.
class RightClick : public ContextMenuTest {
protected:
    void rightClickList(const QPoint& at) {
        QWidget* vp = list().List1->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
        QApplication::sendEvent(vp, &event);
    }
    void TearDown() override {
        menu->migiclick->hide();
        ContextMenuTest::TearDown();
    }
};

TEST_F(RightClick, OnARowOpensTheMenuBelowTheLastRowDoesNot) {
    writeFile(file(QStringLiteral("a.mpg")));
    writeFile(file(QStringLiteral("b.mpg")));
    listMedia();
    list().resize(300, 600);
    list().show();
    const QRect last = list().List1->visualItemRect(list().List1->item(1));
    ASSERT_TRUE(last.isValid());

    rightClickList(last.center() + QPoint(0, last.height() * 3));
    EXPECT_FALSE(menu->migiclick->isVisible());
    EXPECT_EQ(menu->source(), Source::None);

    rightClickList(last.center());
    EXPECT_TRUE(menu->migiclick->isVisible());
    EXPECT_EQ(menu->targetRow(), 1);
    EXPECT_EQ(menu->namemenu1->text(), QStringLiteral("[ b.mpg ]"));
    // The right button chooses no row: nothing was opened.
    EXPECT_EQ(list().List1->selectedRow(), -1);
}

TEST_F(RightClick, WebModeHandsTheClickToTheWebMenuVirtualModeHasNone) {
    writeFile(file(QStringLiteral("a.mpg")));
    listMedia();
    list().resize(300, 600);
    list().show();
    const QPoint row = list().List1->visualItemRect(list().List1->item(0)).center();
    std::vector<int> webRows;
    (*app)->webModeFileListMenu = [&](int r, const QPoint&) { webRows.push_back(r); };

    list().listMode = 1;
    rightClickList(row);
    EXPECT_EQ(webRows, std::vector<int>{0});
    EXPECT_FALSE(menu->migiclick->isVisible());

    list().listMode = 2;
    rightClickList(row);
    EXPECT_EQ(webRows.size(), 1u);
    EXPECT_FALSE(menu->migiclick->isVisible());
    EXPECT_EQ(menu->source(), Source::None);
}

} // namespace
} // namespace quillon::test
