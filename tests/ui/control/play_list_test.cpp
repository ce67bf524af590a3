#include "tests/ui/control/control_fixture.h"

#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/playback/play_list.h"
#include "main/playback/web_address_bar.h"

#include <QAction>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quillon;
using namespace quillon::test;

namespace {

void fire(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

// The file-list window with its folder browser opening rows through the real item opener,
// the play list and the web address bar, all wired as the program wires them.
class PlayListFixture : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        files = std::make_unique<FileListWindow>(15);
        browserPart =
            std::make_unique<FolderBrowser>(*files, settings, paths, fakes.services(), state);
        browserPart->onOpenItem = [this](const QString& p, const QString& n, int o) {
            opened << p;
            opener->openItem(p, n, o);
        };
        auto selectedText = [this] {
            QListWidgetItem* item = files->List1->currentItem();
            return item ? item->text() : QString();
        };
        opener->hooks.selectedPlayListText = selectedText;
        control->hooks.selectedPlayListText = selectedText;
        // The archive view's part: a chosen entry opens with origin 1.
        QObject::connect(files->List4, &QListWidget::itemSelectionChanged, [this] {
            const int row = files->List4->selectedRow();
            if (row < 0)
                return;
            const QString name = files->List4->item(row)->text();
            opened << QStringLiteral("/arc/") + name;
            opener->openItem(QStringLiteral("/arc/") + name, name, 1);
        });
        playList = std::make_unique<PlayList>(*files, *window, settings, *control);
        playList->selectPreviousItem = [this] { browserPart->selectPreviousItem(); };
        playList->selectNextItem = [this] { browserPart->selectNextItem(); };
        playList->closeFrameController = [this] { ++frameControllerCloses; };
        webBar = std::make_unique<WebAddressBar>(*window, fakes.services());
        webBar->isWebMode = [this] { return webMode; };
        webBar->addToPlayList = [this](const QString& a) { playList->addAddress(a); };
    }

    void fill(const QStringList& names) {
        files->setFileListNames(names);
        files->fillPathListFromFileList(QStringLiteral("/v/"));
    }

    void showArchive(int entries) {
        files->Frame1->show();
        for (int i = 1; i <= entries; ++i)
            files->List4->addItem(QStringLiteral("%1.mpg").arg(i));
    }

    int row() const { return files->List1->currentRow(); }

    std::unique_ptr<FileListWindow> files;
    std::unique_ptr<FolderBrowser> browserPart;
    std::unique_ptr<PlayList> playList;
    std::unique_ptr<WebAddressBar> webBar;
    QStringList opened;
    int frameControllerCloses = 0;
    bool webMode = false;
};

} // namespace

TEST_F(PlayListFixture, ThreeEntriesWalkToTheFirstAndStopThere) {
    settings.AutoStart = 1;
    fill({QStringLiteral("a.mpg"), QStringLiteral("b.mpg"), QStringLiteral("c.mpg")});
    files->List1->setCurrentRow(0);
    ASSERT_EQ(older->playState(), OlderMediaEngine::Playing);

    older->emitEndOfStream();
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(older->fileName(), QStringLiteral("/v/b.mpg"));
    EXPECT_EQ(older->playState(), OlderMediaEngine::Playing);
    older->emitEndOfStream();
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(older->playState(), OlderMediaEngine::Playing);

    older->emitEndOfStream();
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(older->fileName(), QStringLiteral("/v/a.mpg"));
    EXPECT_EQ(older->playState(), OlderMediaEngine::Stopped);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("/v/a.mpg"), QStringLiteral("/v/b.mpg"),
                                   QStringLiteral("/v/c.mpg"), QStringLiteral("/v/a.mpg")}));
    EXPECT_EQ(frameControllerCloses, 2); // moving on, not going back to the start

    // A further end on the stopped first entry moves on again.
    older->emitEndOfStream();
    EXPECT_EQ(row(), 1);
}

