// The rename window: the names it offers, dropping entries, renaming them all, its layout.
#include "rename_fixture.h"

#include "main/mediainfo/rename_window.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace quillon::test {
namespace {

class RenameAll : public RenameTest {
protected:
    void SetUp() override {
        RenameTest::SetUp();
        write(QStringLiteral("a.avi"), aviBytes("XVID", 640, 480, 40000));
        write(QStringLiteral("b.avi"), aviBytes("DX50", 320, 240, 33367));
        write(QStringLiteral("c.avi"), aviBytes("DIVX", 640, 480, 41708));
        // Bytes that would read as an AVI codec: the extension still makes it "Unknown".
        write(QStringLiteral("d.mp3"), aviBytes("XVID", 640, 480, 40000));
        listMedia();
    }

    RenameWindow* open() {
        tools->openRenameWindow();
        return tools->renameWindow();
    }
    static QStringList rows(const QListWidget* l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    QStringList full(const QStringList& names) const {
        QStringList out;
        for (const QString& n : names)
            out << file(n);
        return out;
    }

    const QString a = QStringLiteral("a(XviD 640x480 25fps).avi");
    const QString b = QStringLiteral("b(DivX5 320x240 29.97fps).avi");
    const QString c = QStringLiteral("c(DivX4 640x480 23.98fps).avi");
};

TEST_F(RenameAll, OffersANameForEveryFileWithInformation) {
    RenameWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("リネーム"));
    EXPECT_EQ(w->Command1->text(), QStringLiteral("リネーム開始"));
    EXPECT_EQ(w->ReNameMenu->title(), QStringLiteral("リネームメニュー"));
    EXPECT_EQ(w->checkout->text(), QStringLiteral("リネームしない"));
    EXPECT_EQ(w->List1->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->List2->isVisible());

    EXPECT_EQ(rows(w->List1), (QStringList{a, b, c}));
    EXPECT_EQ(rows(w->List2), full({"a.avi", "b.avi", "c.avi"}));

    // Opening it again brings the same window forward without filling it again.
    delete w->List1->takeItem(0);
    EXPECT_EQ(open(), w);
    EXPECT_EQ(w->List1->count(), 2);
}

TEST_F(RenameAll, DroppingSelectedLinesRemovesExactlyThoseFromBothLists) {
    RenameWindow* w = open();
    w->List1->item(0)->setSelected(true);
    w->List1->item(2)->setSelected(true);

    // The menu comes up on a right-button release over the list.
    const QPoint at = w->List1->visualItemRect(w->List1->item(1)).center();
    QTest::mouseRelease(w->List1->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(w->ReNameMenu->isVisible());
    w->checkout->trigger();
    w->ReNameMenu->hide();

    EXPECT_EQ(rows(w->List1), QStringList{b});
    EXPECT_EQ(rows(w->List2), full({"b.avi"}));
}

// The right button brings up the menu wherever it is over the list; it leaves the selection
// as the user made it.
TEST_F(RenameAll, RightClickOnAnotherLineKeepsTheSelection) {
    RenameWindow* w = open();
    w->show();
    QApplication::processEvents();
    w->List1->item(0)->setSelected(true);
    w->List1->item(2)->setSelected(true);
    const QPoint at = w->List1->visualItemRect(w->List1->item(1)).center();
    QTest::mouseClick(w->List1->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(w->ReNameMenu->isVisible());
    w->checkout->trigger();
    w->ReNameMenu->hide();
    EXPECT_EQ(rows(w->List1), QStringList{b});
    EXPECT_EQ(rows(w->List2), full({"b.avi"}));
}

TEST_F(RenameAll, StartAsksThenRenamesReportsAndReloadsTheFolder) {
    RenameWindow* w = open();
    dialogs.answers.push_back(MsgAnswer::No);
    w->Command1->click();
    EXPECT_TRUE(exists(QStringLiteral("a.avi")));
    EXPECT_EQ(tools->renameWindow(), w);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("確認"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("リネームしますか？"));
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(reloads, 0);

    dialogs.shown.clear();
    dialogs.answers.push_back(MsgAnswer::Yes);
    w->Command1->click();
    for (const QString& n : {a, b, c})
        EXPECT_TRUE(exists(n)) << n.toStdString();
    EXPECT_TRUE(exists(QStringLiteral("d.mp3")));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("リネームの完了"));
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("リネームが完了しました！"));
    EXPECT_EQ(dialogs.shown[1].icon, MsgIcon::Information);

    // The listed folder is the renamed files' folder: it is listed again.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(names(), (QStringList{a, b, c, "d.mp3"}));
    EXPECT_EQ(pathNames(), names());
    // The window is gone and a new one can be opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tools->renameWindow(), nullptr);
    EXPECT_NE(open(), nullptr);
}

TEST_F(RenameAll, AFailedFileDoesNotStopTheOthersAndIsReported) {
    RenameWindow* w = open();
    write(b, "already there"); // b's new name is taken
    dialogs.answers.push_back(MsgAnswer::Yes);
    w->Command1->click();

    EXPECT_TRUE(exists(a));
    EXPECT_TRUE(exists(c));
    EXPECT_TRUE(exists(QStringLiteral("b.avi")));
    QFile kept(file(b));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("already there"));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("リネームの完了"));
    EXPECT_EQ(
        dialogs.shown[1].text,
        QStringLiteral(
            "リネームが完了しました！\n\nリネームできなかったファイルがあります（1個）：\nb.avi"));
    EXPECT_EQ(dialogs.shown[1].icon, MsgIcon::Warning);
}

TEST_F(RenameAll, ListShowingFilesOfAnotherFolderIsNotReloaded) {
    RenameWindow* w = open();
    // The file list now holds a file from elsewhere, as a virtual folder does, while the
    // folder tree still shows the media folder.
    list->clearLists();
    list->insertSortedPair(QStringLiteral("x.avi"), QStringLiteral("/elsewhere/x.avi"));
    dialogs.answers.push_back(MsgAnswer::Yes);
    w->Command1->click();
    EXPECT_TRUE(exists(a));
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(names(), QStringList{"x.avi"});
}

TEST_F(RenameAll, LayoutFollowsTheOuterWindowSize) {
    RenameWindow* w = open();
    ASSERT_EQ(w->Command1->size(), QSize(97, 25)); // 1455 x 375 twips
    for (const QSize size : {QSize(600, 400), QSize(300, 200)}) {
        w->resize(size);
        QCoreApplication::processEvents();
        const QSize outer = w->frameGeometry().size();
        const int caption = w->geometry().top() - w->frameGeometry().top();
        // 120 and 615 twips are 8 and 41 pixels; the button keeps 1455 + 200 twips (110.3
        // pixels, so 111 whole ones) from the right and 375 + 180 (37 pixels) from the bottom.
        EXPECT_EQ(w->List1->geometry(),
                  QRect(0, 0, outer.width() - 8, outer.height() - caption - 41));
        EXPECT_EQ(w->Command1->pos(), QPoint(outer.width() - 111, outer.height() - caption - 37));
    }
}

} // namespace
} // namespace quillon::test
