#include "main/browser/folder_browser.h"
#include "main/web/pre_reading.h"
#include "main/web/web_list.h"
#include "tests/support/engine_doubles.h"
#include "common/textfile.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_app.h"
#include "tests/ui/web/web_fixture.h"
#include "platform/process_launcher.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QThread>

using namespace quillon;
using namespace quillon::test;

namespace {

class WebListFixture : public WebFixture {
protected:
    WebListFixture() {
        list = std::make_unique<WebList>(window, settings, paths, services, *fetcher, *harvester);
    }
    void fill(const QStringList& rows) {
        window.clearLists();
        window.List1->addItems(rows);
        window.mirrorPathList();
    }
    std::unique_ptr<WebList> list;
};

} // namespace

TEST_F(WebListFixture, LoadsTheFirst255AddressesSortedAndSavesThemBack) {
    QByteArray file;
    for (int i = 299; i >= 0; --i)
        file += "http://h/" + QByteArray::number(i) + "\r\n" + (i % 7 ? "" : "\r\n");
    writeBytes(list->filePath(), file);
    list->load();
    ASSERT_EQ(window.List1->count(), 255);
    EXPECT_EQ(window.List2->texts(), window.List1->texts());
    EXPECT_FALSE(window.List1->texts().contains(QStringLiteral("http://h/0"))); // line 300
    QStringList sorted = window.List1->texts();
    sortListTexts(sorted);
    EXPECT_EQ(window.List1->texts(), sorted);

    fill({QStringLiteral("http://h/b/"), QStringLiteral("http://h/c/")});
    list->save();
    QFile f(list->filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("http://h/b/\r\nhttp://h/c/\r\n"));
}

TEST_F(WebListFixture, AddButtonPutsTheAddressInItsSortedPlace) {
    fill({QStringLiteral("http://h/c/")});
    window.Text2->setText(QStringLiteral("http://h/b/"));
    window.Command8->click();
    const QStringList rows = {QStringLiteral("http://h/b/"), QStringLiteral("http://h/c/")};
    EXPECT_EQ(window.List1->texts(), rows);
    EXPECT_EQ(window.List2->texts(), rows);
    EXPECT_EQ(window.Text2->text(), QStringLiteral("http://h/b/"));
    window.Text2->setText(QStringLiteral("h/x"));
    window.Command8->click();
    EXPECT_EQ(fakes.dialogs.messageTexts(),
              QStringList{QStringLiteral("アドレスを入力してください。")});
    EXPECT_EQ(window.List1->count(), 2);
    window.Command9->click();
    EXPECT_EQ(window.List1->count() + window.List2->count(), 0);
}

