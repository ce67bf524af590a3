#include "tests/ui/playback/opener_fixture.h"
#include "tests/unit/playback/lnk_builder.h"

#include "common/paths.h"
#include "common/textfile.h"
#include "engines/browser_engine.h"
#include "engines/ruffle_scheme.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

using namespace quillon;
using namespace quillon::test;

namespace {

struct EngineCase {
    const char* name;
    bool newer;
};

class EngineChoice : public OpenerFixture, public ::testing::WithParamInterface<EngineCase> {};

} // namespace

TEST_P(EngineChoice, NameDecidesTheMediaEngine) {
    const QString path = QStringLiteral("/v/") + QString::fromLatin1(GetParam().name);
    opener->openItem(path, QString::fromLatin1(GetParam().name), 0);

    EXPECT_EQ(state.kind, ItemKind::Media);
    EXPECT_EQ(state.newerEngine, GetParam().newer);
    EXPECT_EQ(opener->newerEngineInUse(), GetParam().newer);
    if (GetParam().newer) {
        EXPECT_EQ(newer->url(), path);
        EXPECT_TRUE(older->fileName().isEmpty());
        EXPECT_FALSE(window->newerEngineFrame->isHidden());
        EXPECT_TRUE(older->isHidden());
        EXPECT_EQ(newer->playState(), NewerMediaEngine::Playing); // AutoStart 1
    } else {
        EXPECT_EQ(older->fileName(), path);
        EXPECT_EQ(newer->playlistCount(), 0);
        EXPECT_FALSE(older->isHidden());
        EXPECT_TRUE(window->newerEngineFrame->isHidden());
        EXPECT_EQ(older->playState(), OlderMediaEngine::Playing);
    }
    EXPECT_TRUE(browser->isHidden());
    EXPECT_TRUE(flash->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Names, EngineChoice,
                         ::testing::Values(EngineCase{"A.WMV", true}, EngineCase{"b.asf", true},
                                           EngineCase{"c.asx", true}, EngineCase{"a.mpg", false},
                                           EngineCase{"a.mp3", false},
                                           EngineCase{"tool.exe", false},
                                           EngineCase{"a.gif", false},
                                           // today's formats: the older engine, with
                                           // its frame steps and repeat section
                                           EngineCase{"clip.mp4", false},
                                           EngineCase{"Film.MKV", false},
                                           EngineCase{"talk.webm", false},
                                           EngineCase{"home.mov", false},
                                           EngineCase{"rec.m2ts", false},
                                           EngineCase{"song.flac", false},
                                           EngineCase{"voice.opus", false},
                                           EngineCase{"take.wav", false}));

TEST_F(OpenerFixture, JpegIsShownAsPicture) {
    const QString jpg = file(QStringLiteral("a.jpg"));
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(jpg, "JPEG"));
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    opener->openItem(jpg, QStringLiteral("a.jpg"), 0);

    EXPECT_EQ(state.kind, ItemKind::Picture);
    EXPECT_EQ(state.picturePath, jpg);
    EXPECT_FALSE(window->Picture1->isHidden());
    EXPECT_TRUE(window->Picture1->isEnabled());
    EXPECT_FALSE(window->pictureFrameShape->isHidden());
    EXPECT_EQ(pictures->workingPicture().size(), QSize(64, 48));
    // The media engines are emptied and the skip buttons are off for pictures.
    EXPECT_TRUE(older->fileName().isEmpty());
    EXPECT_TRUE(older->isHidden());
    EXPECT_FALSE(window->Command6->isEnabled());
    EXPECT_FALSE(window->Check1->isEnabled());
    // The picture box is the display area.
    const QSize area = window->displayAreaTwips();
    EXPECT_EQ(window->Picture1->size(), QSize(area.width() / 15, area.height() / 15));
}

