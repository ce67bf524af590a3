// The virtual tree and the listings of its nodes.
#include "main/browser/folder_listing.h"
#include "main/core/item_state.h"
#include "main/playback/item_opener.h"
#include "tests/ui/virtual/virtual_fixture.h"

#include <QLabel>

#include <dirent.h>

using namespace quillon;
using namespace quillon::test;
using virtualfolders::ListingRows;

namespace {

TEST(VirtualFolderRules, NodeTextsAndNetworkFolders) {
    const QStringList drives{QStringLiteral("/"), QStringLiteral("/media/usb")};
    EXPECT_EQ(virtualfolders::folderNodeText(QStringLiteral("/"), drives), QStringLiteral("/"));
    EXPECT_EQ(virtualfolders::folderNodeText(QStringLiteral("/media/usb"), drives),
              QStringLiteral("/media/usb"));
    EXPECT_EQ(virtualfolders::folderNodeText(QStringLiteral("/home/u/music"), drives),
              QStringLiteral("music"));
    EXPECT_EQ(virtualfolders::folderNodeText(QStringLiteral("/home/u/music/"), drives),
              QStringLiteral("music"));

    const QString mounts = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"
                                          "srv:/export /mnt/nas nfs4 rw 0 0\n"
                                          "//srv/share /mnt/my\\040share cifs rw 0 0\n"
                                          "/dev/sdb1 /mnt/nas/local ext4 rw 0 0\n");
    const QString gvfs = QStringLiteral("/run/user/1000/gvfs");
    const struct {
        const char* folder;
        bool network;
    } cases[] = {
        {"/mnt/nas", true},
        {"/mnt/nas/films", true},
        {"/mnt/nas2", false},          // only named alike
        {"/mnt/nas/local/x", false},   // a local disk mounted inside it
        {"/mnt/my share/music", true}, // escaped blank
        {"/run/user/1000/gvfs/smb-share:server=s,share=m", true},
        {"/home/u", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(virtualfolders::isNetworkFolder(QString::fromUtf8(c.folder), mounts, gvfs),
                  c.network)
            << c.folder;
}

TEST(VirtualFolderRules, ListingRowsPutTheLastFolderFirst) {
    ListingRows rows;
    rows.addBlock(QStringLiteral("/a/"), {QStringLiteral("2"), QStringLiteral("1")});
    rows.addBlock(QStringLiteral("/a/x/"), {});
    rows.addBlock(QStringLiteral("/b/"), {QStringLiteral("3")});
    EXPECT_EQ(rows.names(), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(rows.paths(), (QStringList{"/b/3", "/a/2", "/a/1"}));
}

TEST_F(VirtualFixture, TreeHoldsEveryGroupWithItsAllNodeAndFolders) {
    start(groupsIni({{QStringLiteral("アニメ"), {m("A"), QStringLiteral("/")}},
                     {QStringLiteral("music"), {m("B")}}}));
    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    QTreeWidgetItem* all = tree()->topLevelItem(0);
    EXPECT_EQ(all->text(0), QStringLiteral("全て表示"));
    EXPECT_EQ(VirtualFolders::kindOf(all), VirtualFolders::NodeKind::AllGroups);
    EXPECT_EQ(VirtualFolders::iconOf(all), 3);
    QTreeWidgetItem* g0 = tree()->topLevelItem(1);
    EXPECT_EQ(g0->text(0), QStringLiteral("アニメ"));
    EXPECT_EQ(VirtualFolders::iconOf(g0), 1);
    ASSERT_EQ(g0->childCount(), 3);
    EXPECT_EQ(g0->child(0)->text(0), QStringLiteral("全て表示"));
    EXPECT_EQ(VirtualFolders::kindOf(g0->child(0)), VirtualFolders::NodeKind::GroupAll);
    EXPECT_EQ(g0->child(1)->text(0), QStringLiteral("A"));
    EXPECT_EQ(VirtualFolders::folderOf(g0->child(1)), m("A"));
    EXPECT_EQ(g0->child(2)->text(0), QStringLiteral("/")); // the root keeps its whole path
    EXPECT_EQ(tree()->topLevelItem(2)->text(0), QStringLiteral("music"));

    // File mode empties the tree; coming back builds it again.
    app->app().folderBrowser()->switchMode(0);
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    app->app().folderBrowser()->switchMode(2);
    EXPECT_EQ(tree()->topLevelItemCount(), 3);
}

TEST_F(VirtualFixture, ReadingStopsAtTheFirstGapAndAtFiftyOneGroups) {
    QList<std::pair<QString, QStringList>> groups;
    for (int j = 0; j < 53; ++j)
        groups.append({QStringLiteral("g%1").arg(j), {m("A")}});
    start(groupsIni(groups));
    EXPECT_EQ(vf().groupNames().size(), 51);
    EXPECT_EQ(tree()->topLevelItemCount(), 52);

    // A folder key missing ends the group's folders; a group missing ends the groups.
    app.reset();
    start("[0]\r\nFOLDERNAME=a\r\n0=/x\r\n2=/z\r\n[2]\r\nFOLDERNAME=c\r\n");
    EXPECT_EQ(vf().groupNames(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(tree()->topLevelItem(1)->childCount(), 2);
}

TEST_F(VirtualFixture, AllGroupsWithoutGroupsListsNothing) {
    start({});
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    vf().chooseNode(tree()->topLevelItem(0));
    EXPECT_EQ(w().List1->count(), 0);
    EXPECT_EQ(w().List2->count(), 0);
    EXPECT_EQ(w().Label1->text(), QStringLiteral("全て表示"));
    EXPECT_FALSE(w().List1->isHidden());
}

TEST_F(VirtualFixture, LaterFoldersAndSubfoldersStandAbove) {
    for (const char* f : {"A/a1.mp3", "A/a2.mp3", "A/x/x1.mp3", "B/b1.mp3", "B/b2.mp3"})
        touch(m(QLatin1String(f)));
    start(groupsIni({{QStringLiteral("g"), {m("A"), m("B")}}}));
    QTreeWidgetItem* group = tree()->topLevelItem(1);
    vf().chooseNode(group->child(0)); // the group's "全て表示"
    EXPECT_EQ(w().Label1->text(), QStringLiteral("全て表示"));
    const QStringList paths = w().List2->texts();
    ASSERT_EQ(paths.size(), 5);
    ASSERT_EQ(w().List1->count(), 5);
    const auto blockOf = [this](const QString& path) {
        return QFileInfo(path).path() == m("B") ? 0 : QFileInfo(path).path() == m("A/x") ? 1 : 2;
    };
    for (int i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(QFileInfo(paths[i]).fileName(), w().List1->item(i)->text());
        if (i > 0) {
            EXPECT_LE(blockOf(paths[i - 1]), blockOf(paths[i])) << paths.join(u' ').toStdString();
        }
    }

    // One folder node: its own tree, with its path as the label.
    vf().chooseNode(group->child(1));
    EXPECT_EQ(w().Label1->text(), m("A"));
    EXPECT_EQ(w().List1->count(), 3);
    // A group node names no folder.
    vf().chooseNode(group);
    EXPECT_EQ(w().Label1->text(), QStringLiteral("g"));
    EXPECT_EQ(w().List1->count(), 0);
}

// The names of a folder's files in the order readdir returns them, read here without the
// program's listing code.
QStringList readdirOrder(const QString& folder) {
    QStringList names;
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_type == DT_REG)
            names << QFile::decodeName(e->d_name);
    }
    ::closedir(d);
    return names;
}

TEST_F(VirtualFixture, RowsKeepTheFileSystemsOrderNotSorted) {
    // Files are added until the file system's own order differs from every sorted order, so the
    // rows can only match it by keeping that order.
    QStringList order;
    for (int i = 0; i < 40; ++i) {
        touch(m(QStringLiteral("C/%1%2.mp3").arg(QChar(u'z' - i % 26)).arg(i)));
        order = readdirOrder(m(QStringLiteral("C")));
        QStringList sorted = order;
        sorted.sort(Qt::CaseInsensitive);
        QStringList reversed(sorted.rbegin(), sorted.rend());
        if (order.size() >= 4 && order != sorted && order != reversed)
            break;
    }
    ASSERT_GE(order.size(), 4);
    start(groupsIni({{QStringLiteral("g"), {m("C")}}}));
    vf().chooseNode(tree()->topLevelItem(1)->child(1));
    EXPECT_EQ(w().List1->texts(), order);
}

TEST_F(VirtualFixture, ShiftHeldLeavesTheListsAsTheyWere) {
    touch(m("A/a1.mp3"));
    touch(m("B/b1.mp3"));
    start(groupsIni({{QStringLiteral("g"), {m("A"), m("B")}}}));
    vf().chooseNode(tree()->topLevelItem(1)->child(1));
    ASSERT_EQ(w().List1->texts(), QStringList{QStringLiteral("a1.mp3")});
    app->fakes.keys.down.insert(Qt::Key_Shift);
    vf().chooseNode(tree()->topLevelItem(0));
    EXPECT_EQ(w().List1->texts(), QStringList{QStringLiteral("a1.mp3")});
    EXPECT_EQ(w().Label1->text(), m("A"));
}

TEST_F(VirtualFixture, AFolderLinkingToItsParentIsNotFollowedAgain) {
    touch(m("A/a1.mp3"));
    touch(m("A/sub/s1.mp3"));
    ASSERT_TRUE(QFile::link(m("A"), m("A/sub/up")));
    ASSERT_TRUE(QFile::link(m("A/sub"), m("A/side")));
    start(groupsIni({{QStringLiteral("g"), {m("A")}}}));
    vf().chooseNode(tree()->topLevelItem(1)->child(1));
    QStringList names = w().List1->texts();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a1.mp3"), QStringLiteral("s1.mp3")}));
}

TEST_F(VirtualFixture, AFolderInTwoGroupsListsItsWholeTreeTwice) {
    touch(m("A/a1.mp3"));
    touch(m("A/x/x1.mp3"));
    start(groupsIni({{QStringLiteral("g1"), {m("A")}}, {QStringLiteral("g2"), {m("A")}}}));
    vf().chooseNode(tree()->topLevelItem(0));
    QStringList names = w().List1->texts();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a1.mp3"), QStringLiteral("a1.mp3"),
                                  QStringLiteral("x1.mp3"), QStringLiteral("x1.mp3")}));
}