TEST_F(WebListFixture, MenuEntriesFollowTheRow) {
    fill({QStringLiteral("http://h/dir/pic.jpg"), QStringLiteral("http://h/dir/"),
          QStringLiteral("http://h/index.html"), QStringLiteral("http://h/dir"),
          QStringLiteral("http://h/p[01-10].jpg")});
    struct Case {
        int row;
        bool harvest, split;
    } cases[] = {
        {0, false, false}, {1, true, false}, {2, true, false}, {3, true, false}, {4, false, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(list->prepareMenu(c.row));
        EXPECT_EQ(list->WebListMake->isVisible(), c.harvest) << c.row;
        EXPECT_EQ(list->WebFileDivision->isVisible(), c.split) << c.row;
        EXPECT_EQ(list->websen5->isVisible(), c.harvest || c.split) << c.row;
        EXPECT_FALSE(list->download->isVisible());
        EXPECT_FALSE(list->Alldownload->isVisible());
        EXPECT_FALSE(list->websen4->isVisible());
    }
    // Below the last row: the last row.
    ASSERT_TRUE(list->prepareMenu(-1));
    EXPECT_EQ(list->rightClickedRow(), 4);
    EXPECT_EQ(list->namemenu2->text(), QStringLiteral("[ http://h/p[01-10].jpg ]"));
    EXPECT_FALSE(list->namemenu21->isVisible());
    settings.DLPrgFile = QStringLiteral("/opt/dl");
    ASSERT_TRUE(list->prepareMenu(0));
    EXPECT_TRUE(list->download->isVisible());
    EXPECT_TRUE(list->Alldownload->isVisible());
    // The header copies the row.
    list->namemenu2->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://h/dir/pic.jpg"));
    fill({});
    EXPECT_FALSE(list->prepareMenu(-1));
}

TEST_F(WebListFixture, MenuActions) {
    fill({QStringLiteral("http://h/a/b.jpg"), QStringLiteral("http://h/a/")});
    list->prepareMenu(0);
    list->webopen1->trigger();
    list->webopen0->trigger();
    list->prepareMenu(1);
    list->webopen1->trigger();
    EXPECT_EQ(fakes.shell.opened,
              (QStringList{QStringLiteral("http://h/a/"), QStringLiteral("http://h/a/b.jpg"),
                           QStringLiteral("http://h/")}));
    QStringList inBrowser;
    list->openInBrowser = [&](const QString& a) { inBrowser << a; };
    list->WebBrowser0->trigger();
    EXPECT_EQ(inBrowser, QStringList{QStringLiteral("http://h/a/")});

    settings.DLPrgFile = QStringLiteral("/opt/dl");
    list->Alldownload->trigger();
    QFile all(dir.path() + QStringLiteral("ALLDL.txt"));
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    EXPECT_EQ(all.readAll(), QByteArray("http://h/a/b.jpg\r\nhttp://h/a/\r\n"));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{all.fileName()});

    list->prepareMenu(0);
    list->websakuzyo->trigger();
    EXPECT_EQ(window.List1->texts(), QStringList{QStringLiteral("http://h/a/")});
    EXPECT_EQ(window.List2->texts(), window.List1->texts());
}

// A real download tool: a script that writes its argument vector, one argument a line, to
// a file next to it. Each entry must give it exactly one plain argument it can use.
TEST_F(WebListFixture, ARealDownloadToolGetsOnePlainArgumentFromBothEntries) {
    QtProcessLauncher real;
    services.processes = &real;
    fetcher = std::make_unique<PageFetcher>(window, paths, settings, services);
    list = std::make_unique<WebList>(window, settings, paths, services, *fetcher, *harvester);
    const QString tool = dir.path() + QStringLiteral("my tool.sh");
    const QString record = dir.path() + QStringLiteral("argv.txt");
    writeBytes(tool, "#!/bin/sh\n"
                     "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
                     "> \"$0.part\" && mv \"$0.part\" '" +
                         record.toUtf8() + "'\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    settings.DLPrgFile = tool;
    const auto recorded = [&] {
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(record) && t.elapsed() < 10000)
            QThread::msleep(20);
        QFile f(record);
        const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        f.close();
        QFile::remove(record);
        return text;
    };
    fill({QStringLiteral("http://h/a b/c.zip?x=1&y=\"2\""), QStringLiteral("http://h/d/")});
    ASSERT_TRUE(list->prepareMenu(0));
    list->download->trigger();
    EXPECT_EQ(recorded(), QStringLiteral("1\nhttp://h/a b/c.zip?x=1&y=\"2\"\n"));
    list->Alldownload->trigger();
    EXPECT_EQ(recorded(),
              QStringLiteral("1\n") + dir.path() + QStringLiteral("ALLDL.txt\n"));
}

TEST_F(WebListFixture, AddressEditorReplacesAndRewritesTheList) {
    fill({QStringLiteral("http://h/a/b.jpg"), QStringLiteral("http://h/z.png")});
    list->openEditor();
    AddressEditor* e = list->editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("アドレス編集"));
    EXPECT_EQ(e->Text1->toPlainText(), QStringLiteral("http://h/a/b.jpg\nhttp://h/z.png"));
    e->Text2->setText(QStringLiteral("/a/"));
    e->Text3->setText(QStringLiteral("/thumb/"));
    e->Combo1->setCurrentIndex(1);
    e->Command3->click();
    EXPECT_EQ(e->Text1->toPlainText(), QStringLiteral("http://h/thumb/b.jpg\nhttp://h/z.png"));
    e->Text1->setPlainText(QStringLiteral("http://h/y/\n\nhttp://h/thumb/b.jpg"));
    e->Command1->click();
    const QStringList rows = {QStringLiteral("http://h/thumb/b.jpg"),
                              QStringLiteral("http://h/y/")};
    EXPECT_EQ(window.List1->texts(), rows);
    EXPECT_EQ(window.List2->texts(), rows);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->editor(), nullptr);

    // Cancel leaves the lists alone.
    list->openEditor();
    list->editor()->Text1->setPlainText(QStringLiteral("http://gone/"));
    list->editor()->Command2->click();
    EXPECT_EQ(window.List1->texts(), rows);
}

