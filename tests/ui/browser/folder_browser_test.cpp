#include "browser_fixture.h"

#include "main/browser/search.h"
#include "main/browser/text_width.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QContextMenuEvent>
#include "main/browser/folder_model.h"
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace quillon;
using namespace quillon::test;

namespace {
const QString kTotalsPrefix = QStringLiteral("総容量[");
}

TEST_F(BrowserTest, ListingSortsIgnoringCaseAndPairsPaths) {
    const QString folder =
        makeFolder("pairs", {{"b.txt", 1}, {"A.txt", 2}, {"c.TXT", 3}, {"a2.txt", 4}});
    QDir(folder).mkdir("subfolder");
    ASSERT_TRUE(window->Dir1->setPath(folder));

    EXPECT_EQ(rows(window->List1), (QStringList{"A.txt", "a2.txt", "b.txt", "c.TXT"}));
    QStringList expected;
    for (const QString& n : rows(window->List1))
        expected << folder + "/" + n;
    EXPECT_EQ(rows(window->List2), expected);
    EXPECT_EQ(browser->totalsTextShown(), QStringLiteral("総容量[10バイト] / ファイル数[4個]"));
    EXPECT_EQ(window->Label1->text(), QStringLiteral("pairs"));
    EXPECT_EQ(window->Label1->toolTip(), QStringLiteral("pairs"));
    EXPECT_EQ(history, QStringList{folder});
    EXPECT_TRUE(window->Dir1->isEnabled());
}

TEST_F(BrowserTest, RootFolderJoinsWithOneSlash) {
    ASSERT_TRUE(window->Dir1->setPath("/"));
    EXPECT_EQ(window->Label1->text(), QStringLiteral("/"));
    ASSERT_EQ(window->List1->count(), window->List2->count());
    for (int i = 0; i < window->List2->count(); ++i)
        EXPECT_EQ(window->List2->item(i)->text(), "/" + window->List1->item(i)->text());
}

TEST_F(BrowserTest, TotalsText) {
    const QString five = makeFolder("five", {{"a", 5}});
    const QString big = makeFolder("big", {{"a", 1000}, {"b", 234}});
    const QString empty = makeFolder("empty", {});
    const std::pair<QString, QString> cases[] = {
        {five, "総容量[5バイト] / ファイル数[1個]"},
        {big, "総容量[1,234バイト] / ファイル数[2個]"},
        {empty, "総容量[0バイト] / ファイル数[0個]"},
    };
    for (const auto& [folder, text] : cases) {
        ASSERT_TRUE(window->Dir1->setPath(folder));
        EXPECT_EQ(browser->totalsTextShown(), text);
    }
}

TEST_F(BrowserTest, ShiftHeldListsNothingAndKeepsThePreviousSize) {
    const QString first = makeFolder("first", {{"a", 1500}});
    const QString second = makeFolder("second", {{"x", 7}, {"y", 8}});
    ASSERT_TRUE(window->Dir1->setPath(first));
    fakes.keys.down.insert(Qt::Key_Shift);
    ASSERT_TRUE(window->Dir1->setPath(second));
    EXPECT_EQ(window->List1->count(), 0);
    EXPECT_EQ(window->List2->count(), 0);
    EXPECT_EQ(browser->totalsTextShown(), QStringLiteral("総容量[1,500バイト] / ファイル数[0個]"));
    fakes.keys.down.clear();
    browser->listFolder();
    EXPECT_EQ(rows(window->List1), (QStringList{"x", "y"}));
}

