#include "main/core/open_from_outside.h"

#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

struct ClassifyCase {
    const char* input;
    OutsideKind kind;
    const char* text;
    const char* folder;
    bool namesFile;
};

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, NormalisesAndClassifies) {
    const ClassifyCase& c = GetParam();
    const OutsideRequest r = classifyOutsideText(normaliseOutsideText(QString::fromUtf8(c.input)));
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.text, QString::fromUtf8(c.text));
    if (c.kind == OutsideKind::Local) {
        EXPECT_EQ(r.folder, QString::fromUtf8(c.folder));
        EXPECT_EQ(r.namesFile, c.namesFile);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyTest,
    ::testing::Values(
        // A quoted path with blanks loses its quotes and names a file in its folder.
        ClassifyCase{"\"/a b/c.avi\"", OutsideKind::Local, "/a b/c.avi", "/a b", true},
        ClassifyCase{"/a b/c.avi", OutsideKind::Local, "/a b/c.avi", "/a b", true},
        // A folder whose name holds a dot is taken for a file: its parent is listed.
        ClassifyCase{"/home/u/my.dir", OutsideKind::Local, "/home/u/my.dir", "/home/u", true},
        ClassifyCase{"/home/u/music", OutsideKind::Local, "/home/u/music", "/home/u/music", false},
        // A file in the root keeps "/" as its folder; a name without any "/" gets one.
        ClassifyCase{"/x.mpg", OutsideKind::Local, "/x.mpg", "/", true},
        ClassifyCase{"music", OutsideKind::Local, "music", "music/", false},
        ClassifyCase{"x.avi", OutsideKind::Local, "x.avi", "", true},
        // The dot test looks at the last component only.
        ClassifyCase{"/a.b/c", OutsideKind::Local, "/a.b/c", "/a.b/c", false},
        // "www." gets its scheme, and one already there is not doubled.
        ClassifyCase{"www.example.com/x.html", OutsideKind::WebUrl, "http://www.example.com/x.html",
                     "", false},
        ClassifyCase{"http://www.example.com/", OutsideKind::WebUrl, "http://www.example.com/", "",
                     false},
        ClassifyCase{"https://www.example.com/", OutsideKind::WebUrl, "https://www.example.com/",
                     "", false},
        ClassifyCase{"http://h/p.html/ all", OutsideKind::WebAll, "http://h/p.html", "", false},
        ClassifyCase{"www.h.jp/ all", OutsideKind::WebAll, "http://www.h.jp", "", false},
        // A local path whose folder is named like a web host stays that path.
        ClassifyCase{"/srv/www.example.com/a.avi", OutsideKind::Local,
                     "/srv/www.example.com/a.avi", "/srv/www.example.com", true},
        ClassifyCase{"\"/srv/www.x/a b.avi\"", OutsideKind::Local, "/srv/www.x/a b.avi",
                     "/srv/www.x", true},
        ClassifyCase{"", OutsideKind::Empty, "", "", false}));

TEST(AddressFromLine, CutsToTheAddress) {
    const struct {
        const char* line;
        const char* address;
    } cases[] = {
        {"see ttp://a.jp/b.jpg !", "http://a.jp/b.jpg"},
        // Only characters after the last address character are cut: a trailing word stays.
        {"ttp://a.jp/b.jpg here", "http://a.jp/b.jpg here"},
        {"<a href=\"http://a.jp/x.mpg\">", "http://a.jp/x.mpg"},
        {"http://a.jp/~u/?q=1-2。", "http://a.jp/~u/?q=1-2"},
        // A trailing dot is not part of the address, the range A..z takes "_".
        {"https://a.jp/x_y.", "https://a.jp/x_y"},
        {"no address here", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addressFromLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.address))
            << c.line;
}

TEST(Classify, SeveralLinesGiveTheirAddresses) {
    const OutsideRequest r = classifyOutsideText(normaliseOutsideText(
        QStringLiteral("pics:\r\nttp://a.jp/1.jpg\r\nnothing\nwww.b.jp/2.jpg")));
    EXPECT_EQ(r.kind, OutsideKind::WebLines);
    EXPECT_EQ(r.addresses, (QStringList{QStringLiteral("http://a.jp/1.jpg"),
                                        QStringLiteral("http://www.b.jp/2.jpg")}));
}

// Records the hooks in the order they run.
struct Recorder {
    QStringList calls;
    bool linkView = false;
    bool folderExists = true;
    bool firstEntryEmpty = false;
    bool rangeExpanded = false;
    OpenTargets targets() {
        OpenTargets t;
        auto rec = [this](const QString& s) { calls << s; };
        t.closeDownloader = [rec] { rec("closeDownloader"); };
        t.clearLinkViewFlag = [rec] { rec("clearLinkViewFlag"); };
        t.bringPlayerToFront = [rec] { rec("front"); };
        t.inLinkView = [this] { return linkView; };
        t.returnToPlainWebMode = [rec] { rec("plainWeb"); };
        t.switchToFileMode = [rec] { rec("fileMode"); };
        t.switchToWebMode = [rec] { rec("webMode"); };
        t.goToFolder = [rec, this](const QString& f) {
            rec("goToFolder " + f);
            return folderExists;
        };
        t.selectFullPath = [rec](const QString& p) {
            rec("select " + p);
            return true;
        };
        t.addToPlayList = [rec](const QString& s) {
            rec("add " + s);
            return 7;
        };
        t.selectPlayListEntry = [rec](int row) { rec(QStringLiteral("select row %1").arg(row)); };
        t.playListFirstEntryEmpty = [this] { return firstEntryEmpty; };
        t.refreshPlayList = [rec] { rec("refresh"); };
        t.alignPathList = [rec] { rec("align"); };
        t.openLinkView = [rec](const QString& p) { rec("linkView " + p); };
        t.harvestLinks = [rec](const QString& p, const QString& pat) {
            rec("harvest " + p + " " + pat);
        };
        t.expandRange = [rec, this](const QString& s) {
            rec("expand " + s);
            return rangeExpanded;
        };
        t.setMailboxSilently = [rec](const QString& s) { rec("mailbox " + s); };
        t.measurePlayListExtent = [rec] { rec("extent"); };
        return t;
    }
};