TEST_F(OpenerFixture, FlashMovieIsLoadedAfterTheFolderAndStarted) {
    settings.FrashBG = 1;
    settings.FrashR = 0;
    settings.FrashG = 16;
    settings.FrashB = 171;
    settings.FrashQuality = 3;
    flash->framesOf[QStringLiteral("/f/a.swf")] = 120;
    opener->openItem(QStringLiteral("/f/a.swf"), QStringLiteral("a.swf"), 0);

    EXPECT_EQ(state.kind, ItemKind::Flash);
    const QStringList expected{QStringLiteral("setBackgroundColorText(FF10AB)"),
                               QStringLiteral("setMovie(%1)").arg(dir.path()),
                               QStringLiteral("setMovie(/f/a.swf)"),
                               QStringLiteral("setLoop(false)"),
                               QStringLiteral("gotoFrame(0)"),
                               QStringLiteral("play()"),
                               QStringLiteral("setLoop(false)"),
                               QStringLiteral("setQuality(low)")};
    // The reset of the previous view comes first; the Flash steps follow in this order.
    const qsizetype at = flash->calls.indexOf(expected.first());
    ASSERT_GE(at, 0) << flash->calls.join(u'\n').toStdString();
    EXPECT_EQ(flash->calls.mid(at, expected.size()), expected);
    EXPECT_FALSE(flash->isHidden());
    EXPECT_TRUE(window->Timer2->isActive());
    EXPECT_EQ(window->Timer2->interval(), 50);
    EXPECT_FALSE(window->Label4->isHidden()); // ready state 4 reached
    EXPECT_FALSE(window->Command7->isEnabled());
    EXPECT_TRUE(window->Check1->isEnabled());
    EXPECT_TRUE(older->fileName().isEmpty());

    // The next item resets the Flash view.
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_TRUE(flash->isHidden());
    EXPECT_TRUE(flash->movie().isEmpty());
    EXPECT_FALSE(window->Timer2->isActive());
    EXPECT_TRUE(window->Label4->isHidden());
}

TEST_F(OpenerFixture, FlashWithAutoStartOffIsNotPlayed) {
    settings.AutoStart = 0;
    opener->openItem(QStringLiteral("/f/b.swf"), QStringLiteral("b.swf"), 0);
    EXPECT_EQ(state.kind, ItemKind::Flash);
    EXPECT_FALSE(flash->calls.contains(QStringLiteral("play()")));
    EXPECT_EQ(flash->backgroundColorText(), QString()); // FrashBG 0
}

TEST_F(OpenerFixture, HtmlIsAWebPageWithTheAddressBar) {
    opener->openItem(QStringLiteral("/w/index.html"), QStringLiteral("index.html"), 0);
    EXPECT_EQ(state.kind, ItemKind::WebPage);
    EXPECT_FALSE(browser->isHidden());
    EXPECT_EQ(browser->history.last(), QStringLiteral("/w/index.html"));
    EXPECT_TRUE(window->webBarVisible());
    EXPECT_EQ(browser->y(), 800 / 15);
    EXPECT_EQ(browser->height(), (window->pictureFrameShape->height() * 15 - 800) / 15);
    EXPECT_EQ(browser->width(), 800 - 19);
    EXPECT_FALSE(window->Check1->isEnabled());

    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_TRUE(browser->isHidden());
    EXPECT_FALSE(window->webBarVisible());
}

// The newer engine's frame lies over the picture box and the browser: left showing after a
// ".wmv", it would hide the next picture or page behind the clip's last frame.
TEST_F(OpenerFixture, ItemAfterANewerEngineClipIsNotCoveredByItsFrame) {
    const QString jpg = file(QStringLiteral("a.jpg"));
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(jpg, "JPEG"));
    const QString items[] = {jpg, QStringLiteral("/w/a.txt"), QStringLiteral("/w/index.html")};
    for (const QString& item : items) {
        opener->openItem(QStringLiteral("/v/a.wmv"), QStringLiteral("a.wmv"), 0);
        ASSERT_FALSE(window->newerEngineFrame->isHidden());
        opener->openItem(item, paths::fileNameOf(item), 0);
        EXPECT_TRUE(window->newerEngineFrame->isHidden()) << item.toStdString();
        EXPECT_EQ(newer->playlistCount(), 0) << item.toStdString();
    }
    // A clip of the newer engine shows its frame again.
    opener->openItem(QStringLiteral("/v/b.wmv"), QStringLiteral("b.wmv"), 0);
    EXPECT_FALSE(window->newerEngineFrame->isHidden());
}