TEST_F(VirtualFixture, AMissingFolderAddsNothingAndTheListingGoesOn) {
    touch(m("B/b1.mp3"));
    start(groupsIni({{QStringLiteral("g"), {m("gone"), m("B")}}}));
    vf().chooseNode(tree()->topLevelItem(0));
    EXPECT_EQ(w().List1->texts(), QStringList{QStringLiteral("b1.mp3")});
}

TEST_F(VirtualFixture, TheItemShowingKeepsItsRowWithoutOpeningAgain) {
    touch(m("A/a1.mpg"));
    touch(m("A/a2.mpg"));
    start(groupsIni({{QStringLiteral("g"), {m("A")}}}));
    QTreeWidgetItem* folder = tree()->topLevelItem(1)->child(1);
    vf().chooseNode(folder);
    const int row = w().List1->texts().indexOf(QStringLiteral("a2.mpg"));
    ASSERT_GE(row, 0);
    w().List1->setCurrentRow(row); // opens it through the item opener
    FakeOlderMediaEngine* older = app->engineFactory.olders[0];
    ASSERT_EQ(older->fileNameValue, m("A/a2.mpg"));
    older->calls.clear();
    vf().chooseNode(tree()->topLevelItem(0));
    EXPECT_EQ(w().List1->selectedRow(), w().List1->texts().indexOf(QStringLiteral("a2.mpg")));
    EXPECT_FALSE(older->calls.contains(QStringLiteral("setFileName(") + m("A/a2.mpg") + u')'));
    EXPECT_FALSE(w().ignoreNextClick);
    // A click of another row opens it as usual.
    w().List1->setCurrentRow(w().List1->texts().indexOf(QStringLiteral("a1.mpg")));
    EXPECT_EQ(older->fileNameValue, m("A/a1.mpg"));
}

