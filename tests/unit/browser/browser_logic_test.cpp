#include "main/browser/drives.h"
#include "platform/linux_system_figures.h"
#include "main/browser/folder_listing.h"
#include "main/browser/list_box.h"
#include "main/browser/search.h"
#include "tests/support/gtest_qt.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace quillon;

TEST(SearchCategories, BuiltInListIsTheTwelveCategoriesInOrder) {
    const QStringList all = search::builtInPatterns();
    ASSERT_EQ(all.size(), 12);
    EXPECT_EQ(all.first(), QStringLiteral("*.*(すべてのファイル)"));
    EXPECT_EQ(all.last(), QStringLiteral("*.wma"));
    for (const QString& text : all)
        EXPECT_TRUE(search::categoryPatterns(text).has_value()) << text.toStdString();
    EXPECT_EQ(*search::categoryPatterns(QStringLiteral("*.rm/ram/ra/rpm")),
              (QStringList{"*.rm", "*.ram", "*.ra", "*.rpm"}));
}

TEST(SearchCategories, TodaysFormatsJoinTheVideoAndSoundCategories) {
    const QStringList video = *search::categoryPatterns(QStringLiteral("*.*(動画ファイル)"));
    const QStringList sound = *search::categoryPatterns(QStringLiteral("*.*(音楽ファイル)"));
    for (const char* p : {"*.mp4", "*.m4v", "*.mkv", "*.webm", "*.mov", "*.ts", "*.m2ts", "*.flv",
                          "*.3gp", "*.avi", "*.swf"})
        EXPECT_TRUE(video.contains(QString::fromLatin1(p))) << p;
    for (const char* p : {"*.flac", "*.m4a", "*.aac", "*.opus", "*.oga", "*.wav", "*.mp3"})
        EXPECT_TRUE(sound.contains(QString::fromLatin1(p))) << p;
    EXPECT_FALSE(video.contains(QStringLiteral("*.flac")));
    // The single-format entries keep their one pattern.
    EXPECT_EQ(*search::categoryPatterns(QStringLiteral("*.avi")), QStringList{"*.avi"});
}

TEST(SearchFilter, CategoriesAgainstFreeText) {
    struct Case {
        const char* text;
        const char* folderLower;
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"*.avi", "/m", "Clip.AVI", true},     // names are lower-cased first
        {"*.avi", "/m", "old.avi.bak", false}, // a category pattern must match the end
        {"*.AVI", "/m", "old.avi.bak", true},  // capitals: no category, free text
        {"*.AVI", "/m", "Clip.avi", true},
        {"*.AVI", "/m", "clip.mpg", false},
        {"zoo", "/home/zookeeper", "a.txt", true}, // the folder is part of the searched text
        {"ZOO", "/home/x", "Zoology.txt", true},
        {"zoo", "/home/x", "a.txt", false},
        {"*.*(すべてのファイル)", "/m", "readme", false}, // needs a dot somewhere
        {"*.*(すべてのファイル)", "/m.d", "readme", true},
        {"*.*(動画ファイル)", "/m", "a.MPEG", true},
        {"*.*(動画ファイル)", "/m", "a.jpg", false},
        {"*.*(画像ファイル)", "/m", "icon.cur", true},
        {"*.mpg/mpeg", "/m", "a.mpeg", true},
        {"*.mpg/mpeg", "/m", "a.mpe", false},
        {"x", "/m", "y", false},
        // The folder and the name meet without a separator.
        {"mxa", "/m", "xa.txt", true},
    };
    for (const Case& c : cases) {
        const search::Filter filter(QString::fromUtf8(c.text));
        EXPECT_EQ(filter.matches(QString::fromUtf8(c.folderLower), QString::fromUtf8(c.name)),
                  c.found)
            << c.text << " / " << c.folderLower << " + " << c.name;
    }
}

