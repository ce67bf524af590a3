#include "common/textfile.h"
#include "main/playback/player_window.h"
#include "tests/support/engine_doubles.h"
#include "tests/support/test_app.h"
#include "tests/ui/web/web_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace quillon;
using namespace quillon::test;

namespace {

const QByteArray kPage = "<html><a href=\"a.html\">a</a>\r\n<img src='pics/b.JPG'>\r\n"
                         "<a href=\"http://other/c.zip\">c</a> <a href=\"mailto:x@y\">m</a>\r\n"
                         "<a href=\"http://h/d/index.html\">self</a></html>\r\n";

class LinkView : public WebFixture {
protected:
    void SetUp() override {
        harvester->hooks.saveWebList = [this] { ++saves; };
        harvester->hooks.loadWebList = [this] {
            window.List1->addItem(QStringLiteral("http://saved/"));
            window.mirrorPathList();
        };
        // The web list the user right-clicks in.
        window.List1->addItems(
            {QStringLiteral("http://h/d/index.html"), QStringLiteral("http://h/p[1-3].jpg")});
        window.mirrorPathList();
    }
    int saves = 0;
};

} // namespace

TEST_F(LinkView, EnteringHarvestsTheRightClickedPage) {
    servePage(kPage);
    harvester->rightClickedRow = 0;
    harvester->enterLinkView(false);
    const QStringList links = {QStringLiteral("http://h/d/a.html"),
                               QStringLiteral("http://other/c.zip"),
                               QStringLiteral("http://h/d/pics/b.JPG")};
    EXPECT_EQ(window.List1->texts(), links);
    EXPECT_EQ(window.List2->texts(), links);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(harvester->linkViewFlag);
    // The link view's controls, enabled again after the harvest.
    EXPECT_FALSE(window.Command10->isHidden());
    EXPECT_FALSE(window.Text4->isHidden());
    EXPECT_FALSE(window.Combo4->isHidden());
    EXPECT_EQ(window.Text4->text(), QStringLiteral("http://h/d/index.html"));
    EXPECT_EQ(window.Combo4->currentText(), QStringLiteral("(すべてのファイル)"));
    for (QWidget* c :
         std::initializer_list<QWidget*>{window.Option1, window.Option2, window.Option3,
                                         window.Text2, window.Command8, window.Command9})
        EXPECT_TRUE(c->isHidden());
    for (QWidget* c : std::initializer_list<QWidget*>{window.Combo4, window.Text4, window.Command10,
                                                      window.Option1})
        EXPECT_TRUE(c->isEnabled());
    EXPECT_TRUE(window.Label3->isHidden());

    // The category box narrows the list; the web list is not saved again.
    const int pictures = window.Combo4->findText(QStringLiteral("bmp/jpg/jpeg/gif/png"));
    window.Combo4->setCurrentIndex(pictures);
    emit window.Combo4->activated(pictures);
    EXPECT_EQ(window.List1->texts(), QStringList{QStringLiteral("http://h/d/pics/b.JPG")});
    EXPECT_EQ(window.List2->texts(), window.List1->texts());
    harvester->enterLinkView(false);
    EXPECT_EQ(saves, 1);

    // Back to the web list.
    window.Command10->click();
    EXPECT_FALSE(harvester->linkViewFlag);
    EXPECT_TRUE(window.Command10->isHidden());
    EXPECT_TRUE(window.Combo4->isHidden());
    EXPECT_FALSE(window.Command8->isHidden());
    EXPECT_EQ(window.List1->texts(), QStringList{QStringLiteral("http://saved/")});
}