TEST_F(OpenerFixture, MediaUrlStaysOutOfTheBrowser) {
    opener->openItem(QStringLiteral("http://h/a.mpg"), QStringLiteral("http://h/a.mpg"), 0);
    EXPECT_EQ(state.kind, ItemKind::Media);
    EXPECT_EQ(older->fileName(), QStringLiteral("http://h/a.mpg"));
    EXPECT_TRUE(browser->isHidden());
}

TEST_F(OpenerFixture, BrowserOpenFlagSendsPicturesToTheWebView) {
    state.browserOpen = true;
    opener->openItem(QStringLiteral("http://h/p.swf"), QStringLiteral("http://h/p.swf"), 0);
    EXPECT_EQ(state.kind, ItemKind::WebPage);
    EXPECT_EQ(browser->history.last(), QStringLiteral("http://h/p.swf"));
    EXPECT_TRUE(flash->isHidden());
}

TEST_F(OpenerFixture, GifAddressIsDownloadedAndPlayedAsMedia) {
    QStringList downloads;
    opener->hooks.downloadToFile = [&](const QString& url, const QString& to) {
        downloads << url + u'>' + to;
        return true;
    };
    opener->openItem(QStringLiteral("http://h/anim.gif"), QStringLiteral("http://h/anim.gif"), 0);
    EXPECT_EQ(downloads, QStringList{QStringLiteral("http://h/anim.gif>") + dir.path() +
                                     QStringLiteral("Temp.gif")});
    EXPECT_EQ(older->fileName(), dir.path() + QStringLiteral("Temp.gif"));
    EXPECT_TRUE(browser->isHidden());

    // A failed download leaves the address as the media step loaded it, and no page.
    opener->hooks.downloadToFile = [](const QString&, const QString&) { return false; };
    opener->openItem(QStringLiteral("http://h/b.gif"), QStringLiteral("http://h/b.gif"), 0);
    EXPECT_EQ(older->fileName(), QStringLiteral("http://h/b.gif"));
    EXPECT_TRUE(browser->isHidden());
    EXPECT_NE(state.kind, ItemKind::WebPage);
}

TEST_F(OpenerFixture, ScriptPatternWritesTheScriptPage) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("Script/midi.htm"),
                              "<embed src=\"Quillon_File\"\nwidth=QN_WindowWidth "
                              "height=QN_WindowHeight>"));
    opener->setScriptTable({QStringLiteral("*.txt text.htm"), QStringLiteral("*.mid midi.htm")});
    opener->openItem(QStringLiteral("/m/Song.MID"), QStringLiteral("Song.MID"), 0);

    EXPECT_EQ(state.kind, ItemKind::ScriptPage);
    EXPECT_EQ(opener->scriptIndex(), 1);
    EXPECT_EQ(state.scriptPagePath, QStringLiteral("/m/Song.MID"));
    // Browser: player width - 19 px by player height - 26 px.
    const int w = 800 - 19, h = 600 - 26;
    EXPECT_EQ(browser->width(), w);
    EXPECT_EQ(browser->height(), h);
    EXPECT_FALSE(browser->isHidden());
    QFile page(dir.path() + QStringLiteral("tmp.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(page.readAll()),
              QStringLiteral("<embed src=\"/m/Song.MID\"\r\nwidth=%1 height=%2>\r\n")
                  .arg(w - 40)
                  .arg(h - 40));
    EXPECT_EQ(browser->history.last(), dir.path() + QStringLiteral("tmp.htm"));
    EXPECT_TRUE(older->fileName().isEmpty());
    EXPECT_FALSE(window->Check1->isEnabled());
    // The page is the program's own, with its item and nothing else beside it.
    const QUrl own = engines::ownPageUrl(dir.path() + QStringLiteral("tmp.htm"));
    ASSERT_TRUE(own.isValid());
    QUrl item = own;
    item.setPath(QStringLiteral("/m/Song.MID"));
    EXPECT_EQ(engines::ownPageFileFor(item), QStringLiteral("/m/Song.MID"));
    item.setPath(QStringLiteral("/m/Other.MID"));
    EXPECT_TRUE(engines::ownPageFileFor(item).isEmpty());
}

