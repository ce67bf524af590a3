// The virtual folder editor: drops, the folder list's buttons, save and delete.
#include "tests/ui/virtual/virtual_fixture.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

using namespace quillon;
using namespace quillon::test;

namespace {

TEST(VirtualFolderFile, SaveWritesExactlyTheEditorsFolders) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VirtualFolder.ini"));
    ASSERT_TRUE(virtualfolders::writeGroup(
        path, 0, QStringLiteral("g"),
        {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}));
    ASSERT_TRUE(virtualfolders::writeGroup(path, 1, QStringLiteral("h"), {QStringLiteral("/h")}));
    ASSERT_TRUE(virtualfolders::writeGroup(path, 0, QStringLiteral("g2"),
                                           {QStringLiteral("/c"), QStringLiteral("/a")}));
    const ini::Module file(path);
    EXPECT_EQ(virtualfolders::readGroupNames(file), (QStringList{"g2", "h"}));
    EXPECT_EQ(virtualfolders::readFolders(file, 0), (QStringList{"/c", "/a"}));
    EXPECT_EQ(file.read(QStringLiteral("0"), QStringLiteral("2")), QString());
    EXPECT_EQ(virtualfolders::readFolders(file, 1), QStringList{"/h"});
    // A line break would make lines of its own: nothing is written.
    EXPECT_FALSE(virtualfolders::writeGroup(path, 1, QStringLiteral("x\ny"), {"/h"}));
    EXPECT_EQ(virtualfolders::readGroupNames(file), (QStringList{"g2", "h"}));
}

TEST(VirtualFolderFile, DeletingGroupZeroOfThreeMovesTheOthersDown) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VirtualFolder.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(groupsIni({{"a", {"/a0", "/a1", "/a2"}}, {"b", {"/b0"}}, {"c", {"/c0", "/c1"}}}));
    f.close();
    ASSERT_TRUE(virtualfolders::deleteGroup(path, 0));
    const ini::Module file(path);
    EXPECT_EQ(virtualfolders::readGroupNames(file), (QStringList{"b", "c"}));
    EXPECT_EQ(virtualfolders::readFolders(file, 0), QStringList{"/b0"});
    EXPECT_EQ(file.read("0", "1"), QString()); // a's extra folders are gone
    EXPECT_EQ(file.read("0", "2"), QString());
    EXPECT_EQ(virtualfolders::readFolders(file, 1), (QStringList{"/c0", "/c1"}));
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(back.readAll()).contains(QStringLiteral("[2]")));

    // The only group deleted: nothing is left.
    ASSERT_TRUE(virtualfolders::deleteGroup(path, 1));
    ASSERT_TRUE(virtualfolders::deleteGroup(path, 0));
    EXPECT_TRUE(virtualfolders::readGroupNames(file).isEmpty());
}

TEST(VirtualFolderEditorDrops, FilesAndDottedFoldersAreNotTaken) {
    const struct {
        const char* path;
        bool taken;
    } cases[] = {{"/m/a.mp3", false},        {"/music", true},  {"/old.files", false},
                 {"/home/u/.config", false}, {"/a.b/c", false}, // a "/" followed later by a "."
                 {"/home/u/Music", true}};
    for (const auto& c : cases)
        EXPECT_EQ(virtualfolders::acceptsDroppedPath(QString::fromUtf8(c.path)), c.taken) << c.path;
    VirtualFolderEditor editor;
    editor.dropPaths({QStringLiteral("/m/a.mp3"), QStringLiteral("/music")});
    editor.dropPaths({QStringLiteral("/music"), QStringLiteral("/old.files")});
    EXPECT_EQ(editor.folders(), QStringList{QStringLiteral("/music")});
}

TEST(VirtualFolderEditorList, RemoveUpAndDown) {
    VirtualFolderEditor editor;
    editor.setFolders({"/a", "/b", "/c"});
    editor.Command5->click(); // nothing selected
    editor.Command4->click();
    EXPECT_EQ(editor.folders(), (QStringList{"/a", "/b", "/c"}));
    editor.List1->setCurrentRow(0);
    editor.Command5->click(); // the first row stays
    EXPECT_EQ(editor.folders(), (QStringList{"/a", "/b", "/c"}));
    editor.Command6->click();
    EXPECT_EQ(editor.folders(), (QStringList{"/b", "/a", "/c"}));
    EXPECT_EQ(editor.List1->currentRow(), 1);
    editor.Command6->click();
    editor.Command6->click(); // the last row stays
    EXPECT_EQ(editor.folders(), (QStringList{"/b", "/c", "/a"}));
    EXPECT_EQ(editor.List1->currentRow(), 2);
    editor.Command5->click();
    EXPECT_EQ(editor.folders(), (QStringList{"/b", "/a", "/c"}));
    editor.Command4->click();
    EXPECT_EQ(editor.folders(), (QStringList{"/b", "/c"}));
}