TEST_F(PlayListFixture, EndOfItemOnDifferentListShapes) {
    struct Case {
        int entries, selected, expectedRow;
        bool opens;
        int playState;
    };
    for (const Case c : {Case{1, 0, 0, false, OlderMediaEngine::Stopped},
                         Case{0, -1, -1, false, OlderMediaEngine::Playing},
                         Case{3, -1, 0, true, OlderMediaEngine::Playing},
                         Case{3, 1, 2, true, OlderMediaEngine::Playing}}) {
        QStringList names;
        for (int i = 0; i < c.entries; ++i)
            names << QStringLiteral("%1.mpg").arg(i);
        fill(names);
        files->List1->setCurrentRow(c.selected);
        if (c.selected < 0)
            opener->openItem(QStringLiteral("/v/x.mpg"), QStringLiteral("x.mpg"), 0);
        opened.clear();
        ASSERT_EQ(older->playState(), OlderMediaEngine::Playing);

        // Signalled while the engine still plays, so that only the list's own stop stops it.
        emit control->endOfItem();
        EXPECT_EQ(row(), c.expectedRow) << c.entries << " " << c.selected;
        EXPECT_EQ(!opened.isEmpty(), c.opens) << c.entries << " " << c.selected;
        EXPECT_EQ(older->playState(), c.playState) << c.entries << " " << c.selected;
        files->clearLists();
    }
}

TEST_F(PlayListFixture, OnceMoreRepeatsWithoutMoving) {
    for (const int autoStart : {1, 0}) {
        settings.OnceMore = 0;
        settings.AutoStart = 1;
        fill({QStringLiteral("a.mpg"), QStringLiteral("b.mpg")});
        files->List1->setCurrentRow(0);
        settings.OnceMore = 1;
        settings.AutoStart = qint16(autoStart);
        opened.clear();
        for (int end = 0; end < 3; ++end) {
            older->emitEndOfStream();
            EXPECT_EQ(row(), 0);
            EXPECT_EQ(older->playState(),
                      autoStart ? OlderMediaEngine::Playing : OlderMediaEngine::Stopped);
        }
        EXPECT_TRUE(opened.isEmpty());
        files->List1->setCurrentRow(-1);
    }
}

TEST_F(PlayListFixture, AutoMoveOffLeavesTheListAlone) {
    settings.AutoMove = 0;
    fill({QStringLiteral("a.mpg"), QStringLiteral("b.mpg")});
    files->List1->setCurrentRow(0);
    opened.clear();
    older->emitEndOfStream();
    EXPECT_EQ(row(), 0);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PlayListFixture, ArchiveListGoesFirstUntilItsLastEntry) {
    fill({QStringLiteral("a.zip"), QStringLiteral("b.mpg")});
    files->List1->setCurrentRow(0); // the archive itself (handed to the archive view)
    showArchive(5);
    files->List4->setCurrentRow(1);
    opened.clear();

    older->emitEndOfStream();
    EXPECT_EQ(files->List4->currentRow(), 2);
    EXPECT_EQ(opened, QStringList{QStringLiteral("/arc/3.mpg")});
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(frameControllerCloses, 1);

    files->List4->setCurrentRow(4);
    opened.clear();
    older->emitEndOfStream();
    EXPECT_EQ(files->List4->currentRow(), 4);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("/v/b.mpg")});
}

TEST_F(PlayListFixture, EmptyArchiveListLetsTheFileListMove) {
    fill({QStringLiteral("a.m3u"), QStringLiteral("b.mpg")});
    files->List1->setCurrentRow(0);
    showArchive(0);
    emit control->endOfItem();
    EXPECT_EQ(row(), 1);
}

namespace {
// The view makes a row current, unselected, when it gets the focus: no entry is chosen then.
void makeCurrentUnselected(ListBox* list, int row) {
    list->clearSelection();
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                            QItemSelectionModel::NoUpdate);
    ASSERT_EQ(list->currentRow(), row);
    ASSERT_TRUE(list->selectedItems().isEmpty());
}
} // namespace