const QStringList kCommon{"closeDownloader", "clearLinkViewFlag", "front", "fileMode"};

TEST(OpenFromOutside, EmptyTextOnlySwitchesToFileMode) {
    Recorder r;
    openFromOutside(QString(), r.targets());
    EXPECT_EQ(r.calls, kCommon);
}

TEST(OpenFromOutside, LinkViewReturnsToPlainWebModeFirst) {
    Recorder r;
    r.linkView = true;
    openFromOutside(QString(), r.targets());
    EXPECT_EQ(r.calls, (QStringList{"closeDownloader", "clearLinkViewFlag", "front", "plainWeb",
                                    "fileMode"}));
}

TEST(OpenFromOutside, LocalFileListsItsFolderThenSelectsIt) {
    Recorder r;
    openFromOutside(QStringLiteral("\"/a b/c.avi\""), r.targets());
    EXPECT_EQ(r.calls, (kCommon + QStringList{"goToFolder /a b", "select /a b/c.avi"}));
}

TEST(OpenFromOutside, MissingFolderSelectsNothing) {
    Recorder r;
    r.folderExists = false;
    openFromOutside(QStringLiteral("/gone/c.avi"), r.targets());
    EXPECT_EQ(r.calls, (kCommon + QStringList{"goToFolder /gone"}));
}

TEST(OpenFromOutside, AFileNotInTheListListsTheFolderAgainAndSelectsOnce) {
    Recorder r;
    OpenTargets t = r.targets();
    int selects = 0;
    t.selectFullPath = [&](const QString& p) {
        r.calls << "select " + p;
        return ++selects > 1; // listed only after the new listing
    };
    t.relistFolder = [&] { r.calls << "relist"; };
    openFromOutside(QStringLiteral("/m/new.avi"), t);
    EXPECT_EQ(r.calls, (kCommon + QStringList{"goToFolder /m", "select /m/new.avi", "relist",
                                              "select /m/new.avi"}));
}

TEST(OpenFromOutside, AnExistingFolderWithADotIsListedAsAFolder) {
    Recorder r;
    OpenTargets t = r.targets();
    t.isFolder = [](const QString& p) { return p == QStringLiteral("/media/Season.1"); };
    openFromOutside(QStringLiteral("/media/Season.1"), t);
    EXPECT_EQ(r.calls, (kCommon + QStringList{"goToFolder /media/Season.1"}));
    r.calls.clear();
    openFromOutside(QStringLiteral("/media/clip.avi"), t);
    EXPECT_EQ(r.calls, (kCommon + QStringList{"goToFolder /media", "select /media/clip.avi"}));
}

TEST(OpenFromOutside, FolderIsListedWithoutSelection) {
    Recorder r;
    openFromOutside(QStringLiteral("/media/clips"), r.targets());
    EXPECT_EQ(r.calls, (kCommon + QStringList{"goToFolder /media/clips"}));
}

TEST(OpenFromOutside, AllLinksOfAPage) {
    Recorder r;
    openFromOutside(QStringLiteral("http://h/p.html/ all"), r.targets());
    EXPECT_EQ(r.calls, (kCommon + QStringList{"webMode", "add http://h/p.html", "select row 7",
                                              "linkView http://h/p.html",
                                              "harvest http://h/p.html *", "extent"}));
}

TEST(OpenFromOutside, SeveralLinesAppendTheirAddressesThroughTheMailbox) {
    Recorder r;
    const QString text = QStringLiteral("a ttp://x.jp/1.jpg\r\nb http://x.jp/2.jpg)");
    openFromOutside(text, r.targets());
    EXPECT_EQ(r.calls,
              (kCommon + QStringList{"webMode", "mailbox " + text, "add http://x.jp/1.jpg",
                                     "add http://x.jp/2.jpg", "align", "mailbox ", "extent"}));
}

TEST(OpenFromOutside, OneAddressIsSelectedUnlessARangeOrAnEmptyListSaysOtherwise) {
    const QStringList head = kCommon + QStringList{"webMode", "add http://www.a.jp/", "refresh",
                                                   "expand http://www.a.jp/"};
    {
        Recorder r;
        openFromOutside(QStringLiteral("www.a.jp/"), r.targets());
        EXPECT_EQ(r.calls, (head + QStringList{"select row 7", "extent"}));
    }
    {
        Recorder r;
        r.rangeExpanded = true;
        openFromOutside(QStringLiteral("www.a.jp/"), r.targets());
        EXPECT_EQ(r.calls, (head + QStringList{"extent"}));
    }
    {
        Recorder r;
        r.firstEntryEmpty = true;
        openFromOutside(QStringLiteral("www.a.jp/"), r.targets());
        EXPECT_EQ(r.calls, (head + QStringList{"extent"}));
    }
}

TEST(OpenFromOutside, MissingHooksAreSkipped) {
    OpenTargets none;
    openFromOutside(QStringLiteral("http://a.jp/ all"), none);
    openFromOutside(QStringLiteral("/a/b.avi"), none);
    SUCCEED();
}

} // namespace