TEST_F(WebListFixture, PreReadingVisitsEveryCachePageOnce) {
    FakeEngineFactory engines;
    WebPictures pics(window, settings, paths, services, &engines);
    QStringList rows;
    for (int i = 0; i < 60; ++i)
        rows << QStringLiteral("http://h/%1.jpg").arg(i);
    fill(rows + QStringList{QStringLiteral("http://h/page.html")});
    pics.writePages(PicturePageMode::Cache, 20);
    EXPECT_EQ(pics.pageCount(), 3);
    ASSERT_TRUE(pics.preReading());
    ASSERT_EQ(engines.browsers.size(), 1u);
    FakeBrowserEngine* b = engines.browsers[0];
    for (int i = 0; i < 4 && pics.preReading(); ++i) {
        b->emitStatusText(QStringLiteral("読み込み中"));
        b->emitStatusText(QStringLiteral("ページが表示されました"));
    }
    const QString cache = dir.path() + QStringLiteral("WebCashTemp(%1).htm");
    EXPECT_EQ(b->history, (QStringList{cache.arg(2), cache.arg(3), cache.arg(1)}));
    EXPECT_FALSE(pics.preReading());
    EXPECT_TRUE(QFile::exists(cache.arg(3)));

    // A single page is visited once.
    fill(rows.mid(0, 5));
    pics.writePages(PicturePageMode::Cache, 20);
    ASSERT_EQ(engines.browsers.size(), 2u);
    engines.browsers[1]->emitStatusText(QStringLiteral("ページが表示されました"));
    EXPECT_EQ(engines.browsers[1]->history, QStringList{cache.arg(1)});
    EXPECT_FALSE(pics.preReading());

    // Thumbnail pages go to the desktop's browser.
    pics.writePages(PicturePageMode::Thumbnail, 100);
    EXPECT_EQ(fakes.shell.opened, QStringList{dir.path() + QStringLiteral("WebTemp(1).htm")});
}

TEST(WebListApp, SurvivesARestartAndTheLinkViewSavesIt) {
    QString appDir;
    QByteArray saved;
    {
        TestApp t;
        appDir = t.dir.path();
        FileListWindow& w = t->fileList();
        w.Option2->click();
        ASSERT_EQ(w.listMode, 1);
        w.Text2->setText(QStringLiteral("http://h/kept/"));
        w.Command8->click();
        t->runExitSequence();
        QFile f(appDir + QStringLiteral("WebList.lst"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("http://h/kept/\r\n"));

        // Entering a link view saves the list first; the exit then leaves it alone.
        w.Text2->setText(QStringLiteral("http://h/a[1-2].jpg"));
        w.Command8->click();
        t->webList()->prepareMenu(0);
        t->webList()->WebFileDivision->trigger();
        EXPECT_FALSE(w.Command10->isHidden());
        EXPECT_EQ(w.List1->count(), 2);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        saved = f.readAll();
        EXPECT_EQ(saved, QByteArray("http://h/a[1-2].jpg\r\nhttp://h/kept/\r\n"));
    }
    // The next start shows it when web mode is chosen.
    TestApp::Options o;
    TestApp t2(o);
    t2.dir.writeFile(QStringLiteral("WebList.lst"), saved);
    t2->fileList().Option2->click();
    EXPECT_EQ(t2->fileList().List1->texts(), (QStringList{QStringLiteral("http://h/a[1-2].jpg"),
                                                          QStringLiteral("http://h/kept/")}));
}

TEST(WebListApp, RightClickInWebModeOpensTheWebMenu) {
    TestApp t;
    FileListWindow& w = t->fileList();
    w.resize(300, 800);
    w.Option2->click();
    w.List1->addItems({QStringLiteral("http://h/a/"), QStringLiteral("http://h/b.jpg")});
    w.mirrorPathList();
    // Below the last row: the last row.
    QContextMenuEvent below(QContextMenuEvent::Mouse, QPoint(10, w.List1->viewport()->height() - 2),
                            w.List1->viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(w.List1->viewport(), &below);
    EXPECT_EQ(t->webList()->rightClickedRow(), 1);
    EXPECT_TRUE(t->webList()->migiclickwebmode->isVisible());
    t->webList()->migiclickwebmode->hide();

    // The add button's right button offers "複数追加".
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5),
                        w.Command8->mapToGlobal(QPointF(5, 5)), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w.Command8, &release);
    EXPECT_TRUE(t->webList()->addMenu->isVisible());
    t->webList()->addMenu->hide();
    EXPECT_EQ(w.List1->count(), 2);
}