TEST_F(PlayListFixture, RowThatIsOnlyCurrentCountsAsNoSelection) {
    fill({QStringLiteral("a.mpg"), QStringLiteral("b.mpg"), QStringLiteral("c.mpg")});
    makeCurrentUnselected(files->List1, 1);
    opened.clear();
    // Re-click with nothing chosen opens nothing.
    window->ListClickMenu->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(files->List1->selectedItems().isEmpty());
    // The end of an item played from elsewhere starts the list at its first entry.
    emit control->endOfItem();
    EXPECT_EQ(opened, QStringList{QStringLiteral("/v/a.mpg")});
    EXPECT_EQ(files->List1->selectedRow(), 0);

    // The archive list with its last row only current moves on to its first entry.
    showArchive(3);
    makeCurrentUnselected(files->List4, 2);
    opened.clear();
    emit control->endOfItem();
    EXPECT_EQ(opened, QStringList{QStringLiteral("/arc/1.mpg")});
    EXPECT_EQ(files->List1->selectedRow(), 0);
}

namespace {
struct EndSource {
    const char* extension;
    int source; // 0 older end of stream, 1 newer media ended, 2 media seek bar at its end
};
class EndSources : public PlayListFixture, public ::testing::WithParamInterface<EndSource> {};
} // namespace

TEST_P(EndSources, EachEndMovesThePlayList) {
    const QString ext = QString::fromLatin1(GetParam().extension);
    fill({QStringLiteral("a.") + ext, QStringLiteral("b.") + ext});
    older->loadedDuration = 2;
    files->List1->setCurrentRow(0);
    switch (GetParam().source) {
    case 0:
        older->emitEndOfStream();
        break;
    case 1:
        newer->emitMediaEnded();
        EXPECT_EQ(row(), 0);
        QTRY_COMPARE(row(), 1);
        break;
    default:
        older->position = 2;
        fire(window->Timer3);
        break;
    }
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(opened.last(), QStringLiteral("/v/b.") + ext);
}

INSTANTIATE_TEST_SUITE_P(Sources, EndSources,
                         ::testing::Values(EndSource{"mpg", 0}, EndSource{"wmv", 1},
                                           EndSource{"gif", 2}));

TEST_F(PlayListFixture, ReclickOpensTheCurrentEntryAgain) {
    older->loadedDuration = 100;
    fill({QStringLiteral("a.mpg"), QStringLiteral("b.mpg")});
    for (const int onceMore : {0, 1}) {
        settings.OnceMore = qint16(onceMore);
        settings.PlayStartTime = 12;
        files->List1->setCurrentRow(1);
        older->position = 30;
        older->pause();
        opened.clear();
        window->ListClickMenu->trigger();
        EXPECT_EQ(opened, QStringList{QStringLiteral("/v/b.mpg")});
        EXPECT_EQ(row(), 1);
        EXPECT_DOUBLE_EQ(older->position, onceMore ? 12 : 0);
        EXPECT_EQ(older->playState(), OlderMediaEngine::Playing);
        files->List1->setCurrentRow(0);
    }
}

TEST_F(PlayListFixture, ListMenusMoveTheSelection) {
    fill({QStringLiteral("a.mpg"), QStringLiteral("b.mpg"), QStringLiteral("c.mpg")});
    files->List1->setCurrentRow(1);
    window->ListDownMenu->trigger();
    EXPECT_EQ(row(), 2);
    window->ListUpMenu->trigger();
    window->ListUpMenu->trigger();
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(opened.last(), QStringLiteral("/v/a.mpg"));
}