TEST_F(OpenerFixture, FlashMoviesGetTheNetworkOnlyWhenTheSettingSaysSo) {
    for (const qint16 value : {qint16(1), qint16(0), qint16(2), qint16(1), qint16(-1)}) {
        settings.FlashNetwork = value;
        opener->openItem(QStringLiteral("/f/a.swf"), QStringLiteral("a.swf"), 0);
        EXPECT_EQ(engines::FlashSchemeContent::networkAllowed(), value == 1) << value;
    }
    engines::FlashSchemeContent::setNetworkAllowed(false);
}

TEST_F(OpenerFixture, ShortcutIsFollowedWhenLinkOpenIsOn) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("Movie.lnk"), buildLnk("/srv/v/", "movie.avi")));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("site.desktop"),
                              "[Desktop Entry]\nType=Link\nURL=http://h/page.html\n"));
    opener->openItem(file(QStringLiteral("Movie.lnk")), QStringLiteral("Movie.lnk"), 0);
    opener->openItem(file(QStringLiteral("site.desktop")), QStringLiteral("site.desktop"), 0);
    EXPECT_EQ(outside, (QStringList{QStringLiteral("/srv/v/movie.avi"),
                                    QStringLiteral("http://h/page.html")}));
    // Nothing was loaded: the target arrives through Open from outside.
    EXPECT_TRUE(older->calls.isEmpty());
}

// Open from outside selects the target in the file list, which opens it again at once: two
// shortcuts naming each other must not recurse until the stack runs out.
TEST_F(OpenerFixture, ShortcutsNamingEachOtherEndTheChain) {
    const QString a = file(QStringLiteral("a.desktop"));
    const QString b = file(QStringLiteral("b.desktop"));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("a.desktop"),
                              "[Desktop Entry]\nType=Link\nURL=" + b.toUtf8() + "\n"));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("b.desktop"),
                              "[Desktop Entry]\nType=Link\nURL=" + a.toUtf8() + "\n"));
    int depth = 0;
    opener->hooks.openFromOutside = [&](const QString& t) {
        outside << t;
        if (++depth > 100)
            return; // the test's own brake
        opener->openItem(t, paths::fileNameOf(t), 0);
        --depth;
    };
    opener->openItem(a, QStringLiteral("a.desktop"), 0);
    EXPECT_LE(outside.size(), 16);
    EXPECT_EQ(outside.value(0), b);

    // A short chain is still followed to its end.
    ASSERT_TRUE(dir.writeFile(QStringLiteral("c.desktop"),
                              "[Desktop Entry]\nType=Link\nURL=" + b.toUtf8() + "\n"));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("b.desktop"),
                              "[Desktop Entry]\nType=Link\nURL=/v/end.mpg\n"));
    outside.clear();
    opener->openItem(file(QStringLiteral("c.desktop")), QStringLiteral("c.desktop"), 0);
    EXPECT_EQ(outside, (QStringList{b, QStringLiteral("/v/end.mpg")}));
    EXPECT_EQ(older->fileName(), QStringLiteral("/v/end.mpg"));
}

TEST_F(OpenerFixture, ShortcutWithLinkOpenOffIsAnOrdinaryFile) {
    settings.LinkOpen = 0;
    ASSERT_TRUE(dir.writeFile(QStringLiteral("Movie.lnk"), buildLnk("/srv/v/", "movie.avi")));
    opener->openItem(file(QStringLiteral("Movie.lnk")), QStringLiteral("Movie.lnk"), 0);
    EXPECT_TRUE(outside.isEmpty());
    EXPECT_EQ(older->fileName(), file(QStringLiteral("Movie.lnk")));
}

TEST_F(OpenerFixture, QuickStartLoadsTheResumedItemOnlyWhenPickedAgain) {
    settings.QuickStart = 1;
    settings.StartFile = QStringLiteral("/v/a.mpg");
    settings.StartPlayTime = 100;
    older->loadedDuration = 600;
    state.resumeState = 0;

    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0); // during start-up
    EXPECT_TRUE(older->fileName().isEmpty());
    EXPECT_EQ(state.resumeState, 1);
    EXPECT_DOUBLE_EQ(opener->quickStartTime(), 100);

    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_EQ(older->fileName(), QStringLiteral("/v/a.mpg"));
    EXPECT_DOUBLE_EQ(older->currentPosition(), 95);
    EXPECT_EQ(state.resumeState, 2);

    // From then on items just load.
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_DOUBLE_EQ(older->currentPosition(), 0);
}