TEST_F(VirtualFixture, ALargeGroupListsInFull) {
    // Many folders of files: every row arrives once, paired with its path.
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 50; ++f)
            touch(m(QStringLiteral("big/d%1/f%2.mp3").arg(d).arg(f)));
    start(groupsIni({{QStringLiteral("big"), {m("big")}}}));
    vf().chooseNode(tree()->topLevelItem(0));
    ASSERT_EQ(w().List1->count(), 2000);
    ASSERT_EQ(w().List2->count(), 2000);
    for (int i = 0; i < 2000; i += 97)
        EXPECT_EQ(QFileInfo(w().List2->item(i)->text()).fileName(), w().List1->item(i)->text());
}

} // namespace

namespace {

TEST_F(VirtualFixture, FoldersOnANetworkMountGetTheNetworkIcon) {
    start(groupsIni({{QStringLiteral("g"), {m("nas/films"), m("local")}}}));
    const QString mounts =
        QStringLiteral("/dev/sda1 / ext4 rw 0 0\nsrv:/export %1 nfs4 rw 0 0\n").arg(m("nas"));
    vf().mountsText = [mounts] { return mounts; };
    vf().buildTree();
    QTreeWidgetItem* group = tree()->topLevelItem(1);
    ASSERT_EQ(group->childCount(), 3);
    EXPECT_EQ(group->child(1)->text(0), QStringLiteral("films"));
    EXPECT_EQ(VirtualFolders::iconOf(group->child(1)), 2);
    EXPECT_EQ(VirtualFolders::iconOf(group->child(2)), 1);
    // A mount point of its own is a drive root: its whole path is its text.
    app->fakes.figures.driveList = {QStringLiteral("/"), m("local")};
    vf().buildTree();
    EXPECT_EQ(tree()->topLevelItem(1)->child(2)->text(0), m("local"));
}

} // namespace
