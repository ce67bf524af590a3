#include "tests/ui/archive/archive_fixture.h"

#include "main/browser/folder_browser.h"
#include "main/core/item_state.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

const QString kZip = QStringLiteral("/d/pics.zip");

TEST_F(ArchiveFixture, ListingGivesTopLevelAndFolderEntries) {
    view->open(kZip);

    EXPECT_EQ(helperRuns(), QStringList{"prg/zip/zip \"/d/pics.zip\""});
    EXPECT_TRUE(view->isOpen());
    EXPECT_EQ(window->Frame1->toolTip(), kZip);
    EXPECT_EQ(folders(), (QStringList{"*", "sub\\"}));
    EXPECT_EQ(window->Combo5->currentText(), QStringLiteral("*"));
    EXPECT_EQ(entries(), QStringList{"a.jpg"});
    EXPECT_TRUE(opened.empty()); // listing opens nothing

    chooseFolder(QStringLiteral("sub\\"));
    EXPECT_EQ(entries(), QStringList{"b.jpg"});
    EXPECT_EQ(window->Combo5->toolTip(), QStringLiteral("sub\\"));
    chooseFolder(QStringLiteral("*"));
    EXPECT_EQ(entries(), QStringList{"a.jpg"});
}

TEST_F(ArchiveFixture, BoxesKeepTheirRowsSorted) {
    listing = QStringLiteral("z\\c.jpg\r\nB.jpg\r\na.jpg\r\nY\\d.jpg\r\nz\\A.jpg\r\n\r\n");
    view->open(kZip);
    EXPECT_EQ(folders(), (QStringList{"*", "Y\\", "z\\"}));
    EXPECT_EQ(entries(), (QStringList{"a.jpg", "B.jpg"}));
    chooseFolder(QStringLiteral("z\\"));
    EXPECT_EQ(entries(), (QStringList{"A.jpg", "c.jpg"}));
}

TEST_F(ArchiveFixture, ArchiveWithOnlyFoldersChoosesItsFirstFolder) {
    listing = QStringLiteral("sub\\\r\nsub\\b.jpg\r\n\r\n");
    view->open(kZip);
    EXPECT_EQ(folders(), QStringList{"sub\\"});
    EXPECT_EQ(entries(), QStringList{"b.jpg"});
}

TEST_F(ArchiveFixture, ExtractionPathsOfTopLevelAndFolderEntries) {
    view->open(kZip);
    chooseEntry(QStringLiteral("a.jpg"));
    chooseFolder(QStringLiteral("sub\\"));
    chooseEntry(QStringLiteral("b.jpg"));

    const QString w = work();
    EXPECT_EQ(helperRuns(),
              (QStringList{"prg/zip/zip \"/d/pics.zip\"",
                           "prg/zip/zip \"/d/pics.zip\\a.jpg/" + w + "pics// Arc\"",
                           "prg/zip/zip \"/d/pics.zip\\sub\\b.jpg/" + w + "/ Arc\""}));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], (Opened{w + "pics/a.jpg", "a.jpg", 1}));
    EXPECT_EQ(opened[1], (Opened{w + "sub/b.jpg", "b.jpg", 1}));
    EXPECT_TRUE(QFileInfo(opened[0].path).isFile());
    EXPECT_TRUE(QFileInfo(opened[1].path).isFile());
    EXPECT_TRUE(view->isOpen());
}

TEST_F(ArchiveFixture, SameEntryChosenTwiceRunsTheHelperOnce) {
    view->open(kZip);
    chooseEntry(QStringLiteral("a.jpg"));
    chooseEntry(QStringLiteral("a.jpg"));

    EXPECT_EQ(helperRuns().size(), 2); // the listing and one extraction
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], opened[1]);
}

TEST_F(ArchiveFixture, HelperThatWroteNothingStillHandsThePathOverAndRunsAgainNextTime) {
    extracts = false;
    view->open(kZip);
    chooseEntry(QStringLiteral("a.jpg"));
    chooseEntry(QStringLiteral("a.jpg"));

    EXPECT_EQ(helperRuns().size(), 3);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].path, work() + "pics/a.jpg");
    EXPECT_FALSE(QFileInfo::exists(opened[0].path));
}