TEST_F(VirtualFixture, NewGroupFromTheFolderPickerIsSavedAndShown) {
    start({});
    w().Command11->click(); // "ﾌｫﾙﾀﾞ作成"
    VirtualFolderEditor* e = vf().editor();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->windowTitle(), QStringLiteral("仮想フォルダ作成"));
    EXPECT_EQ(vf().editingIndex(), 0);
    EXPECT_FALSE(vf().editingExisting());

    app->fakes.dialogs.paths = {m("A"), QString(), m("B")};
    e->Command3->click();
    e->Command3->click(); // cancelled
    e->Command3->click();
    EXPECT_EQ(e->folders(), (QStringList{m("A"), m("B")}));
    // The last folder chosen is where the picker starts.
    const auto& shown = app->fakes.dialogs.shown;
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].text, m("A"));
    EXPECT_EQ(shown[2].text, m("A"));

    e->Command1->click(); // no name: nothing happens
    EXPECT_TRUE(e->isVisible());
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    e->Text1->setText(QStringLiteral("新しい"));
    e->Command7->click(); // deleting a group not made yet does nothing
    EXPECT_TRUE(e->isVisible());
    e->Command1->click();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(read("0", "FOLDERNAME"), QStringLiteral("新しい"));
    EXPECT_EQ(read("0", "1"), m("B"));
    ASSERT_EQ(tree()->topLevelItemCount(), 2);
    EXPECT_EQ(tree()->topLevelItem(1)->text(0), QStringLiteral("新しい"));
    EXPECT_EQ(vf().lastGroupIndex(), 0);
    // The settings module is back on the settings file.
    EXPECT_EQ(app->app().iniModule().path(), app->dir.file(QStringLiteral("Quillon.ini")));
}

TEST_F(VirtualFixture, EditingAFolderNodesGroupFromThreeToTwo) {
    start(groupsIni({{"a", {m("A")}}, {"b", {m("X"), m("Y"), m("Z")}}}));
    QTreeWidgetItem* y = tree()->topLevelItem(2)->child(2);
    tree()->setCurrentItem(y);
    w().Command12->click(); // "変更"
    VirtualFolderEditor* e = vf().editor();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(vf().editingExisting());
    EXPECT_EQ(vf().editingIndex(), 1);
    EXPECT_EQ(e->Text1->text(), QStringLiteral("b"));
    EXPECT_EQ(e->folders(), (QStringList{m("X"), m("Y"), m("Z")}));
    e->List1->setCurrentRow(1);
    e->Command4->click();
    e->Command1->click();
    EXPECT_EQ(read("1", "0"), m("X"));
    EXPECT_EQ(read("1", "1"), m("Z"));
    EXPECT_EQ(read("1", "2"), QString());
    EXPECT_EQ(tree()->topLevelItem(2)->childCount(), 3); // "全て表示" and two folders

    // "変更" on the root "全て表示" makes a new group.
    tree()->setCurrentItem(tree()->topLevelItem(0));
    w().Command12->click();
    EXPECT_FALSE(vf().editingExisting());
    EXPECT_EQ(vf().editingIndex(), 2);
    EXPECT_TRUE(e->folders().isEmpty());
}

TEST_F(VirtualFixture, DeletingAGroupFromTheEditor) {
    touch(m("B/b.mp3"));
    start(groupsIni({{"a", {m("A")}}, {"b", {m("B")}}, {"c", {m("C")}}}));
    vf().chooseNode(tree()->topLevelItem(2)->child(1));
    ASSERT_EQ(w().List1->count(), 1);
    tree()->setCurrentItem(tree()->topLevelItem(1));
    w().Command12->click();
    vf().editor()->Command7->click();
    EXPECT_FALSE(vf().editor()->isVisible());
    EXPECT_EQ(vf().groupNames(), (QStringList{"b", "c"}));
    EXPECT_EQ(read("0", "FOLDERNAME"), QStringLiteral("b"));
    EXPECT_EQ(read("1", "0"), m("C"));
    EXPECT_EQ(read("2", "FOLDERNAME"), QString());
    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(tree()->topLevelItem(1)->text(0), QStringLiteral("b"));
    EXPECT_EQ(w().List1->count(), 0);
}

} // namespace

namespace {

// A drop of local files and folders on the editor's folder list, as a file manager sends it.
void drop(VirtualFolderEditor& editor, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QWidget* target = editor.List1->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
}

TEST(VirtualFolderEditorDrops, DroppedFoldersJoinTheListOnce) {
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("music/a.mp3")));
    QDir().mkpath(dir.filePath(QStringLiteral("old.files")));
    VirtualFolderEditor editor;
    drop(editor,
         {dir.filePath(QStringLiteral("music/a.mp3")), dir.filePath(QStringLiteral("music"))});
    drop(editor,
         {dir.filePath(QStringLiteral("music")), dir.filePath(QStringLiteral("old.files"))});
    EXPECT_EQ(editor.folders(), QStringList{dir.filePath(QStringLiteral("music"))});
}

} // namespace

namespace {

TEST_F(VirtualFixture, AFiftySecondGroupIsRefusedWithAMessageAndKeptInTheEditor) {
    QList<std::pair<QString, QStringList>> groups;
    for (int j = 0; j < virtualfolders::kMaxGroups; ++j)
        groups.append({QStringLiteral("g%1").arg(j), {m("A")}});
    start(groupsIni(groups));
    w().Command11->click();
    VirtualFolderEditor* e = vf().editor();
    e->Text1->setText(QStringLiteral("one more"));
    e->setFolders({m("B")});
    e->Command1->click();
    EXPECT_EQ(app->fakes.dialogs.messageTexts(),
              QStringList{QStringLiteral("仮想フォルダは51個までしか作成できません。")});
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->Text1->text(), QStringLiteral("one more"));
    EXPECT_EQ(read(QStringLiteral("51"), QStringLiteral("FOLDERNAME")), QString());
    EXPECT_EQ(vf().groupNames().size(), virtualfolders::kMaxGroups);
}

} // namespace