TEST(FolderTotals, ByteCountAndTotalsText) {
    const std::pair<double, const char*> cases[] = {{0, "0"},
                                                    {5, "5"},
                                                    {99, "99"},
                                                    {999, "999"},
                                                    {1000, "1,000"},
                                                    {1234567, "1,234,567"},
                                                    {5e9, "5,000,000,000"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(listing::byteCountText(bytes), QString::fromUtf8(text)) << text;
    EXPECT_EQ(listing::totalsText(0, 0), QStringLiteral("総容量[0バイト] / ファイル数[0個]"));
    EXPECT_EQ(listing::totalsText(12345, 3),
              QStringLiteral("総容量[12,345バイト] / ファイル数[3個]"));
}

TEST(FolderPaths, PrefixAndLabel) {
    EXPECT_EQ(listing::pathPrefix("/"), QStringLiteral("/"));
    EXPECT_EQ(listing::pathPrefix("/media/usb"), QStringLiteral("/media/usb/"));
    EXPECT_EQ(listing::pathPrefix("/media/usb/"), QStringLiteral("/media/usb/"));
    EXPECT_EQ(listing::folderLabel("/"), QStringLiteral("/"));
    EXPECT_EQ(listing::folderLabel("/home/user/動画"), QStringLiteral("動画"));
}

TEST(FolderRead, FilesOnlyWithSizesAndLinksFollowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    QFile f(root + "/five.bin");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    QDir(root).mkdir("sub");
    QFile::link(root + "/sub", root + "/link-to-sub");
    QFile::link(root + "/five.bin", root + "/link-to-five");
    int calls = 0;
    auto files = listing::readFiles(root, [&] { ++calls; });
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.name < b.name; });
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, QStringLiteral("five.bin"));
    EXPECT_EQ(files[0].size, 5);
    EXPECT_EQ(files[1].name, QStringLiteral("link-to-five"));
    EXPECT_EQ(files[1].size, 5);
    EXPECT_EQ(calls, 0); // fewer than 30 entries
    EXPECT_TRUE(listing::readFiles(root + "/missing").empty());
}