TEST_F(ArchiveFixture, AnExtractedFolderOfThatNameCountsAsThere) {
    view->open(kZip);
    ASSERT_TRUE(QDir().mkpath(work() + "pics/a.jpg"));
    chooseEntry(QStringLiteral("a.jpg"));
    EXPECT_EQ(helperRuns().size(), 1);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ArchiveFixture, EntryLeavingTheWorkFolderIsNeitherExtractedNorOpened) {
    listing = QStringLiteral("..\\..\\x.jpg\r\n\r\n");
    view->open(kZip);
    ASSERT_EQ(entries(), QStringList{"x.jpg"});
    // A file of that name really is there, outside the work folder.
    QFile outside(settings.ArcTempDir + QStringLiteral("/../x.jpg"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    chooseEntry(QStringLiteral("x.jpg"));
    EXPECT_EQ(helperRuns().size(), 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ArchiveFixture, RarExtractionHelperFollowsTheLibrariesAtEachChoice) {
    const QString rar = QStringLiteral("/d/x.rar");
    view->open(rar);
    EXPECT_EQ(helperRuns().last(), QStringLiteral("prg/rar/rar \"/d/x.rar\""));

    extracts = false; // each choice runs a helper again
    struct Case {
        QSet<QString> absent;
        const char* helper; // nullptr: none runs
    };
    const Case cases[] = {
        {{}, "prg/unrar/unrar"},
        {{"UNRAR32.DLL"}, "prg/rar/rar"},
        {{"UNRAR32.DLL", "UNRAR.DLL"}, nullptr},
    };
    for (const Case& c : cases) {
        absent = c.absent;
        fakes.processes.calls.clear();
        opened.clear();
        chooseEntry(QStringLiteral("a.jpg"));
        if (c.helper) {
            ASSERT_EQ(helperRuns().size(), 1);
            EXPECT_TRUE(helperRuns()[0].startsWith(QLatin1String(c.helper) + u' '))
                << helperRuns()[0].toStdString();
        } else {
            EXPECT_TRUE(helperRuns().isEmpty());
        }
        // Produced or not, the extracted path is what the opener gets.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].path, work() + "x/a.jpg");
    }
}

TEST_F(ArchiveFixture, PlayListLinesRelativeAbsoluteAndComments) {
    const QString list = dir.path() + QStringLiteral("m/list.m3u");
    ASSERT_TRUE(dir.writeFile(QStringLiteral("m/list.m3u"),
                              "#EXTM3U\r\nx/y.mp3\r\n/z/w.mp3\r\nv.mp3\r\nwin\\q.mp3\r\n"));
    view->open(list);

    EXPECT_TRUE(helperRuns().isEmpty());
    EXPECT_EQ(view->listingFolder(), dir.path() + QStringLiteral("m/"));
    EXPECT_EQ(folders(), (QStringList{"*", "/z/", "win\\", "x/"}));
    EXPECT_EQ(entries(), (QStringList{"#EXTM3U", "v.mp3"}));

    chooseEntry(QStringLiteral("v.mp3"));
    chooseFolder(QStringLiteral("x/"));
    chooseEntry(QStringLiteral("y.mp3"));
    chooseFolder(QStringLiteral("/z/"));
    chooseEntry(QStringLiteral("w.mp3"));
    chooseFolder(QStringLiteral("win\\"));
    chooseEntry(QStringLiteral("q.mp3"));

    const QString m = dir.path() + QStringLiteral("m/");
    EXPECT_EQ(opened, (std::vector<Opened>{{m + "v.mp3", "v.mp3", 1},
                                           {m + "x/y.mp3", "y.mp3", 1},
                                           {"/z/w.mp3", "w.mp3", 1},
                                           {m + "win/q.mp3", "q.mp3", 1}}));
    EXPECT_TRUE(helperRuns().isEmpty()); // nothing is extracted from a list
}

TEST_F(ArchiveFixture, EmptyOrMissingListingLeavesBothBoxesEmpty) {
    struct Case {
        const char* name;
        QString listing; // null: the helper writes nothing
        bool starts;
    };
    const Case cases[] = {
        {"empty listing", QStringLiteral("\r\n"), true},
        {"helper wrote nothing", QString(), true},
        {"helper did not start", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier listing (or the downloader) left behind is not this archive's.
        ASSERT_TRUE(dir.writeFile(QStringLiteral("ramdl.tmp"), "old.jpg\r\n\r\n"));
        listing = c.listing;
        fakes.processes.onRun = [this, &c](const QString& p, const QStringList& a) {
            return c.starts ? fakeHelper(p, a) : -1;
        };
        view->open(kZip);
        EXPECT_TRUE(view->isOpen());
        EXPECT_TRUE(folders().isEmpty());
        EXPECT_TRUE(entries().isEmpty());
    }
}

TEST_F(ArchiveFixture, AnotherArchiveReplacesTheViewAndCloseEmptiesIt) {
    view->open(kZip);
    listing = QStringLiteral("only.png\r\n\r\n");
    view->open(QStringLiteral("/d/other.tar"));
    EXPECT_EQ(helperRuns().last(), QStringLiteral("prg/tar/tar \"/d/other.tar\""));
    EXPECT_EQ(folders(), QStringList{"*"});
    EXPECT_EQ(entries(), QStringList{"only.png"});
    EXPECT_EQ(view->openArchivePath(), QStringLiteral("/d/other.tar"));

    view->close();
    EXPECT_FALSE(view->isOpen());
    EXPECT_TRUE(folders().isEmpty());
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(view->openArchivePath().isEmpty());
}

TEST_F(ArchiveFixture, FrameSitsBelowTheShortenedFileList) {
    window->show();
    const int fullBottom = window->List1->geometry().bottom();
    view->open(kZip);
    const QRect list = window->List1->geometry();
    const QRect frame = window->Frame1->geometry();
    EXPECT_LT(list.bottom(), fullBottom);
    EXPECT_LE(list.bottom(), frame.top());
    EXPECT_EQ(frame.bottom(), window->height() - 1);
    EXPECT_GT(window->List4->height(), 0);
    // The folder box sits above the entry list inside the frame.
    EXPECT_LT(window->Combo5->geometry().bottom(), window->List4->geometry().top());

    view->close();
    EXPECT_EQ(window->List1->geometry().bottom(), fullBottom);
}

TEST_F(ArchiveFixture, StartupSelectionSelectsWithoutOpeningUntilClicked) {
    listing = QStringLiteral("a.jpg\r\nb.jpg\r\n\r\n");
    view->open(kZip);
    view->selectEntryAtStartup(QStringLiteral("b.jpg"));
    EXPECT_EQ(view->selectedEntry(), QStringLiteral("b.jpg"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(helperRuns().size(), 1);

    // Clicking the row start-up selected opens it, though the selection does not change.
    emit window->List4->itemClicked(window->List4->item(1));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, QStringLiteral("b.jpg"));
    // Once opened, a further click on the same row is no new choice.
    emit window->List4->itemClicked(window->List4->item(1));
    EXPECT_EQ(opened.size(), 1u);

    view->selectEntryAtStartup(QStringLiteral("B.JPG")); // exact text only
    EXPECT_EQ(view->selectedEntry(), QStringLiteral("b.jpg"));
}

TEST_F(ArchiveFixture, FocusingTheEntryListOpensNothingAClickDoes) {
    listing = QStringLiteral("a.jpg\r\nb.jpg\r\n\r\n");
    view->open(kZip);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(window->List4, &in);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(view->selectedEntry(), QString());

    window->show();
    QApplication::processEvents();
    const QRect r = window->List4->visualItemRect(window->List4->item(0));
    QTest::mouseClick(window->List4->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, QStringLiteral("a.jpg"));
}

TEST_F(ArchiveFixture, HoverShowsTheRowInFileModeAndTheCaptionInWebMode) {
    listing = QStringLiteral("a.jpg\r\nb.jpg\r\n\r\n");
    QStringList captions;
    view->onWebRowHover = [&](const QString& t) { captions << t; };
    window->show();
    view->open(kZip);
    const QPoint onB = window->List4->visualItemRect(window->List4->item(1)).center();
    const QPoint below(5, window->List4->viewport()->height() - 2);

    EXPECT_EQ(view->entryListHover(onB), QStringLiteral("b.jpg"));
    EXPECT_EQ(window->List4->toolTip(), QStringLiteral("b.jpg"));
    EXPECT_EQ(view->entryListHover(below), QString());
    EXPECT_EQ(window->List4->toolTip(), QString());

    window->listMode = 1;
    EXPECT_EQ(view->entryListHover(onB), QString());
    EXPECT_EQ(captions, QStringList{"b.jpg"});

    // Through the mouse: with the player window active and no button down.
    window->listMode = 0;
    view->isPlayerWindowActive = [] { return true; };
    QMouseEvent move(QEvent::MouseMove, QPointF(onB),
                     window->List4->viewport()->mapToGlobal(QPointF(onB)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->List4->viewport(), &move);
    EXPECT_EQ(window->List4->toolTip(), QStringLiteral("b.jpg"));
    QMouseEvent drag(QEvent::MouseMove, QPointF(below),
                     window->List4->viewport()->mapToGlobal(QPointF(below)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->List4->viewport(), &drag);
    EXPECT_EQ(window->List4->toolTip(), QStringLiteral("b.jpg")); // a button is down
}

TEST_F(ArchiveFixture, LibraryReportFillsTheDialogList) {
    QListWidget list;
    list.addItem(QStringLiteral("stale row"));
    absent = {"UNGCA32.DLL", "CAB32.DLL"};
    view->reportArchiveLibraries(list);
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    EXPECT_EQ(rows, (QStringList{"UNLHA32.DLL ○", "UNZIP32.DLL ○", "UNRAR.DLL ○", "UNRAR32.DLL ○",
                                 "CAB32.DLL ×", "UNGCA32.DLL ×", "TAR32.DLL ○"}));
}

// The file-list window's previous and next item move within the archive list while it is
// shown; from its last row the file list moves on. End of item's question agrees.
TEST_F(ArchiveFixture, PreviousAndNextWalkTheArchiveListFirst) {
    listing = QStringLiteral("a.jpg\r\nb.jpg\r\nc.jpg\r\n\r\n");
    Settings browserSettings;
    ItemState item;
    FolderBrowser browser(*window, browserSettings, paths, fakes.services(), item);
    QStringList fromFileList;
    browser.onOpenItem = [&](const QString& p, const QString& n, int) {
        fromFileList << n;
        if (archive::archiveTypeOf(p))
            view->open(p);
        else
            view->close();
    };
    window->insertSortedPair(QStringLiteral("pics.zip"), kZip);
    window->insertSortedPair(QStringLiteral("y.mpg"), QStringLiteral("/d/y.mpg"));

    window->List1->setCurrentRow(0);
    EXPECT_EQ(fromFileList, QStringList{"pics.zip"}); // put back without opening again
    EXPECT_EQ(window->List1->currentRow(), 0);
    EXPECT_FALSE(window->ignoreNextClick);
    ASSERT_TRUE(view->isOpen());

    browser.selectNextItem();
    browser.selectNextItem();
    browser.selectNextItem();
    EXPECT_EQ(view->selectedEntry(), QStringLiteral("c.jpg"));
    browser.selectPreviousItem();
    EXPECT_EQ(view->selectedEntry(), QStringLiteral("b.jpg"));
    EXPECT_TRUE(view->canSelectNextEntry());
    view->selectNextEntry();
    EXPECT_EQ(view->selectedEntry(), QStringLiteral("c.jpg"));
    EXPECT_FALSE(view->canSelectNextEntry());

    QStringList names;
    for (const Opened& o : opened)
        names << o.name;
    EXPECT_EQ(names, (QStringList{"a.jpg", "b.jpg", "c.jpg", "b.jpg", "c.jpg"}));

    browser.selectNextItem(); // from the last entry the file list moves on
    EXPECT_EQ(fromFileList, (QStringList{"pics.zip", "y.mpg"}));
    EXPECT_FALSE(view->isOpen());
    EXPECT_FALSE(view->canSelectNextEntry());
}

} // namespace

namespace {

// A play list packed in an archive is not handed to the engine (which plays nothing from it
// and never ends the item): the program says so and the walk goes on with the next entry.
TEST_F(ArchiveFixture, PlayListInsideAnArchiveIsRefusedAndTheWalkGoesOn) {
    listing = QStringLiteral("a.mpg\r\nlist.m3u\r\nz.mpg\r\nsub\\more.M3U8\r\n\r\n");
    view->open(kZip);
    chooseEntry(QStringLiteral("list.m3u"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (Opened{work() + "pics/z.mpg", "z.mpg", 1}));
    EXPECT_EQ(view->selectedEntry(), QStringLiteral("z.mpg"));
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].text,
              QStringLiteral("list.m3u\n書庫の中のプレイリストは再生できません。次の項目に進みます。"));
    // Only the listing and z.mpg ran a helper: the list itself is never extracted.
    EXPECT_EQ(helperRuns().size(), 2);

    // The last entry of its folder: said, and nothing else is opened.
    chooseFolder(QStringLiteral("sub\\"));
    chooseEntry(QStringLiteral("more.M3U8"));
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(fakes.dialogs.shown.size(), 2u);
    EXPECT_EQ(fakes.dialogs.shown[1].text,
              QStringLiteral("more.M3U8\n書庫の中のプレイリストは再生できません。"));
    EXPECT_EQ(helperRuns().size(), 2);
}

// The resume state names the entry with its folder inside the archive, as the listing does.
TEST_F(ArchiveFixture, SelectedEntryPathKeepsTheFolder) {
    view->open(kZip);
    EXPECT_EQ(view->selectedEntryPath(), QString());
    chooseEntry(QStringLiteral("a.jpg"));
    EXPECT_EQ(view->selectedEntryPath(), QStringLiteral("a.jpg"));
    chooseFolder(QStringLiteral("sub\\"));
    chooseEntry(QStringLiteral("b.jpg"));
    EXPECT_EQ(view->selectedEntryPath(), QStringLiteral("sub\\b.jpg"));
}

} // namespace