TEST_F(WebListFixture, AListFileThatCannotBeReadIsSaidOnceAndNeverWrittenOver) {
    // One byte over the reading limit, as a sparse file.
    {
        QFile f(list->filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write("http://h/kept/\r\n") > 0);
        ASSERT_TRUE(f.resize(textfile::kMaxReadBytes + 1));
    }
    const QByteArray head = "http://h/kept/\r\n";
    const auto fileHead = [this] {
        QFile f(list->filePath());
        return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
    };
    list->load();
    EXPECT_EQ(window.List1->count(), 0);
    EXPECT_EQ(fakes.dialogs.messageTexts(),
              QStringList{QStringLiteral("Webリスト WebList.lst を読み込めません。\n"
                                         "ファイルが大きすぎます（16 MB まで）。\n"
                                         "このファイルは書き換えません。")});
    EXPECT_TRUE(list->listFileUnread());
    fill({QStringLiteral("http://h/new/")});
    EXPECT_TRUE(list->save());
    EXPECT_EQ(QFileInfo(list->filePath()).size(), textfile::kMaxReadBytes + 1);
    EXPECT_EQ(fileHead(), head);
    // Entering web mode again reads it again but says nothing more.
    list->load();
    list->save();
    EXPECT_EQ(fakes.dialogs.messageTexts().size(), 1);
    EXPECT_EQ(QFileInfo(list->filePath()).size(), textfile::kMaxReadBytes + 1);

    // Once the file can be read again it is the list, and saved as usual.
    ASSERT_TRUE(QFile::resize(list->filePath(), head.size()));
    window.clearLists();
    list->load();
    EXPECT_FALSE(list->listFileUnread());
    EXPECT_EQ(window.List1->texts(), QStringList{QStringLiteral("http://h/kept/")});
    fill({QStringLiteral("http://h/new/")});
    EXPECT_TRUE(list->save());
    QFile f(list->filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("http://h/new/\r\n"));
}

TEST_F(WebListFixture, AFullDiskKeepsTheListAndSaysSo) {
    SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    paths = AppPaths::forAppDir(disk.path());
    list = std::make_unique<WebList>(window, settings, paths, services, *fetcher, *harvester);
    const QByteArray before = "http://h/a/\r\nhttp://h/b/\r\n";
    writeBytes(list->filePath(), before);
    list->load();
    ASSERT_EQ(window.List1->count(), 2);
    fill({QStringLiteral("http://h/c/")});
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(list->save());
    EXPECT_EQ(fakes.dialogs.messageTexts(),
              QStringList{QStringLiteral("Webリスト WebList.lst を保存できません。\n"
                                         "ディスクの空き容量が足りません。\n"
                                         "前回の内容をそのまま残します。")});
    QString why;
    EXPECT_FALSE(list->saveQuietly(&why));
    EXPECT_EQ(why, QStringLiteral("ディスクの空き容量が足りません。"));
    EXPECT_EQ(fakes.dialogs.messageTexts().size(), 1);
    QFile f(list->filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}