TEST_F(OpenerFixture, QuickStartDoesNotPositionAnotherItem) {
    settings.QuickStart = 1;
    settings.StartFile = QStringLiteral("/v/a.mpg");
    settings.StartPlayTime = 100;
    older->loadedDuration = 600;
    state.resumeState = 1;
    opener->openItem(QStringLiteral("/v/b.mpg"), QStringLiteral("b.mpg"), 0);
    EXPECT_EQ(older->fileName(), QStringLiteral("/v/b.mpg"));
    EXPECT_DOUBLE_EQ(older->currentPosition(), 0);
    EXPECT_EQ(state.resumeState, 2);
}

TEST_F(OpenerFixture, ListsAndArchivesGoToTheArchiveViewOnlyFromThePlayList) {
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    clearCalls();
    opener->openItem(QStringLiteral("/l/Best.M3U"), QStringLiteral("Best.M3U"), 0);
    EXPECT_EQ(archives, QStringList{QStringLiteral("m3u:/l/Best.M3U")});
    EXPECT_TRUE(older->calls.isEmpty()); // the previous item stays

    // Chosen from the archive list it is a file like any other.
    int hidden = 0;
    opener->hooks.onHideArchiveFrame = [&] { ++hidden; };
    opener->openItem(QStringLiteral("/w/QuillonTemp/inner.m3u"), QStringLiteral("inner.m3u"), 1);
    EXPECT_EQ(archives.size(), 1);
    EXPECT_EQ(older->fileName(), QStringLiteral("/w/QuillonTemp/inner.m3u"));
    EXPECT_EQ(hidden, 0); // playing an entry keeps the archive view open
    opener->openItem(QStringLiteral("/v/b.mpg"), QStringLiteral("b.mpg"), 0);
    EXPECT_EQ(hidden, 1);
}

TEST_F(OpenerFixture, ArchiveWithoutItsLibraryIsAnOrdinaryFile) {
    libraryPresent = false;
    opener->openItem(QStringLiteral("/a/x.zip"), QStringLiteral("x.zip"), 0);
    EXPECT_TRUE(archives.isEmpty());
    EXPECT_EQ(older->fileName(), QStringLiteral("/a/x.zip"));
    libraryPresent = true;
    opener->openItem(QStringLiteral("/a/x.zip"), QStringLiteral("x.zip"), 0);
    EXPECT_EQ(archives, QStringList{QStringLiteral("zip:/a/x.zip")});
}

