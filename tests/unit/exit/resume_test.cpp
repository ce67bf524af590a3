#include "main/core/resume.h"

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

namespace {

ResumeItemFacts media() {
    ResumeItemFacts f;
    f.kind = ItemKind::Media;
    f.currentFolder = QStringLiteral("/films");
    f.currentName = QStringLiteral("a.avi");
    return f;
}

} // namespace

TEST(ResumeStartFile, FirstApplicableRule) {
    struct Case {
        const char* what;
        ResumeItemFacts facts;
        QString expected;
    };
    std::vector<Case> cases;
    {
        ResumeItemFacts f = media();
        f.webMode = true;
        f.currentFolder = QStringLiteral("/web/");
        f.currentName = QStringLiteral("https://host/page.html");
        f.archiveFrameShown = true; // web mode wins over everything else
        f.archivePath = QStringLiteral("/m/x.zip");
        f.olderFileName = QStringLiteral("/v/a.avi");
        cases.push_back({"web mode: the address itself", f, QStringLiteral("https://host/page.html")});
        f.currentFolder = QStringLiteral("/web");
        f.currentName = QStringLiteral("http://h/a[1-2].jpg");
        cases.push_back({"web mode, folder without slash", f, QStringLiteral("http://h/a[1-2].jpg")});
        f.currentName.clear();
        cases.push_back({"web mode, nothing opened", f, QStringLiteral("/web/")});
    }
    {
        ResumeItemFacts f = media();
        f.archiveFrameShown = true;
        f.archivePath = QStringLiteral("/m/x.zip");
        f.archiveEntry = QStringLiteral("a\\b.mpg");
        f.olderFileName = QStringLiteral("/tmp/QuillonTemp/b.mpg");
        cases.push_back({"archive frame over the engine", f, QStringLiteral("/m/x.zip/a\\b.mpg")});
    }
    {
        ResumeItemFacts f = media();
        f.olderFileName = QStringLiteral("/v/a.avi");
        f.newerUrl = QStringLiteral("/v/b.wmv");
        f.playListSelectedText = QStringLiteral("c.avi");
        f.playListSelectedPath = QStringLiteral("/v/c.avi");
        cases.push_back({"older engine first", f, QStringLiteral("/v/a.avi")});
        f.olderFileName.clear();
        cases.push_back({"then the newer engine", f, QStringLiteral("/v/b.wmv")});
        f.newerUrl.clear();
        cases.push_back({"then the selected path", f, QStringLiteral("/v/c.avi")});
        f.playListSelectedText.clear();
        cases.push_back({"then folder and name", f, QStringLiteral("/films/a.avi")});
        f.currentFolder = QStringLiteral("/");
        cases.push_back({"root folder keeps one slash", f, QStringLiteral("/a.avi")});
    }
    {
        ResumeItemFacts f;
        f.picturePath = QStringLiteral("/p/a.jpg");
        f.flashMovie = QStringLiteral("/f/m.swf");
        f.scriptPagePath = QStringLiteral("/s/song.bms");
        f.browserLocation = QStringLiteral("file:///home/u/a%20b.htm");
        f.olderFileName = QStringLiteral("/v/stale.avi");
        f.kind = ItemKind::Picture;
        cases.push_back({"picture", f, QStringLiteral("/p/a.jpg")});
        f.kind = ItemKind::PluginPicture;
        cases.push_back({"plug-in picture", f, QStringLiteral("/p/a.jpg")});
        f.kind = ItemKind::Flash;
        cases.push_back({"flash", f, QStringLiteral("/f/m.swf")});
        f.kind = ItemKind::ScriptPage;
        cases.push_back({"script page", f, QStringLiteral("/s/song.bms")});
        f.kind = ItemKind::WebPage;
        cases.push_back({"local page as a path", f, QStringLiteral("/home/u/a b.htm")});
        f.browserLocation = QStringLiteral("http://example.com/a/b.html");
        cases.push_back({"address kept whole", f, QStringLiteral("http://example.com/a/b.html")});
        f.browserLocation = QStringLiteral("about:blank");
        cases.push_back({"the browser's blank page", f, QString()});
        f.kind = ItemKind::None;
        cases.push_back({"nothing shown, browser blank", f, QString()});
        f.browserLocation.clear();
        cases.push_back({"nothing shown", f, QString()});
    }
    for (const Case& c : cases)
        EXPECT_EQ(resumeStartFile(c.facts), c.expected) << c.what;
}