TEST_F(LinkView, SplitExpandsTheNumberedRange) {
    harvester->rightClickedRow = 1;
    harvester->enterLinkView(true);
    EXPECT_EQ(window.List1->texts(),
              (QStringList{QStringLiteral("http://h/p1.jpg"), QStringLiteral("http://h/p2.jpg"),
                           QStringLiteral("http://h/p3.jpg")}));
    EXPECT_EQ(window.List2->texts(), window.List1->texts());
    EXPECT_FALSE(window.Combo4->isEnabled());
    EXPECT_EQ(window.Combo4->currentText(), QStringLiteral("分割ファイル"));
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(LinkView, PageThatCannotBeFetchedSaysSoAndListsNothing) {
    servePage("\r\n");
    harvester->rightClickedRow = 0;
    harvester->enterLinkView(false);
    EXPECT_EQ(fakes.dialogs.messageTexts(),
              QStringList{QStringLiteral("ファイルを読み込めませんでした。")});
    EXPECT_EQ(window.List1->count(), 0);
    EXPECT_TRUE(window.Combo4->isEnabled());
}

// A page as servers send it today: LF line ends, a link broken across lines, and an old
// Latin-1 page's name; the same page with CR LF gives the same rows.
TEST_F(LinkView, PagesWithEitherLineEndAndInLatin1GiveFetchableLinks) {
    const QByteArray lf = "<html><a href=\n\"b.html\">b</a>\n<a href=\"caf\xe9.html\">c</a>\n"
                          "<img\nsrc=\"p.jpg\"></html>\n";
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    const QStringList links = {QStringLiteral("http://h/d/b.html"),
                               QStringLiteral("http://h/d/caf\u00e9.html"),
                               QStringLiteral("http://h/d/p.jpg")};
    for (const QByteArray& page : {lf, crlf}) {
        servePage(page);
        harvester->harvestPage({QStringLiteral("*")}, QStringLiteral("http://h/d/index.html"));
        EXPECT_EQ(window.List1->texts(), links) << page.toHex().constData();
        EXPECT_EQ(window.List2->texts(), links);
    }
}

// Every category shows whole in the box at the window's first width.
TEST_F(LinkView, CategoryBoxShowsItsLongestItemWhole) {
    servePage(kPage);
    harvester->rightClickedRow = 0;
    window.show();
    harvester->enterLinkView(false);
    QComboBox* box = window.Combo4;
    const QString longest = QStringLiteral("mpg/mpeg/avi/asf/wmv");
    const int item = box->findText(longest);
    ASSERT_GE(item, 0);
    box->setCurrentIndex(item);
    box->setEditText(longest);
    QApplication::processEvents();
    const QFontMetrics fm(box->lineEdit()->font());
    // The edit field's own margins: a frame-less line edit keeps 2 pixels a side.
    EXPECT_GE(box->lineEdit()->width(), fm.horizontalAdvance(longest) + 4)
        << box->width() << " px box in a " << window.width() << " px window";
    EXPECT_LE(box->geometry().right(), window.width());
    EXPECT_GE(box->x(), 0);
}

TEST_F(LinkView, PageFromDiskAsksForItsAddress) {
    const QString file = dir.path() + QStringLiteral("saved page.htm");
    writeBytes(file, kPage);
    const QString example = QStringLiteral("(例:http://www.example.com/index.html)");
    fakes.dialogs.inputs = {QStringLiteral("http://host/dir/")};
    harvester->harvestPage({QStringLiteral("*")}, file);
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].kind, QStringLiteral("input"));
    EXPECT_EQ(fakes.dialogs.shown[0].title, QStringLiteral("アドレス入力"));
    EXPECT_EQ(fakes.dialogs.shown[0].text,
              QStringLiteral(
                  "ハードディスク上のhtmのリンク列挙は元のアドレスを入力する必要があります。") +
                  example);
    EXPECT_EQ(window.List1->texts().value(0), QStringLiteral("http://host/dir/a.html"));
    EXPECT_TRUE(launcher.calls.empty());

    // Cancelled: nothing, and the controls work again.
    fakes.dialogs.shown.clear();
    harvester->harvestPage({QStringLiteral("*")}, file);
    EXPECT_EQ(window.List1->count(), 0);
    EXPECT_TRUE(window.Combo4->isEnabled());
    EXPECT_TRUE(fakes.dialogs.messageTexts().isEmpty());

    // Another local path as the answer is refused.
    fakes.dialogs.inputs = {QStringLiteral("/home/me/x.html")};
    harvester->harvestPage({QStringLiteral("*")}, file);
    EXPECT_EQ(
        fakes.dialogs.messageTexts(),
        QStringList{QStringLiteral("ハードディスク上のファイルは指定出来ません｡ ") + example});
    EXPECT_EQ(window.List1->count(), 0);

    // A file that is not there cannot be read; nothing is asked.
    fakes.dialogs.shown.clear();
    harvester->harvestPage({QStringLiteral("*")}, dir.path() + QStringLiteral("gone.htm"));
    EXPECT_EQ(fakes.dialogs.messageTexts(),
              QStringList{QStringLiteral("ファイルを読み込めませんでした。")});
    EXPECT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_TRUE(window.Combo4->isEnabled());
}

TEST(LinkViewApp, AllLinksOfAPageFromOutside) {
    TestApp t;
    const QString file = t.dir.path() + QStringLiteral("page.htm");
    writeBytes(file, kPage);
    t.dir.writeFile(QStringLiteral("WebList.lst"), "http://kept/\r\n");
    t.fakes.dialogs.inputs = {QStringLiteral("http://h/d/")};
    t->openFromOutside(file + QStringLiteral("/ all"));
    FileListWindow& w = t->fileList();
    EXPECT_EQ(w.listMode, 1);
    EXPECT_FALSE(w.Command10->isHidden());
    EXPECT_EQ(w.Text4->text(), file);
    EXPECT_EQ(w.List1->texts(), (QStringList{QStringLiteral("http://h/d/a.html"),
                                             QStringLiteral("http://other/c.zip"),
                                             QStringLiteral("http://h/d/index.html"),
                                             QStringLiteral("http://h/d/pics/b.JPG")}));
    EXPECT_EQ(w.List2->texts(), w.List1->texts());

    // Another text from outside ends the link view.
    t->openFromOutside(QStringLiteral("http://h/img[1-2].jpg"));
    EXPECT_TRUE(w.Command10->isHidden());
    EXPECT_TRUE(w.List1->texts().contains(QStringLiteral("http://h/img1.jpg")));
    EXPECT_TRUE(w.List1->texts().contains(QStringLiteral("http://h/img2.jpg")));
    EXPECT_FALSE(w.List1->texts().contains(QStringLiteral("http://h/img[1-2].jpg")));
    EXPECT_EQ(w.List2->texts(), w.List1->texts());
}