TEST_F(OpenerFixture, TagWarningOnHtmlReplyNoneOnXml) {
    mode = ListMode::Web;
    opener->hooks.fetchHead = [](const QString& url) -> std::optional<QByteArray> {
        if (url.endsWith(QLatin1String("page.jpg")))
            return QByteArray("<html><head><title>x</title>");
        return QByteArray("<?xml version=\"1.0\"?><svg>");
    };
    opener->openItem(QStringLiteral("http://h/a.mpg"), QStringLiteral("http://h/a.mpg"), 0);
    fakes.dialogs.shown.clear();

    fakes.dialogs.answers.push_back(MsgAnswer::No);
    opener->openItem(QStringLiteral("http://h/page.jpg"), QStringLiteral("http://h/page.jpg"), 0);
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(fakes.dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(fakes.dialogs.shown[0].text.contains(
        QStringLiteral("メディアファイル「http://h/page.jpg」")));
    EXPECT_EQ(older->fileName(), QStringLiteral("http://h/a.mpg")); // previous item stays

    opener->openItem(QStringLiteral("http://h/b.mpg"), QStringLiteral("http://h/b.mpg"), 0);
    EXPECT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(older->fileName(), QStringLiteral("http://h/b.mpg"));

    // Yes opens it all the same; outside web mode nothing is fetched.
    fakes.dialogs.answers.push_back(MsgAnswer::Yes);
    opener->openItem(QStringLiteral("http://h/page.jpg"), QStringLiteral("http://h/page.jpg"), 0);
    EXPECT_EQ(fakes.dialogs.shown.size(), 2u);
    mode = ListMode::File;
    opener->openItem(QStringLiteral("http://h/page.jpg"), QStringLiteral("http://h/page.jpg"), 0);
    EXPECT_EQ(fakes.dialogs.shown.size(), 2u);
}

TEST_F(OpenerFixture, OnceMoreAppliesTheRepeatSection) {
    settings.OnceMore = 1;
    settings.PlayStartTime = 12;
    settings.EndSel = 1;
    settings.PlayEndTime = 30;
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_DOUBLE_EQ(older->selectionStart(), 12);
    EXPECT_DOUBLE_EQ(older->selectionEnd(), 30);
    EXPECT_DOUBLE_EQ(older->currentPosition(), 12);

    settings.EndSel = 0;
    older->selEnd = 0;
    opener->openItem(QStringLiteral("/v/b.mpg"), QStringLiteral("b.mpg"), 0);
    EXPECT_DOUBLE_EQ(older->selectionEnd(), 0);
}

TEST_F(OpenerFixture, AutoStartAndFirstOpen) {
    settings.AutoStart = 0;
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_EQ(older->playState(), OlderMediaEngine::Stopped);
    EXPECT_FALSE(older->calls.contains(QStringLiteral("play()")));

    // Without position restore the first item after start-up stays stopped.
    settings.AutoStart = 1;
    settings.PlayTimeBack = 0;
    state.firstOpen = true;
    opener->openItem(QStringLiteral("/v/b.mpg"), QStringLiteral("b.mpg"), 0);
    EXPECT_EQ(older->playState(), OlderMediaEngine::Stopped);
    EXPECT_FALSE(state.firstOpen);
    opener->openItem(QStringLiteral("/v/c.mpg"), QStringLiteral("c.mpg"), 0);
    EXPECT_EQ(older->playState(), OlderMediaEngine::Playing);
}

TEST_F(OpenerFixture, TitleAndCurrentNameAndFolder) {
    opener->hooks.listFolder = [] { return QStringLiteral("/v"); };
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillon - a.mpg"));
    EXPECT_EQ(state.currentFolder, QStringLiteral("/v"));
    selected = QStringLiteral("listed.mpg");
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillon - listed.mpg"));
    opener->openItem(QString(), QString(), 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillon"));

    // A virtual folder holds paths from anywhere: the folder comes from the path.
    mode = ListMode::VirtualFolder;
    opener->openItem(QStringLiteral("/x/y/b.avi"), QStringLiteral("b.avi"), 0);
    EXPECT_EQ(state.currentFolder, QStringLiteral("/x/y"));
    EXPECT_EQ(state.currentName, QStringLiteral("b.avi"));
}

TEST_F(OpenerFixture, MusicScriptIsConvertedFirst) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("Script/bme2wav"), "#!/bin/sh\n"));
    opener->openItem(QStringLiteral("/m/Song.bms"), QStringLiteral("Song.bms"), 0);
    ASSERT_EQ(fakes.processes.calls.size(), 1u);
    const QString out = settings.ArcTempDir + QStringLiteral("/QuillonTemp/song.wav");
    EXPECT_EQ(fakes.processes.calls[0].program, dir.path() + QStringLiteral("Script/bme2wav"));
    EXPECT_EQ(fakes.processes.calls[0].arguments,
              QStringList{QStringLiteral("-v 100 -o \"%1\" -i \"/m/Song.bms\"").arg(out)});
    EXPECT_TRUE(fakes.processes.calls[0].waited);
    EXPECT_EQ(older->fileName(), out);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillon - song.wav"));
    EXPECT_GE(fakes.clock.now, 200);
}

TEST_F(OpenerFixture, MusicScriptWithoutConverterIsLeftAsItIs) {
    opener->openItem(QStringLiteral("/m/Song.bms"), QStringLiteral("Song.bms"), 0);
    EXPECT_TRUE(fakes.processes.calls.empty());
    EXPECT_EQ(older->fileName(), QStringLiteral("/m/Song.bms"));
}

