// The folder tree's model: which rows a folder gets, in which order, and how it follows
// folders that change on disk.
#include "main/browser/folder_model.h"
#include "main/browser/folder_tree.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillon;

namespace {

QStringList rowsUnder(FolderModel& model, const QString& path) {
    const QModelIndex at = model.index(path);
    if (model.canFetchMore(at))
        model.fetchMore(at);
    QStringList names;
    for (int r = 0; r < model.rowCount(at); ++r)
        names << model.index(r, 0, at).data().toString();
    return names;
}

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

class FolderModelTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString base() const { return tmp.path(); }
    void mkdir(const QString& rel) { ASSERT_TRUE(QDir(base()).mkpath(rel)); }
};

} // namespace

TEST_F(FolderModelTest, FoldersOnlyInTheOrderQtsFileModelGivesThem) {
    const QStringList folders{"b",   "A",    "a10",  "a9",    "C",  "Z1",  "z02", "x y",
                              "日本", "にほん", "ｶﾀｶﾅ", "Été",   "ete", "_u",  "10",  "9"};
    for (const QString& d : folders)
        mkdir(d);
    mkdir(".hidden");
    touch(base() + "/file.txt");
    ASSERT_EQ(::symlink((base() + "/b").toLocal8Bit().constData(),
                        (base() + "/linked").toLocal8Bit().constData()),
              0);
    ASSERT_EQ(::symlink("/nonexistent/target", (base() + "/dangling").toLocal8Bit().constData()),
              0);

    // What the tree showed before it had a model of its own.
    QFileSystemModel qt;
    qt.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    QSignalSpy loaded(&qt, &QFileSystemModel::directoryLoaded);
    qt.setRootPath(base());
    const QModelIndex qtBase = qt.index(base());
    for (int i = 0; i < 100 && loaded.isEmpty(); ++i)
        QTest::qWait(20);
    QTest::qWait(50); // its sort runs after the rows arrive
    QStringList expected;
    for (int r = 0; r < qt.rowCount(qtBase); ++r)
        expected << qt.index(r, 0, qtBase).data().toString();
    ASSERT_EQ(expected.size(), folders.size() + 1); // and "linked"

    FolderModel model;
    EXPECT_EQ(rowsUnder(model, base()), expected);
    EXPECT_FALSE(model.index(base() + "/.hidden").isValid());
    EXPECT_FALSE(model.index(base() + "/file.txt").isValid());
    EXPECT_FALSE(model.index(base() + "/dangling").isValid());
    EXPECT_FALSE(model.index(base() + "/missing").isValid());
    const QModelIndex b = model.index(base() + "/b");
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(model.filePath(b), base() + "/b");
    EXPECT_EQ(model.filePath(b.parent()), base());
    EXPECT_EQ(model.filePath(model.index(QStringLiteral("/"))), QStringLiteral("/"));
}

TEST_F(FolderModelTest, AFolderIsReadOnlyWhenAskedAndShowsAnExpanderUntilThen) {
    mkdir("empty");
    mkdir("full/inner");
    FolderModel model;
    const QModelIndex empty = model.index(base() + "/empty");
    const QModelIndex full = model.index(base() + "/full");
    // Not read yet: both may have subfolders.
    EXPECT_TRUE(model.hasChildren(empty));
    EXPECT_TRUE(model.canFetchMore(full));
    EXPECT_EQ(model.rowCount(full), 0);
    model.fetchMore(empty);
    model.fetchMore(full);
    EXPECT_FALSE(model.hasChildren(empty));
    EXPECT_EQ(model.rowCount(full), 1);
    EXPECT_FALSE(model.canFetchMore(full));
}