TEST_F(BrowserTest, UnreadableFolderListsNothing) {
    const QString folder = makeFolder("locked", {{"a", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    browser->listFolderFiles(folder + "/does-not-exist");
    EXPECT_EQ(window->List1->count(), 0);
    browser->completeFolderListing();
    EXPECT_EQ(browser->totalsTextShown(), QStringLiteral("総容量[0バイト] / ファイル数[0個]"));
}

TEST_F(BrowserTest, SearchCategoriesAndFreeText) {
    // No dot in the folder path, so only the files' own dots count.
    const QString folder = makeFolder(
        "zebra-films",
        {{"Movie.AVI", 1}, {"clip.avi", 1}, {"old.avi.bak", 1}, {"a.mpg", 1}, {"readme", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    const std::pair<QString, QStringList> cases[] = {
        {"*.avi", {"clip.avi", "Movie.AVI"}},
        {"*.AVI", {"clip.avi", "Movie.AVI", "old.avi.bak"}},
        {"*.*(動画ファイル)", {"a.mpg", "clip.avi", "Movie.AVI"}},
        {"*.*(すべてのファイル)", {"a.mpg", "clip.avi", "Movie.AVI", "old.avi.bak"}},
        {"ZEBRA", {"a.mpg", "clip.avi", "Movie.AVI", "old.avi.bak", "readme"}},
        {"mov", {"Movie.AVI"}},
    };
    for (const auto& [text, found] : cases) {
        window->Combo1->setEditText(text);
        browser->search();
        EXPECT_EQ(rows(window->List1), found) << text.toStdString();
        QStringList paths;
        for (const QString& n : found)
            paths << folder + "/" + n;
        EXPECT_EQ(rows(window->List2), paths) << text.toStdString();
    }
    EXPECT_TRUE(fakes.dialogs.shown.empty());
    // A search leaves the totals of the last listing alone.
    EXPECT_EQ(browser->totalsTextShown(), QStringLiteral("総容量[5バイト] / ファイル数[5個]"));
}

TEST_F(BrowserTest, EnterInTheSearchBoxSearches) {
    const QString folder = makeFolder("enter", {{"clip.avi", 1}, {"a.mpg", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    window->Combo1->setEditText("*.avi");
    QTest::keyClick(window->Combo1->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(rows(window->List1), (QStringList{"clip.avi"}));
    EXPECT_EQ(rows(window->List2), (QStringList{folder + "/clip.avi"}));
}

TEST_F(BrowserTest, FirstFolderFollowsTheStartFileElseTheApplicationFolder) {
    const QString films = makeFolder("films", {{"a.avi", 1}});
    const QString appDir = paths.appDir.chopped(1);
    const std::pair<QString, QString> cases[] = {
        {films + "/a.avi", films},       // the folder of the last item
        {QString(), appDir},             // first start: nothing stored yet
        {films + "/gone/b.avi", appDir}, // its folder no longer exists
        {QStringLiteral("about:blank"), appDir},
    };
    for (const auto& [startFile, expected] : cases) {
        settings.StartFile = startFile;
        browser->initialise();
        EXPECT_EQ(window->Dir1->path(), expected) << startFile.toStdString();
    }
}

TEST_F(BrowserTest, SearchHistoryGainsANewTextOnceInSortedPlace) {
    browser->initialise(makeFolder("h", {{"a.mp3", 1}}));
    const QStringList before = [&] {
        QStringList l;
        for (int i = 0; i < window->Combo1->count(); ++i)
            l << window->Combo1->itemText(i);
        return l;
    }();
    ASSERT_EQ(before.size(), 12);
    for (int round = 0; round < 2; ++round) {
        window->Combo1->setEditText("a.MP3");
        browser->search();
        window->Combo1->setEditText("*.mp3");
        browser->search();
    }
    QStringList after;
    for (int i = 0; i < window->Combo1->count(); ++i)
        after << window->Combo1->itemText(i);
    EXPECT_EQ(after.size(), 13);
    EXPECT_EQ(after.count("a.MP3"), 1);
    EXPECT_EQ(after.count("*.mp3"), 1);
    QStringList sorted = after;
    std::stable_sort(sorted.begin(), sorted.end(), listTextLess);
    EXPECT_EQ(after, sorted);
}

TEST_F(BrowserTest, EmptySearchBoxDoesNothing) {
    const QString folder = makeFolder("e", {{"a", 1}, {"b", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    const int entries = window->Combo1->count();
    window->Combo1->setEditText(QString());
    browser->search();
    EXPECT_EQ(rows(window->List1), (QStringList{"a", "b"}));
    EXPECT_EQ(window->Combo1->count(), entries);
    EXPECT_TRUE(fakes.dialogs.shown.empty());
}

TEST_F(BrowserTest, SearchFindingNothingSaysSoAndListsTheFolderAgain) {
    const QString folder = makeFolder("none", {{"a.txt", 3}, {"b.txt", 4}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    window->Combo1->setEditText("*.wma");
    browser->search();
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].text, QStringLiteral("ファイルが見つかりませんでした。"));
    EXPECT_EQ(fakes.dialogs.shown[0].title, QStringLiteral("検索結果"));
    EXPECT_EQ(rows(window->List1), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(rows(window->List2), (QStringList{folder + "/a.txt", folder + "/b.txt"}));
    EXPECT_EQ(window->Combo1->currentText(), QString());
    EXPECT_EQ(window->Dir1->path(), folder);
}

TEST_F(BrowserTest, SearchBoxFromHistoryFileOrBuiltIns) {
    const QString ini = paths.searchHistoryPath();
    browser->initialise();
    EXPECT_EQ(window->Combo1->count(), 12);

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    browser->initialise();
    EXPECT_EQ(window->Combo1->count(), 0);

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("zeta\r\n\r\nAlpha\r\nbeta\r\n");
    f.close();
    browser->initialise();
    QStringList entries;
    for (int i = 0; i < window->Combo1->count(); ++i)
        entries << window->Combo1->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Alpha", "beta", "zeta"}));
}

TEST_F(BrowserTest, DeleteKeyRemovesTheSelectedHistoryEntry) {
    browser->initialise();
    window->Combo1->setEditText("*.wma");
    QLineEdit* edit = window->Combo1->lineEdit();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(edit, &del);
    EXPECT_EQ(window->Combo1->count(), 11);
    EXPECT_LT(window->Combo1->findText("*.wma"), 0);
    // A text that is no entry is edited as usual, and nothing is removed.
    window->Combo1->setEditText("abc");
    edit->setCursorPosition(0);
    QKeyEvent del2(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(edit, &del2);
    EXPECT_EQ(window->Combo1->count(), 11);
    EXPECT_EQ(window->Combo1->currentText(), QStringLiteral("bc"));
}

TEST_F(BrowserTest, InitialiseStartsAtTheStartFileFolderOrTheAppDir) {
    const QString folder = makeFolder("resume", {{"movie.avi", 1}});
    settings.StartFile = folder + "/movie.avi";
    settings.Folder = "/srv/media";
    browser->initialise();
    EXPECT_EQ(window->Dir1->path(), folder);
    EXPECT_EQ(window->Image4->toolTip(), QStringLiteral("/srv/media"));
    EXPECT_EQ(rows(window->List1), QStringList{"movie.avi"});

    settings.StartFile = tmp.path() + "/gone/movie.avi";
    browser->initialise();
    EXPECT_EQ(window->Dir1->path() + "/", paths.appDir);
}

TEST_F(BrowserTest, NextWrapsAndPreviousStopsAtTheTop) {
    const QString folder = makeFolder("walk", {{"1", 1}, {"2", 1}, {"3", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    browser->selectPreviousItem(); // no selection: nothing
    EXPECT_TRUE(opened.empty());
    browser->selectNextItem();
    browser->selectNextItem();
    browser->selectNextItem();
    browser->selectNextItem(); // from the last row back to the first
    window->Command2->click(); // "↑" on the first row: nothing
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0].name, QStringLiteral("1"));
    EXPECT_EQ(opened[2].name, QStringLiteral("3"));
    EXPECT_EQ(opened[3].name, QStringLiteral("1"));
    EXPECT_EQ(opened[3].path, folder + "/1");
    EXPECT_EQ(opened[3].origin, 0);
    window->Command1->click(); // "↓"
    window->Command2->click(); // "↑"
    ASSERT_EQ(opened.size(), 6u);
    EXPECT_EQ(opened[4].name, QStringLiteral("2"));
    EXPECT_EQ(opened[5].name, QStringLiteral("1"));
}

TEST_F(BrowserTest, WithAnArchiveOpenNextLeavesTheEntryListAtItsEnd) {
    const QString folder = makeFolder("arc", {{"a.zip", 1}, {"b.zip", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    window->List1->setCurrentRow(0);
    opened.clear();
    window->List4->addItems({"e1", "e2"});
    window->Frame1->show();
    browser->selectNextItem(); // entry list row 0
    browser->selectNextItem(); // row 1, its last
    EXPECT_EQ(window->List4->currentRow(), 1);
    EXPECT_TRUE(opened.empty());
    browser->selectNextItem(); // the file list moves on instead
    EXPECT_EQ(window->List4->currentRow(), 1);
    EXPECT_EQ(window->List1->currentRow(), 1);
    browser->selectPreviousItem(); // moves within the entry list
    EXPECT_EQ(window->List4->currentRow(), 0);
    EXPECT_EQ(window->List1->currentRow(), 1);
    window->Frame1->hide();
    browser->selectNextItem(); // the file list alone again, wrapping
    EXPECT_EQ(window->List1->currentRow(), 0);
}

TEST_F(BrowserTest, FocusingTheFileListOpensNothing) {
    const QString folder = makeFolder("focus", {{"a", 1}, {"b", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(window->List1, &in);
    EXPECT_TRUE(opened.empty());
    // A click on the row the focus made current still opens it.
    window->show();
    QApplication::processEvents();
    const QRect r = window->List1->visualItemRect(window->List1->item(0));
    QTest::mouseClick(window->List1->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, QStringLiteral("a"));
}

TEST_F(BrowserTest, SelectFullPathAndShowSelection) {
    const QString folder = makeFolder("sel", {{"a", 1}, {"b", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    EXPECT_FALSE(browser->selectFullPath(folder + "/c"));
    EXPECT_TRUE(browser->selectFullPath(folder + "/b"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path, folder + "/b");
    window->Command3->click(); // "|＝|" reselects without opening
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(window->List1->currentRow(), 1);
    EXPECT_FALSE(window->ignoreNextClick);
    window->ignoreNextClick = true; // a selection the program makes itself
    window->List1->setCurrentRow(0);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(window->ignoreNextClick);
}

TEST_F(BrowserTest, ArrivingAtTheCurrentItemFolderMarksItsRow) {
    const QString folder = makeFolder("cur", {{"a", 1}, {"b", 1}});
    const QString other = makeFolder("other", {{"z", 1}});
    item.currentFolder = folder + "/";
    item.currentName = "b";
    ASSERT_TRUE(window->Dir1->setPath(folder));
    EXPECT_EQ(window->List1->currentRow(), 1);
    // The row is only marked: the item is not opened again, and the flag is used up.
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(window->folderMatch);
    window->List1->setCurrentRow(0);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(window->Dir1->setPath(other));
    item.currentName = "gone";
    window->folderMatch = true;
    ASSERT_TRUE(window->Dir1->setPath(folder));
    EXPECT_FALSE(window->folderMatch);
    EXPECT_EQ(window->List1->currentRow(), -1);
}

// Open from outside names the item already showing: the folder change only marks its row,
// and choosing the path opens it as asked.
TEST_F(BrowserTest, ChoosingTheFullPathOfTheMarkedRowOpensIt) {
    const QString folder = makeFolder("again", {{"a", 1}, {"b", 1}});
    const QString other = makeFolder("away", {{"z", 1}});
    item.currentFolder = folder + "/";
    item.currentName = "b";
    ASSERT_TRUE(window->Dir1->setPath(other));
    browser->goToFolder(folder);
    ASSERT_TRUE(opened.empty());
    EXPECT_TRUE(browser->selectFullPath(folder + "/b"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path, folder + "/b");
}

// Going to the folder already shown lists it again, with the current item's row marked.
TEST_F(BrowserTest, GoingToTheFolderShownListsItAgain) {
    const QString folder = makeFolder("shown", {{"a", 1}, {"b", 1}});
    browser->goToFolder(folder);
    ASSERT_EQ(rows(window->List1), (QStringList{"a", "b"}));
    item.currentFolder = folder + "/";
    item.currentName = "b";
    makeFolder("shown", {{"c new", 1}});
    browser->goToFolder(folder + "/");
    EXPECT_EQ(rows(window->List1), (QStringList{"a", "b", "c new"}));
    EXPECT_EQ(window->List1->currentRow(), 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(BrowserTest, DriveThatCannotBeEnteredGoesBack) {
    const QString folder = makeFolder("d", {{"a", 1}});
    browser->goToFolder(folder);
    const QString before = window->Drive1->currentText();
    window->Drive1->addItem(tmp.path() + "/no-such-mount");
    const int bad = window->Drive1->count() - 1;
    window->Drive1->setCurrentIndex(bad);
    emit window->Drive1->activated(bad);
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].text, QStringLiteral("パスが存在しません。"));
    EXPECT_EQ(fakes.dialogs.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(window->Drive1->currentText(), before);
    EXPECT_EQ(window->Dir1->path(), folder);

    browser->goToFolder(tmp.path() + "/missing"); // nothing changes
    EXPECT_EQ(window->Drive1->currentText(), before);
    EXPECT_EQ(window->Dir1->path(), folder);
    EXPECT_EQ(fakes.dialogs.shown.size(), 1u);
}

TEST_F(BrowserTest, QuickFolderButtons) {
    paths.desktopDir = makeFolder("Desktop", {{"d", 1}}) + "/";
    paths.documentsDir = makeFolder("Documents", {{"doc", 1}}) + "/";
    settings.Folder = makeFolder("Fav", {{"f", 1}});
    const QString picked = makeFolder("Picked", {{"p", 1}});
    const std::pair<int, QString> cases[] = {{1, "Desktop"}, {2, "Documents"}, {3, "Fav"}};
    for (const auto& [which, name] : cases) {
        browser->quickFolder(which);
        EXPECT_EQ(window->Dir1->path(), tmp.path() + "/" + name);
    }
    fakes.dialogs.paths.push_back(picked + QChar(0) + "junk");
    browser->quickFolder(0);
    EXPECT_EQ(window->Dir1->path(), picked);
    ASSERT_FALSE(fakes.dialogs.shown.empty());
    EXPECT_EQ(fakes.dialogs.shown.back().title, QStringLiteral("共有フォルダを選択してください"));
    browser->quickFolder(0); // cancelled: nothing changes
    EXPECT_EQ(window->Dir1->path(), picked);
}

TEST_F(BrowserTest, ListExportStartsRollcallWithTheQuotedFolder) {
    const QString folder = makeFolder("my films", {{"a", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    window->Command7->click();
    ASSERT_EQ(fakes.processes.calls.size(), 1u);
    EXPECT_EQ(fakes.processes.calls[0].program, paths.appDir + "prg/Rollcall/Rollcall");
    EXPECT_EQ(fakes.processes.calls[0].arguments, QStringList{"\"" + folder + "\""});
    EXPECT_FALSE(fakes.processes.calls[0].waited);
}

TEST_F(BrowserTest, HorizontalExtentIsTheWidestRowPlusFive) {
    const QString longName = QString(120, 'W') + ".txt";
    const QString folder = makeFolder("wide", {{"a", 1}, {longName, 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    const int widest = window->List1->fontMetrics().horizontalAdvance(longName);
    EXPECT_EQ(window->List1->horizontalExtent(), widest + 5);
    window->show();
    QApplication::processEvents();
    QScrollBar* bar = window->List1->horizontalScrollBar();
    EXPECT_EQ(bar->maximum(), widest + 5 - window->List1->viewport()->width());
}

TEST_F(BrowserTest, ListFontSizes) {
    struct Case {
        int index, points;
        bool bold;
    };
    for (const Case c : {Case{0, 13, true}, Case{1, 12, true}, Case{2, 11, false},
                         Case{5, 8, false}, Case{4, 9, false}}) {
        window->ListFontMenu01[c.index]->trigger();
        for (ListBox* list : {window->List1, window->List4}) {
            EXPECT_EQ(list->font().pointSize(), c.points) << c.index;
            EXPECT_EQ(list->font().bold(), c.bold) << c.index;
        }
        EXPECT_EQ(settings.FontSize, c.index);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(window->ListFontMenu01[i]->isChecked(), i == c.index);
    }
}

TEST_F(BrowserTest, HoverShowsTheFileSize) {
    const QString folder = makeFolder("hover", {{"big.bin", 2048}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    window->show();
    QApplication::processEvents();
    const QPoint onRow = window->List1->visualItemRect(window->List1->item(0)).center();
    EXPECT_EQ(browser->fileListHover(onRow), QStringLiteral("big.bin - [ 2,048バイト ]"));
    QFile::remove(folder + "/big.bin");
    EXPECT_EQ(browser->fileListHover(onRow), QStringLiteral("big.bin"));
    EXPECT_EQ(browser->fileListHover(QPoint(5, window->List1->viewport()->height() - 2)),
              QString());
    EXPECT_EQ(window->List1->toolTip(), QString());
}

TEST_F(BrowserTest, DropHandsTheFirstPathToOpenFromOutside) {
    QStringList received;
    browser->onOpenFromOutside = [&](const QString& t) { received << t; };
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/srv/a b.avi"), QUrl::fromLocalFile("/srv/c.avi")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->List1->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(received.isEmpty());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->List1->viewport(), &drop);
    EXPECT_EQ(received, QStringList{"/srv/a b.avi"});
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
}

TEST_F(BrowserTest, EscInTheFolderTreeTogglesWideView) {
    int toggles = 0;
    browser->onWideToggle = [&] { ++toggles; };
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window->Dir1, &esc);
    EXPECT_EQ(toggles, 1);
}

TEST(TextWidth, WidestMatchesMeasuringEveryText) {
    // Many texts of nearly equal width, kana and ideographs, combining marks and a surrogate
    // pair: the quick path must give what measuring each one gives; in long lists too, whose
    // estimates threads share, with the odd texts among every thread's share.
    const QStringList odd = {QStringLiteral("動画ファイル_01.avi"), QStringLiteral("e\u0301\u0301\u0301.txt"),
                             QStringLiteral("\U0001F600 smile.png"), QStringLiteral("iiiiiiiiiiiiiiiiiiiii"),
                             QStringLiteral("WWWWWWWWWWWWWW"), QStringLiteral("ｶﾀｶﾅとひらがなの長い名前のファイル.mp4")};
    for (const qsizetype count : {qsizetype(3000), kParallelEstimatesFrom + 3000}) {
        QStringList texts;
        for (qsizetype i = 0; i < count; ++i) {
            texts << QStringLiteral("DSC_%1.JPG").arg(i, 5, 10, QChar('0'));
            if (i % (count / 5) == 0)
                texts << odd[(i / (count / 5)) % odd.size()];
        }
        texts << odd;
        for (int points : {8, 9, 13}) {
            QFont font = QApplication::font();
            font.setPointSize(points);
            const QFontMetrics fm(font);
            int widest = 0;
            for (const QString& t : texts)
                widest = std::max(widest, fm.horizontalAdvance(t));
            EXPECT_EQ(widestTextWidth(font, texts), widest) << points << " " << count;
        }
    }
    EXPECT_EQ(widestTextWidth(QApplication::font(), {}), 0);
}

TEST_F(BrowserTest, ASingleClickInTheFolderTreeOpensTheFolder) {
    const QString parent = makeFolder("tree", {{"p", 1}});
    const QString child = makeFolder("tree/child", {{"c1", 1}, {"c2", 1}});
    window->show();
    ASSERT_TRUE(window->Dir1->setPath(parent));
    FolderModel* model = window->Dir1->folderModel();
    const QModelIndex childIndex = model->index(child);
    window->Dir1->expand(model->index(parent));
    window->Dir1->scrollTo(childIndex);
    QApplication::processEvents();
    const QPoint at = window->Dir1->visualRect(childIndex).center();
    ASSERT_FALSE(window->Dir1->visualRect(childIndex).isEmpty());

    window->Dir1->setEnabled(false); // while a listing runs
    QTest::mouseClick(window->Dir1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(window->Dir1->path(), parent);

    window->Dir1->setEnabled(true);
    QTest::mouseClick(window->Dir1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(window->Dir1->path(), child);
    EXPECT_EQ(rows(window->List1), (QStringList{"c1", "c2"}));
    EXPECT_EQ(browser->folderTreeHover(at), QStringLiteral("child"));
}

TEST_F(BrowserTest, HoverInWebAndVirtualMode) {
    QStringList captions;
    browser->onWebRowHover = [&](const QString& t) { captions << t; };
    window->show();
    browser->switchMode(1);
    window->insertSortedPair("http://example.com/a.jpg", "http://example.com/a.jpg");
    QApplication::processEvents();
    const QPoint onRow = window->List1->visualItemRect(window->List1->item(0)).center();
    EXPECT_EQ(browser->fileListHover(onRow), QStringLiteral("http://example.com/a.jpg"));
    EXPECT_EQ(captions, QStringList{"http://example.com/a.jpg"});

    browser->switchMode(2);
    window->insertSortedPair("v.avi", "/v/v.avi");
    window->List1->setToolTip("kept");
    QApplication::processEvents();
    EXPECT_EQ(browser->fileListHover(onRow), QStringLiteral("kept"));
    EXPECT_EQ(captions.size(), 1);
}

TEST_F(BrowserTest, InsertSortedPairKeepsBothListsInStep) {
    for (const char* name : {"b", "D", "a", "C", "a"})
        window->insertSortedPair(name, QString("/p/") + name);
    EXPECT_EQ(rows(window->List1), (QStringList{"a", "a", "b", "C", "D"}));
    EXPECT_EQ(rows(window->List2), (QStringList{"/p/a", "/p/a", "/p/b", "/p/C", "/p/D"}));
}

// The view makes row 0 current, unselected, when the list gets the focus; that row is not
// a selection: "↓" starts at the first row and leaving file mode remembers nothing.
TEST_F(BrowserTest, ARowMadeCurrentByTheFocusIsNoSelection) {
    const QString folder = makeFolder("focusnext", {{"a", 1}, {"b", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(window->List1, &in);
    ASSERT_EQ(window->List1->currentRow(), 0);
    item.currentName = "playing.avi";
    browser->switchMode(2);
    EXPECT_FALSE(window->reselectRequest);
    EXPECT_EQ(item.currentName, QStringLiteral("playing.avi"));
    browser->switchMode(0);
    QApplication::sendEvent(window->List1, &in);
    browser->selectNextItem();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, QStringLiteral("a"));
}

// A right click opens the item context menu; it does not choose the row.
TEST_F(BrowserTest, RightButtonOnARowOpensNothing) {
    const QString folder = makeFolder("right", {{"a", 1}, {"b", 1}});
    ASSERT_TRUE(window->Dir1->setPath(folder));
    int menus = 0;
    browser->onFileListContextMenu = [&](int row, const QPoint&) {
        ++menus;
        EXPECT_EQ(row, 1);
    };
    window->show();
    QApplication::processEvents();
    const QPoint at = window->List1->visualItemRect(window->List1->item(1)).center();
    QTest::mouseClick(window->List1->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at,
                           window->List1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(window->List1->viewport(), &menu);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(window->List1->selectedItems().isEmpty());
    EXPECT_EQ(menus, 1);
}

// Events run while a big folder is listed; one of them may go to another folder (a quick
// folder button, the drive box). The list then shows that folder, paired with its own paths.
TEST_F(BrowserTest, AFolderChosenWhileAListingRunsIsTheOneShown) {
    std::map<QString, int> many;
    for (int i = 0; i < 40; ++i)
        many[QString("f%1").arg(i, 2, 10, QChar('0'))] = 1;
    const QString big = makeFolder("big", many);
    const QString other = makeFolder("small", {{"x", 1}, {"y", 2}});
    bool moved = false;
    QTimer::singleShot(0, [&] {
        moved = true;
        browser->goToFolder(other);
    });
    ASSERT_TRUE(window->Dir1->setPath(big));
    ASSERT_TRUE(moved);
    EXPECT_EQ(window->Dir1->path(), other);
    EXPECT_EQ(rows(window->List1), (QStringList{"x", "y"}));
    EXPECT_EQ(rows(window->List2), (QStringList{other + "/x", other + "/y"}));
    EXPECT_EQ(browser->totalsTextShown(), QStringLiteral("総容量[3バイト] / ファイル数[2個]"));
    EXPECT_TRUE(window->Dir1->isEnabled());

    // The same during a search.
    ASSERT_TRUE(window->Dir1->setPath(big));
    moved = false;
    QTimer::singleShot(0, [&] {
        moved = true;
        browser->goToFolder(other);
    });
    window->Combo1->setEditText("f");
    browser->search();
    ASSERT_TRUE(moved);
    EXPECT_EQ(window->Dir1->path(), other);
    EXPECT_EQ(rows(window->List1), (QStringList{"x", "y"}));
    EXPECT_EQ(rows(window->List2), (QStringList{other + "/x", other + "/y"}));
}

// The search box is as narrow as the window; its drop-down list shows every entry whole, also
// after the history has grown.
TEST_F(BrowserTest, SearchDropDownIsAsWideAsItsLongestEntry) {
    browser->initialise();
    QComboBox* box = window->Combo1;
    ASSERT_GT(box->count(), 0);
    const QFontMetrics fm(box->view()->font());
    const auto needed = [&] {
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = qMax(widest, fm.horizontalAdvance(box->itemText(i)));
        return widest;
    };
    EXPECT_GE(box->view()->minimumWidth(), fm.horizontalAdvance(QStringLiteral("*.*(すべてのファイル)")));
    EXPECT_GE(box->view()->minimumWidth(), needed());
    box->addItem(QStringLiteral("とても長い検索の文字列がここにあります（履歴）"));
    EXPECT_GE(box->view()->minimumWidth(), needed());
}