TEST_F(OpenerFixture, HooksRunAroundTheOpen) {
    QStringList log;
    opener->hooks.closeDownloader = [&] { log << QStringLiteral("downloader"); };
    opener->hooks.closeFrameController = [&] { log << QStringLiteral("frame"); };
    opener->hooks.syncPathListSelection = [&] { log << QStringLiteral("sync"); };
    opener->hooks.resetStatusDisplay = [&](bool off) {
        log << (off ? QStringLiteral("status off") : QStringLiteral("status on"));
    };
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_EQ(log, (QStringList{QStringLiteral("downloader"), QStringLiteral("frame"),
                                QStringLiteral("sync"), QStringLiteral("status on")}));
    log.clear();
    opener->openItem(QStringLiteral("/w/a.html"), QStringLiteral("a.html"), 1);
    EXPECT_EQ(log, (QStringList{QStringLiteral("downloader"), QStringLiteral("frame"),
                                QStringLiteral("status off")}));
}

TEST_F(OpenerFixture, SeekBarIsResetForEveryItem) {
    window->Slider2->setMaximum(900);
    window->Slider2->setValue(450);
    window->Slider2->show();
    window->Timer3->start();
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_EQ(window->Slider2->value(), 0);
    EXPECT_EQ(window->Slider2->maximum(), 300);
    EXPECT_TRUE(window->Slider2->isHidden());
    EXPECT_FALSE(window->Timer3->isActive());
}

namespace {

struct BoxCase {
    const char* path;
    ListMode mode;
    int resumeState;
    bool enabled;
};

class HideControlsBox : public OpenerFixture, public ::testing::WithParamInterface<BoxCase> {};

} // namespace

TEST_P(HideControlsBox, AvailableWhereThereIsABarToHide) {
    settings.QuickStart = 1;
    state.resumeState = GetParam().resumeState;
    mode = GetParam().mode;
    const QString path = QString::fromLatin1(GetParam().path);
    opener->openItem(path, path, 0);
    EXPECT_EQ(window->Check1->isEnabled(), GetParam().enabled) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Items, HideControlsBox,
    ::testing::Values(BoxCase{"/v/a.mpg", ListMode::File, 2, true},
                      BoxCase{"/v/a.mpg", ListMode::File, 0, false}, // nothing loaded yet
                      BoxCase{"/v/a.wmv", ListMode::File, 0, true},  // newer engine
                      BoxCase{"http://h/a.mpg", ListMode::Web, 2, false},
                      BoxCase{"http://h/a.wmv", ListMode::Web, 2, true},
                      BoxCase{"/f/a.swf", ListMode::Web, 2, true},
                      BoxCase{"/w/a.html", ListMode::File, 2, false}));

TEST_F(OpenerFixture, MouseLockAndHiddenControlsHooks) {
    int refocused = 0, timeTitles = 0;
    opener->hooks.refocusMouseLock = [&] { ++refocused; };
    opener->hooks.showTimeInTitle = [&] { ++timeTitles; };
    opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
    EXPECT_EQ(refocused, 0);
    EXPECT_EQ(timeTitles, 0);

    QPalette pal = window->Label6->palette();
    pal.setColor(QPalette::Window, Qt::white);
    window->Label6->setPalette(pal);
    window->Check1->setChecked(true);
    opener->openItem(QStringLiteral("/v/b.mpg"), QStringLiteral("b.mpg"), 0);
    EXPECT_EQ(refocused, 1);
    EXPECT_EQ(timeTitles, 1);
}

TEST_F(OpenerFixture, PluginLookupForEveryItemPicturesOnlyForOtherLocalFormats) {
    QStringList looked, shown;
    opener->hooks.pluginLookup = [&](const QString& p) {
        looked << p;
        return !p.endsWith(QLatin1String(".xyz"));
    };
    opener->hooks.showPluginPicture = [&](const QString& p) { shown << p; };
    opener->setScriptTable({QStringLiteral("*.mag mag.htm")});
    opener->openItem(QStringLiteral("/p/a.pic"), QStringLiteral("a.pic"), 0);
    EXPECT_EQ(state.kind, ItemKind::PluginPicture);
    opener->openItem(QStringLiteral("http://h/b.pic"), QStringLiteral("b.pic"), 0); // a URL
    opener->openItem(QStringLiteral("/p/c.bmp"), QStringLiteral("c.bmp"), 0);       // standard
    opener->openItem(QStringLiteral("/p/d.mag"), QStringLiteral("d.mag"), 0);       // a script
    opener->openItem(QStringLiteral("/p/e.xyz"), QStringLiteral("e.xyz"), 0);       // declined
    EXPECT_EQ(looked, (QStringList{QStringLiteral("/p/a.pic"), QStringLiteral("http://h/b.pic"),
                                   QStringLiteral("/p/c.bmp"), QStringLiteral("/p/d.mag"),
                                   QStringLiteral("/p/e.xyz")}));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("/p/a.pic")}));
    EXPECT_EQ(state.kind, ItemKind::Media); // declined: it stays with the media engine
}