TEST_F(PlayListFixture, AddToListNeedsHttpAndKeepsBothListsPaired) {
    webMode = true;
    files->setFileListNames({QStringLiteral("http://b/"), QStringLiteral("http://d/")});
    files->mirrorPathList();
    files->List1->setCurrentRow(1);
    opened.clear();

    for (const char* bad : {"www.example.com/", "c/", "ftp://c/", ""}) {
        window->Text1->setText(QString::fromLatin1(bad));
        window->Command11->click();
    }
    ASSERT_EQ(fakes.dialogs.shown.size(), 4u);
    EXPECT_EQ(fakes.dialogs.shown[0].text, QStringLiteral("アドレスを入力してください。"));
    EXPECT_EQ(fakes.dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(files->List1->count(), 2);

    window->Text1->setText(QStringLiteral("http://c/"));
    window->Command11->click();
    const QStringList rows{QStringLiteral("http://b/"), QStringLiteral("http://c/"),
                           QStringLiteral("http://d/")};
    EXPECT_EQ(files->List1->texts(), rows);
    EXPECT_EQ(files->List2->texts(), rows);
    EXPECT_EQ(files->List1->currentItem()->text(), QStringLiteral("http://d/"));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
    EXPECT_EQ(fakes.dialogs.shown.size(), 4u);
    // A secure address is an address too.
    window->Text1->setText(QStringLiteral("https://e/"));
    window->Command11->click();
    EXPECT_EQ(files->List1->texts().value(3), QStringLiteral("https://e/"));
    EXPECT_EQ(fakes.dialogs.shown.size(), 4u);
}

TEST_F(PlayListFixture, WebBarFollowsTheBrowserAndTheListMode) {
    window->Text1->setText(QStringLiteral("http://a/"));
    EXPECT_FALSE(window->Command8->isEnabled());
    EXPECT_FALSE(window->Command11->isEnabled());
    EXPECT_FALSE(window->Text1->isEnabled());
    webMode = true;
    window->Text1->setText(QStringLiteral("http://b/"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{window->Text1, window->Command8, window->Command9,
                                         window->Command10, window->Command11})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    window->Command8->click();
    EXPECT_EQ(browser->locationUrl(), QStringLiteral("http://b/"));
    browser->navigate(QStringLiteral("http://c/"));
    window->Command9->click();
    EXPECT_EQ(browser->locationUrl(), QStringLiteral("http://b/"));
    window->Command10->click();
    EXPECT_EQ(browser->locationUrl(), QStringLiteral("http://c/"));

    browser->emitTitle(QStringLiteral("Title"));
    EXPECT_EQ(window->Text1->text(), QStringLiteral("http://c/"));
    browser->emitStatusText(QStringLiteral("ページが表示されました"));
    EXPECT_EQ(window->Text2->text(), QStringLiteral("ページが表示されました"));
}

// Return in the URL box goes there as "移動" does; not outside web mode, where the box is off.
TEST_F(PlayListFixture, ReturnInTheUrlBoxNavigates) {
    webMode = true;
    window->Text1->setText(QStringLiteral("http://typed/"));
    QTest::keyClick(window->Text1, Qt::Key_Return);
    EXPECT_EQ(browser->locationUrl(), QStringLiteral("http://typed/"));
    window->Text1->setText(QStringLiteral("http://entered/"));
    QTest::keyClick(window->Text1, Qt::Key_Enter);
    EXPECT_EQ(browser->locationUrl(), QStringLiteral("http://entered/"));
    EXPECT_EQ(browser->history.size(), 2);
}

TEST_F(PlayListFixture, MouseLockKeepsTheFocusOffTheBrowser) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    browser->show();
    browser->setFocusPolicy(Qt::StrongFocus);
    browser->setFocus();
    EXPECT_TRUE(browser->hasFocus()); // mode off: the browser keeps it

    QPalette pal = window->Label6->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    window->Label6->setPalette(pal);
    window->Command2->setFocus();
    ASSERT_TRUE(window->Command2->hasFocus());
    browser->setFocus();
    EXPECT_TRUE(window->Command1->hasFocus());
}