TEST(ResumePlayTime, ByKindAndEngine) {
    struct Case {
        const char* what;
        ResumePositionFacts facts;
        double stored;
        std::optional<QString> expected;
    };
    auto older = [](double pos) {
        ResumePositionFacts f;
        f.kind = ItemKind::Media;
        f.olderHasFile = true;
        f.olderPosition = pos;
        f.newerPosition = 999; // not consulted while the older engine has the file
        return f;
    };
    ResumePositionFacts newer;
    newer.kind = ItemKind::Media;
    newer.newerPlaylistCount = 1;
    newer.newerPosition = 61.9;
    newer.olderPosition = 999;
    ResumePositionFacts quick;
    quick.kind = ItemKind::Media;
    quick.quickStartTime = 130.7;
    quick.olderPosition = 999;
    ResumePositionFacts flash;
    flash.kind = ItemKind::Flash;
    ResumePositionFacts flash57 = flash;
    flash57.flashFrame = 57;
    ResumePositionFacts picture = older(50);
    picture.kind = ItemKind::Picture;
    ResumePositionFacts web = older(50);
    web.kind = ItemKind::WebPage;

    const std::vector<Case> cases = {
        {"resumed at 95 and not played on", older(90), 95, std::nullopt},
        {"resumed, landed on the frame after", older(90.04), 95, std::nullopt},
        {"resumed, landed on the frame before", older(89.96), 95, std::nullopt},
        {"resumed and played on a second", older(91.0), 95, QStringLiteral("91")},
        {"played on to 130.7", older(130.7), 95, QStringLiteral("130")},
        {"a fraction below one second", older(0.6), 0, QStringLiteral("0")},
        {"at the start", older(0), 95, QStringLiteral("0")},
        {"newer engine", newer, 0, QStringLiteral("61")},
        {"quick start never picked", quick, 130.7, QStringLiteral("130")},
        {"flash frame 0", flash, 0, QStringLiteral("0")},
        {"flash frame 57", flash57, 0, QStringLiteral("57")},
        {"flash frame 57 with 62 stored", flash57, 62, QStringLiteral("57")},
        {"picture", picture, 55, QStringLiteral("0")},
        {"web page", web, 55, QStringLiteral("0")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resumePlayTime(c.facts, c.stored), c.expected) << c.what;
}

TEST(ArchiveStartFile, SplitsWhereStartUpExpects) {
    struct Case {
        QString text, file, entry;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("/m/x.zip/a/b.mpg"), QStringLiteral("/m/x.zip"), QStringLiteral("a/b.mpg")},
        {QStringLiteral("/m/X.LZH/b.avi"), QStringLiteral("/m/X.LZH"), QStringLiteral("b.avi")},
        {QStringLiteral("/m/x.tar/in.zip/c"), QStringLiteral("/m/x.tar/in.zip"),
         QStringLiteral("c")},
        {QStringLiteral("/m/a.zipper/b.zip/c"), QStringLiteral("/m/a.zipper/b.zip"),
         QStringLiteral("c")},
        {QStringLiteral("/m/x.zip"), QStringLiteral("/m/x.zip"), QString()},
        // A play list with no entry chosen, and with one.
        {QStringLiteral("/m/list.m3u/"), QStringLiteral("/m/list.m3u"), QString()},
        {QStringLiteral("/m/List.M3U/c.avi"), QStringLiteral("/m/List.M3U"), QStringLiteral("c.avi")},
        {QStringLiteral("/v/a.avi"), QStringLiteral("/v/a.avi"), QString()},
    };
    for (const Case& c : cases) {
        const ArchiveStartFile s = splitArchiveStartFile(c.text);
        EXPECT_EQ(s.file, c.file) << c.text.toStdString();
        EXPECT_EQ(s.entry, c.entry) << c.text.toStdString();
    }
}

TEST(ArchiveStartFile, WhatExitStoresStartUpSplitsBack) {
    ResumeItemFacts f = media();
    f.archiveFrameShown = true;
    f.archivePath = QStringLiteral("/home/u/My Files/pack.rar");
    f.archiveEntry = QStringLiteral("disc 1\\track、01.mp3");
    const ArchiveStartFile s = splitArchiveStartFile(resumeStartFile(f));
    EXPECT_EQ(s.file, f.archivePath);
    EXPECT_EQ(s.entry, f.archiveEntry);
}