TEST_F(OpenerFixture, PictureAPlugInTakesIsNotGivenToAMediaEngine) {
    // The plug-in decodes the picture; a media engine given the same file would decode it
    // again beside it. A ".wmv" a plug-in takes is a picture too.
    opener->hooks.pluginLookup = [](const QString& p) {
        return !p.endsWith(QLatin1String(".mpg"));
    };
    QStringList shown;
    opener->hooks.showPluginPicture = [&](const QString& p) { shown << p; };
    for (const char* name : {"big.png", "photo.webp", "scan.TIFF", "odd.wmv"}) {
        SCOPED_TRACE(name);
        opener->openItem(QStringLiteral("/v/a.mpg"), QStringLiteral("a.mpg"), 0);
        ASSERT_EQ(older->fileName(), QStringLiteral("/v/a.mpg"));
        older->calls.clear();
        newer->calls.clear();
        const QString path = QStringLiteral("/p/") + QLatin1String(name);
        opener->openItem(path, QLatin1String(name), 0);
        EXPECT_EQ(state.kind, ItemKind::PluginPicture);
        EXPECT_EQ(shown.value(shown.size() - 1), path);
        for (const QString& call : older->calls + newer->calls)
            EXPECT_FALSE(call.contains(path)) << call.toStdString();
        EXPECT_TRUE(older->fileName().isEmpty());
        EXPECT_FALSE(state.engineInUse);
    }
}

TEST_F(OpenerFixture, MissingScriptFileStillReplacesThePage) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("tmp.htm"), "previous item's page"));
    opener->setScriptTable({QStringLiteral("*.mid gone.htm")});
    opener->openItem(QStringLiteral("/m/a.mid"), QStringLiteral("a.mid"), 0);
    EXPECT_EQ(state.kind, ItemKind::ScriptPage);
    QFile page(dir.path() + QStringLiteral("tmp.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().isEmpty());
}

TEST_F(OpenerFixture, AnOpenDuringTheConverterWaitWins) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("Script/bme2wav"), "#!/bin/sh\n"));
    fakes.processes.onRun = [this](const QString&, const QStringList&) {
        opener->openItem(QStringLiteral("/v/picked.mpg"), QStringLiteral("picked.mpg"), 0);
        return 0;
    };
    opener->openItem(QStringLiteral("/m/Song.bms"), QStringLiteral("Song.bms"), 0);
    EXPECT_EQ(older->fileName(), QStringLiteral("/v/picked.mpg"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillon - picked.mpg"));
    EXPECT_EQ(state.currentName, QStringLiteral("picked.mpg"));
}

TEST(OpenerWithoutEngines, EveryKindOpensWithoutThem) {
    TempAppDir dir(false);
    const AppPaths paths = AppPaths::forAppDir(dir.path());
    Settings settings;
    settings.ArcTempDir = dir.path();
    ItemState state;
    FakeServices fakes;
    PlayerWindow window;
    window.hostEngines(nullptr, nullptr, nullptr, nullptr);
    PictureView pictures(window, state);
    ItemOpener opener(window, pictures, state, settings, paths, fakes.services());
    ASSERT_TRUE(dir.writeFile(QStringLiteral("Script/s.htm"), "Quillon_File"));
    opener.setScriptTable({QStringLiteral("*.mid s.htm")});
    const std::pair<const char*, ItemKind> items[] = {
        {"/v/a.mpg", ItemKind::Media},      {"/v/a.wmv", ItemKind::Media},
        {"/f/a.swf", ItemKind::Flash},      {"/w/a.html", ItemKind::WebPage},
        {"/m/a.mid", ItemKind::ScriptPage}, {"/p/missing.jpg", ItemKind::Picture}};
    for (const auto& [path, kind] : items) {
        opener.openItem(QString::fromLatin1(path), QString::fromLatin1(path), 0);
        EXPECT_EQ(state.kind, kind) << path;
    }
}