TEST_F(FolderModelTest, FollowsFoldersMadeAndRemovedButNotFiles) {
    mkdir("keep");
    mkdir("gone/deeper");
    FolderModel model;
    ASSERT_EQ(rowsUnder(model, base()), (QStringList{"gone", "keep"}));
    const QPersistentModelIndex keep = model.index(base() + "/keep");
    ASSERT_EQ(rowsUnder(model, base() + "/gone"), (QStringList{"deeper"}));

    // Other folders above this one (the temporary folder itself) may change meanwhile.
    int inserted = 0, removed = 0;
    const QPersistentModelIndex here = model.index(base());
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex& parent) { inserted += parent == here; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex& parent) { removed += parent == here; });
    // Files coming and going make no rows and no row changes.
    for (int i = 0; i < 20; ++i) {
        touch(base() + QStringLiteral("/f%1").arg(i));
        QFile::remove(base() + QStringLiteral("/f%1").arg(i - 1));
    }
    QTest::qWait(FolderModel::kChangeDelayMs + 200);
    model.applyPendingChanges();
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(removed, 0);

    mkdir("Middle");
    ASSERT_TRUE(QDir(base() + "/gone").removeRecursively());
    // Applied by the model's own timer.
    for (int i = 0; i < 100 && rowsUnder(model, base()) != QStringList{"keep", "Middle"}; ++i)
        QTest::qWait(50);
    EXPECT_EQ(rowsUnder(model, base()), (QStringList{"keep", "Middle"}));
    ASSERT_TRUE(keep.isValid());
    EXPECT_EQ(model.filePath(keep), base() + "/keep");
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(removed, 1);
}

TEST_F(FolderModelTest, ARowAddedInAReadFolderCanBeOpenedAndFollowed) {
    FolderModel model;
    ASSERT_EQ(rowsUnder(model, base()), QStringList{});
    mkdir("new");
    model.applyPendingChanges(); // nothing gathered yet
    for (int i = 0; i < 100 && rowsUnder(model, base()).isEmpty(); ++i)
        QTest::qWait(50);
    ASSERT_EQ(rowsUnder(model, base()), QStringList{"new"});
    ASSERT_EQ(rowsUnder(model, base() + "/new"), QStringList{});
    mkdir("new/child");
    for (int i = 0; i < 100 && rowsUnder(model, base() + "/new").isEmpty(); ++i)
        QTest::qWait(50);
    EXPECT_EQ(rowsUnder(model, base() + "/new"), QStringList{"child"});
}

// The tree goes to a folder made a moment ago, before the change has been reported.
TEST_F(FolderModelTest, TreeGoesToAFolderMadeAfterItsParentWasRead) {
    mkdir("shown");
    FolderTree tree;
    tree.setDriveRoot(base());
    ASSERT_TRUE(tree.setPath(base() + "/shown"));
    ASSERT_EQ(tree.folderModel()->filePath(tree.currentIndex()), base() + "/shown");
    mkdir("shown/new");
    mkdir("made");
    for (const QString& folder : {base() + "/shown/new", base() + "/made"}) {
        ASSERT_TRUE(tree.setPath(folder));
        EXPECT_EQ(tree.folderModel()->filePath(tree.currentIndex()), folder);
    }
}

// Folders that come above the current one leave its row where it is on the screen.
TEST_F(FolderModelTest, TreeKeepsTheCurrentRowInPlaceWhenFoldersComeAbove) {
    for (int i = 0; i < 60; ++i)
        mkdir(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')));
    FolderTree tree;
    tree.resize(200, 240);
    tree.setDriveRoot(base());
    tree.show();
    ASSERT_TRUE(tree.setPath(base() + "/m40"));
    QApplication::processEvents();
    const int before = tree.visualRect(tree.currentIndex()).top();
    ASSERT_GE(before, 0);
    ASSERT_LT(before, tree.viewport()->height());
    for (int i = 0; i < 8; ++i)
        mkdir(QStringLiteral("a%1").arg(i));
    FolderModel* model = tree.folderModel();
    const QModelIndex root = model->index(base());
    for (int i = 0; i < 100 && model->rowCount(root) < 68; ++i)
        QTest::qWait(50);
    ASSERT_EQ(model->rowCount(root), 68);
    QApplication::processEvents();
    EXPECT_EQ(tree.folderModel()->filePath(tree.currentIndex()), base() + "/m40");
    EXPECT_EQ(tree.visualRect(tree.currentIndex()).top(), before);
}
