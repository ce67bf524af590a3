#include "main/archive/archive_listing.h"

#include "archive-helpers/archive_command.h"
#include "common/args.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

#include <QSet>

namespace quillon::archive {
namespace {

const QStringList kListing = {QStringLiteral("a.jpg"), QStringLiteral("sub\\"),
                              QStringLiteral("sub\\b.jpg")};

TEST(ArchiveType, TableByLowerCasedPath) {
    struct Case {
        const char* path;
        const char* kind; // nullptr: not an archive view item
        const char* library;
        const char* helper;
    };
    const Case cases[] = {
        {"/d/pics.zip", "zip", "UNZIP32.DLL", "prg/zip/zip"},
        {"/d/PICS.ZIP", "zip", "UNZIP32.DLL", "prg/zip/zip"},
        {"/d/a.lzh", "lzh", "UNLHA32.DLL", "prg/lzh/lzh"},
        {"/d/a.rar", "rar", "UNRAR.DLL", "prg/rar/rar"},
        {"/d/a.cab", "cab", "CAB32.DLL", "prg/cab/cab"},
        {"/d/a.gca", "gca", "UNGCA32.DLL", "prg/gca/gca"},
        {"/d/a.Tar", "tar", "TAR32.DLL", "prg/tar/tar"},
        {"/m/list.m3u", "m3u", "", ""},
        {"http://host/a.zip", nullptr, nullptr, nullptr},
        {"/d/a.zip.mp3", nullptr, nullptr, nullptr},
        {"/d/zip", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<ArchiveType> t = archiveTypeOf(QString::fromLatin1(c.path));
        if (!c.kind) {
            EXPECT_FALSE(t.has_value());
            continue;
        }
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->kind, QLatin1String(c.kind));
        EXPECT_EQ(t->library, QLatin1String(c.library));
        EXPECT_EQ(t->listingHelper, QLatin1String(c.helper));
        EXPECT_EQ(isPlayList(*t), t->kind == QLatin1String("m3u"));
    }
}

TEST(ExtractionHelper, RarPrefersUnrarWhenBothLibrariesAreThere) {
    struct Case {
        QSet<QString> present;
        const char* kind;
        const char* helper;
    };
    const Case cases[] = {
        {{"UNRAR.DLL", "UNRAR32.DLL"}, "rar", "prg/unrar/unrar"},
        {{"UNRAR32.DLL"}, "rar", "prg/unrar/unrar"},
        {{"UNRAR.DLL"}, "rar", "prg/rar/rar"},
        {{}, "rar", ""},
        {{}, "zip", "prg/zip/zip"}, // only RAR looks at the libraries again
        {{}, "cab", "prg/cab/cab"},
        {{}, "m3u", ""},
    };
    for (const Case& c : cases) {
        const QString got = extractionHelper(
            QString::fromLatin1(c.kind), [&](const QString& l) { return c.present.contains(l); });
        EXPECT_EQ(got, QLatin1String(c.helper)) << c.kind << " with " << c.present.size();
    }
}

// The text the main program hands over must come apart in the helper into the intended
// archive, entry and output folder.
TEST(HelperArguments, ExtractionTextDecomposesInTheHelper) {
    struct Case {
        const char* archive;
        const char* entry;
        const char* output;
        const char* extension;
    };
    const Case cases[] = {
        {"/d/pics.zip", "a.jpg", "/T/QuillonTemp/pics/", "zip"},
        {"/d/pics.zip", "sub\\b[1].jpg", "/T/QuillonTemp/", "zip"},
        {"/d/My Pics.RAR", "deep\\er\\c d.png", "/T/QuillonTemp/", "rar"},
        {"/d/x.tar", "a-b.txt", "/T/QuillonTemp/x/", "tar"},
    };
    for (const Case& c : cases) {
        const QString text = extractionArgument(
            QString::fromUtf8(c.archive), QString::fromUtf8(c.entry), QString::fromUtf8(c.output));
        const QString argument = companionArgument({text});
        ASSERT_TRUE(archive_helper::isExtractionCommand(argument)) << text.toStdString();
        const auto cmd =
            archive_helper::decomposeExtraction(argument, QString::fromLatin1(c.extension));
        ASSERT_TRUE(cmd.has_value()) << text.toStdString();
        EXPECT_EQ(cmd->archivePath, QString::fromUtf8(c.archive));
        EXPECT_EQ(cmd->entryPath, QString::fromUtf8(c.entry));
        EXPECT_EQ(cmd->outputFolder + u'/', QString::fromUtf8(c.output));
    }
    EXPECT_EQ(extractionArgument("/d/pics.zip", "a.jpg", "/T/QuillonTemp/pics/"),
              QStringLiteral("\"/d/pics.zip\\a.jpg//T/QuillonTemp/pics// Arc\""));
}

TEST(HelperArguments, ListingTextIsTheQuotedPathAndNoExtraction) {
    const QString text = listingArgument(QStringLiteral("/d/a b/x.zip"));
    EXPECT_EQ(text, QStringLiteral("\"/d/a b/x.zip\""));
    const QString argument = companionArgument({text});
    EXPECT_EQ(argument, QStringLiteral("/d/a b/x.zip"));
    EXPECT_FALSE(archive_helper::isExtractionCommand(argument));
}

TEST(Listing, FoldersAndEntriesOfAnArchiveListing) {
    EXPECT_EQ(folderEntries(kListing, false), (QStringList{"*", "sub\\"}));
    EXPECT_EQ(entriesOfFolder(kListing, "*", false), QStringList{"a.jpg"});
    EXPECT_EQ(entriesOfFolder(kListing, "sub\\", false), QStringList{"b.jpg"});
    EXPECT_TRUE(entriesOfFolder(kListing, "other\\", false).isEmpty());
}

TEST(Listing, NestedFoldersDuplicatesAndEmptyLines) {
    const QStringList lines = {"", "z\\y\\c.jpg", "b.jpg", "z\\d.jpg", "z\\y\\", "", "a.jpg"};
    // Order of first occurrence; the view sorts.
    EXPECT_EQ(folderEntries(lines, false), (QStringList{"z\\y\\", "*", "z\\"}));
    EXPECT_EQ(entriesOfFolder(lines, "z\\y\\", false), QStringList{"c.jpg"});
    EXPECT_EQ(entriesOfFolder(lines, "z\\", false), QStringList{"d.jpg"});
    EXPECT_EQ(entriesOfFolder(lines, "*", false), (QStringList{"b.jpg", "a.jpg"}));
    EXPECT_TRUE(folderEntries({"", ""}, false).isEmpty());
}

TEST(Listing, ArchiveLinesSplitAtBackslashOnlyPlayListsAtEither) {
    EXPECT_EQ(splitListingLine("a/b.jpg", false).folder, QString());
    EXPECT_EQ(splitListingLine("a/b.jpg", true).folder, QStringLiteral("a/"));
    EXPECT_EQ(splitListingLine("x\\y/z.mp3", true).name, QStringLiteral("z.mp3"));
    EXPECT_EQ(splitListingLine("x/y\\z.mp3", true).folder, QStringLiteral("x/y\\"));
    // A comment line of an extended list is an entry of its own.
    const QStringList list = {"#EXTM3U", "v.mp3", "/z/w.mp3"};
    EXPECT_EQ(folderEntries(list, true), (QStringList{"*", "/z/"}));
    EXPECT_EQ(entriesOfFolder(list, "*", true), (QStringList{"#EXTM3U", "v.mp3"}));
}

TEST(PlayList, RelativeAndAbsoluteLines) {
    const QString folder = QStringLiteral("/m/");
    EXPECT_EQ(playListFile(folder, "x/", "y.mp3"), QStringLiteral("/m/x/y.mp3"));
    EXPECT_EQ(playListFile(folder, "x\\", "y.mp3"), QStringLiteral("/m/x/y.mp3"));
    EXPECT_EQ(playListFile(folder, "/z/", "w.mp3"), QStringLiteral("/z/w.mp3"));
    EXPECT_EQ(playListFile(folder, "*", "v.mp3"), QStringLiteral("/m/v.mp3"));
    EXPECT_EQ(playListFile(folder, "http://radio.example/live/", "a.mp3"),
              QStringLiteral("http://radio.example/live/a.mp3"));
}

TEST(Extraction, PathsOfTopLevelAndFolderEntries) {
    for (const char* temp : {"/T", "/T/"}) {
        SCOPED_TRACE(temp);
        const auto top = extractionFor("/d/pics.zip", QLatin1String(temp), "*", "a.jpg");
        ASSERT_TRUE(top.has_value());
        EXPECT_EQ(top->entryPath, QStringLiteral("a.jpg"));
        EXPECT_EQ(top->outputFolder, QStringLiteral("/T/QuillonTemp/pics/"));
        EXPECT_EQ(top->extractedFile, QStringLiteral("/T/QuillonTemp/pics/a.jpg"));

        const auto sub = extractionFor("/d/pics.zip", QLatin1String(temp), "sub\\", "b.jpg");
        ASSERT_TRUE(sub.has_value());
        EXPECT_EQ(sub->entryPath, QStringLiteral("sub\\b.jpg"));
        EXPECT_EQ(sub->outputFolder, QStringLiteral("/T/QuillonTemp/"));
        EXPECT_EQ(sub->extractedFile, QStringLiteral("/T/QuillonTemp/sub/b.jpg"));
    }
    // The base is the file name without its last extension.
    EXPECT_EQ(extractionFor("/d/a.b.RAR", "/T", "*", "c")->extractedFile,
              QStringLiteral("/T/QuillonTemp/a.b/c"));
    EXPECT_EQ(extractionFor("/d/x.zip", "/T", "p\\q\\", "r.png")->extractedFile,
              QStringLiteral("/T/QuillonTemp/p/q/r.png"));
}

TEST(Extraction, EntriesThatWouldLeaveTheWorkFolderAreRefused) {
    struct Case {
        const char* archive;
        const char* folder;
        const char* entry;
    };
    const Case cases[] = {
        {"/d/x.zip", "..\\", "passwd"}, {"/d/x.zip", "a\\..\\..\\", "b"},
        {"/d/x.zip", "*", ".."},        {"/d/x.zip", "\\", "b"},
        {"/d/x.zip", "*", ""},          {"/d/...zip", "*", "a.jpg"},
        {"/d/x.zip", "a/../../", "b"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(extractionFor(c.archive, "/T", c.folder, c.entry).has_value())
            << c.folder << c.entry;
    // Dots inside names are fine.
    EXPECT_TRUE(extractionFor("/d/x.zip", "/T", "a..b\\", "..c").has_value());
}

TEST(LibraryReport, RowsInOrderWithMarks) {
    const QStringList rows =
        libraryReport([](const QString& l) { return l == "UNZIP32.DLL" || l == "UNRAR32.DLL"; });
    EXPECT_EQ(rows, (QStringList{"UNLHA32.DLL ×", "UNZIP32.DLL ○", "UNRAR.DLL ×", "UNRAR32.DLL ○",
                                 "CAB32.DLL ×", "UNGCA32.DLL ×", "TAR32.DLL ×"}));
}

} // namespace
} // namespace quillon::archive