TEST(LinkViewApp, ItemOpenerFetchesThroughTheDownloader) {
    TestApp t;
    FileListWindow& w = t->fileList();
    w.Option2->click();
    const QString app = t.dir.path();
    const QString program = app + QStringLiteral("prg/DLPRG/Quillon_DLPrg");
    ASSERT_EQ(w.listMode, 1);
    // The media tag check asks for the first 1023 characters of a picture address.
    w.List1->addItem(QStringLiteral("http://h/a.jpg"));
    w.List1->addItem(QStringLiteral("http://h/b.gif"));
    w.mirrorPathList();
    t.fakes.processes.calls.clear();
    w.List1->setCurrentRow(0);
    ASSERT_FALSE(t.fakes.processes.calls.empty());
    EXPECT_EQ(t.fakes.processes.calls[0].program, program);
    EXPECT_EQ(t.fakes.processes.calls[0].arguments,
              QStringList{QStringLiteral("\"http://h/a.jpg///") + app +
                          QStringLiteral("ramdl.tmp///1023\"")});
    // A ".gif" address is downloaded to "Temp.gif" (after its own tag check).
    t.fakes.processes.calls.clear();
    w.List1->setCurrentRow(1);
    ASSERT_EQ(t.fakes.processes.calls.size(), 2u);
    EXPECT_EQ(t.fakes.processes.calls[1].arguments,
              QStringList{QStringLiteral("\"http://h/b.gif///") + app +
                          QStringLiteral("Temp.gif///0\"")});
    EXPECT_TRUE(w.Label3->isHidden());
}

// A media check that gets no answer in the downloader's time (a slow or dead link) ends its
// "チェック中..." with it: the item then shows without the caption running on over it.
TEST(LinkViewApp, UnansweredMediaCheckEndsItsProgress) {
    TestApp t;
    FileListWindow& w = t->fileList();
    w.Option2->click();
    ASSERT_EQ(w.listMode, 1);
    w.List1->addItem(QStringLiteral("http://slow/a.jpg"));
    w.mirrorPathList();
    t.fakes.processes.calls.clear();
    w.List1->setCurrentRow(0);
    ASSERT_FALSE(t.fakes.processes.calls.empty()); // the check was made, and nothing came
    EXPECT_TRUE(w.Label3->isHidden());
    EXPECT_FALSE(w.Timer1->isActive());
}

// A link to an archive is not sent to the engines (which show nothing of it); the user is
// told why, and the list stays on the row clicked.
TEST(LinkViewApp, ArchiveLinkSaysWhyItIsNotOpened) {
    TestApp t;
    FileListWindow& w = t->fileList();
    w.Option2->click();
    ASSERT_EQ(w.listMode, 1);
    w.List1->addItems({QStringLiteral("http://h/a.html"), QStringLiteral("http://other/c.zip")});
    w.mirrorPathList();
    w.List1->setCurrentRow(0);
    auto* browser = static_cast<FakeBrowserEngine*>(t->player().WebBrowser1);
    auto* older = static_cast<FakeOlderMediaEngine*>(t->player().MediaPlayer1);
    const QStringList before = browser->history;
    t.fakes.dialogs.shown.clear();
    w.List1->setCurrentRow(1);
    ASSERT_EQ(t.fakes.dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(t.fakes.dialogs.messageTexts()[0].contains(QStringLiteral("http://other/c.zip")));
    EXPECT_EQ(browser->history, before);
    EXPECT_NE(older->fileName(), QStringLiteral("http://other/c.zip"));
    EXPECT_EQ(w.List1->currentRow(), 1);
}

TEST_F(LinkView, APageTooLargeToReadSaysSoAndListsNothing) {
    // A link at the start, then more than the reading limit.
    QByteArray page = kPage;
    page += QByteArray(textfile::kMaxReadBytes, ' ');
    servePage(page);
    harvester->rightClickedRow = 0;
    harvester->enterLinkView(false);
    EXPECT_EQ(fakes.dialogs.messageTexts(),
              QStringList{QStringLiteral(
                  "ページが大きすぎるため、リンクを取得できません（16 MB まで）。")});
    EXPECT_EQ(window.List1->count(), 0);
    EXPECT_TRUE(window.Combo4->isEnabled());

    // The same from a file on disk (sparse), said before anything is copied or asked.
    fakes.dialogs.shown.clear();
    const QString file = dir.path() + QStringLiteral("huge.htm");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write(kPage) > 0);
        ASSERT_TRUE(f.resize(textfile::kMaxReadBytes + 1));
    }
    fakes.dialogs.inputs = {QStringLiteral("http://host/dir/")};
    harvester->harvestPage({QStringLiteral("*")}, file);
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].text,
              QStringLiteral("ページが大きすぎるため、リンクを取得できません（16 MB まで）。"));
    EXPECT_EQ(window.List1->count(), 0);
    EXPECT_TRUE(window.Combo4->isEnabled());
}