TEST(FolderRead, EventsEveryThirtyEntries) {
    QTemporaryDir dir;
    for (int i = 0; i < 61; ++i) {
        QFile f(dir.path() + QString("/f%1").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    int calls = 0;
    // 61 files plus "." and ".." are 63 entries visited.
    EXPECT_EQ(listing::readFiles(dir.path(), [&] { ++calls; }).size(), 61u);
    EXPECT_EQ(calls, 2);
}

TEST(FolderRead, BigFoldersGiveEveryFileOnce) {
    QTemporaryDir dir;
    const int n = 5000; // examined by worker threads
    qint64 expectedBytes = 0;
    for (int i = 0; i < n; ++i) {
        QFile f(dir.path() + QString("/f%1").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(i % 7, 'x'));
        expectedBytes += i % 7;
    }
    QDir(dir.path()).mkdir("sub");
    int calls = 0;
    const auto files = listing::readFiles(dir.path(), [&] { ++calls; });
    QSet<QString> names;
    qint64 bytes = 0;
    for (const auto& f : files) {
        names.insert(f.name);
        bytes += f.size;
    }
    EXPECT_EQ(files.size(), size_t(n));
    EXPECT_EQ(names.size(), n);
    EXPECT_FALSE(names.contains("sub"));
    EXPECT_EQ(bytes, expectedBytes);
    EXPECT_GT(calls, 0);
}

// The names-first scan agrees with readFiles on which entries are files and what they add up
// to, in small folders and in big ones (where links are examined with the names and the other
// sizes are added up afterwards): links to folders left out, links to files counted at their
// target's size, a dangling link as an empty file, a folder name that sorts among the files.
TEST(FolderScan, SameFilesAndTotalAsReadFiles) {
    for (const int n : {3, 5000}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path();
        for (int i = 0; i < n; ++i) {
            QFile f(root + QString("/f%1").arg(i));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(i % 11 + 1, 'x'));
        }
        QDir(root).mkdir("f1x");
        ASSERT_TRUE(QFile::link(root + "/f1x", root + "/link-to-folder"));
        ASSERT_TRUE(QFile::link(root + "/f2", root + "/link-to-f2"));
        ASSERT_TRUE(QFile::link(root + "/gone", root + "/dangling"));

        const auto expected = listing::readFiles(root);
        QStringList expectedNames;
        double expectedTotal = 0;
        for (const auto& f : expected) {
            expectedNames << f.name;
            expectedTotal += double(f.size);
        }
        int calls = 0;
        const auto scan = listing::scanFiles(root, [&] { ++calls; });
        EXPECT_EQ(scan->names(), expectedNames) << n; // also the same order
        EXPECT_EQ(scan->names().size(), n + 2) << n;
        EXPECT_TRUE(scan->names().contains("dangling"));
        EXPECT_FALSE(scan->names().contains("link-to-folder"));
        EXPECT_EQ(scan->totalBytes([&] { ++calls; }), expectedTotal) << n;
        EXPECT_EQ(scan->totalBytes(), expectedTotal) << n; // asking again waits for nothing
    }
    EXPECT_TRUE(listing::scanFiles("/nonexistent-folder-of-the-test")->names().isEmpty());
    EXPECT_EQ(listing::scanFiles("/nonexistent-folder-of-the-test")->totalBytes(), 0);
}

// The sort key is the case-folded text, also where the quick path for ASCII applies (the
// characters beside 'A' and 'Z' stay as they are).
TEST(ListOrder, SortKeyIsTheCaseFoldedText) {
    const QString texts[] = {"", "abc", "ABC", "Video_Clip_01.AVI", "@[`{AZaz~\x7f", "StraSSe",
                             "Straße", "İstanbul", "ＡＢＣ.mp4", "動画A.avi", "ΣΑΣ", "x\u0130"};
    for (const QString& t : texts)
        EXPECT_EQ(listSortKey(t), t.toCaseFolded()) << t.toStdString();
}

// Big lists are sorted in slices and merged: the result is the one stable sort by the folded
// text, also for rows equal but for case that end up in different slices.
TEST(ListOrder, ShareOfThreadsSortsAsOneStableSort) {
    const QString stems[] = {"Abc", "aBC", "abc", "ABD", "é", "É", "z", "Ｚ", "a", "", "日本"};
    for (const size_t n : {size_t(50), kParallelSortFrom, kParallelSortFrom * 3 + 7}) {
        QStringList texts;
        for (size_t i = 0; i < n; ++i)
            texts << stems[(i * 7) % std::size(stems)] + QString::number((i * 31) % 5);
        QStringList expected = texts;
        std::stable_sort(expected.begin(), expected.end(), listTextLess);
        QStringList sorted = texts;
        sortListTexts(sorted);
        ASSERT_EQ(sorted, expected) << n;
    }
}

TEST(Drives, MountPointsOfRealFileSystems) {
    const QList<MountedVolume> volumes = {{"/", "ext4"},
                                          {"/proc", "proc"},
                                          {"/sys/fs/cgroup", "cgroup2"},
                                          {"/run", "tmpfs"},
                                          {"/run/user/1000", "tmpfs"},
                                          {"/snap/core/1", "squashfs"},
                                          {"/tmp", "tmpfs"},
                                          {"/run/media/me/STICK", "tmpfs"},
                                          {"/media/My Disk", "vfat"},
                                          {"/home", "ext4"},
                                          {"/home", "ext4"}};
    EXPECT_EQ(driveBoxEntries(volumes),
              (QStringList{"/", "/home", "/media/My Disk", "/run/media/me/STICK", "/tmp"}));
    EXPECT_EQ(driveBoxEntries(QList<MountedVolume>{}), QStringList{"/"});
    // This machine's list starts with the root and holds no pseudo file system.
    const QStringList here = drives::mountPoints();
    ASSERT_FALSE(here.isEmpty());
    EXPECT_EQ(here.first(), QStringLiteral("/"));
    EXPECT_FALSE(here.contains(QStringLiteral("/proc")));
    EXPECT_FALSE(here.contains(QStringLiteral("/sys")));
}

TEST(Drives, DriveOfAPathIsTheLongestMountAbove) {
    const QStringList drives{"/", "/home", "/home/me/nas", "/media/a"};
    EXPECT_EQ(drives::driveOf("/home/me/x", drives), QStringLiteral("/home"));
    EXPECT_EQ(drives::driveOf("/home/me/nas/films", drives), QStringLiteral("/home/me/nas"));
    EXPECT_EQ(drives::driveOf("/homework", drives), QStringLiteral("/"));
    EXPECT_EQ(drives::driveOf("/media/a", drives), QStringLiteral("/media/a"));
    EXPECT_EQ(drives::driveOf("/etc", drives), QStringLiteral("/"));
}
