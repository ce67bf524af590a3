#include "archive-helpers/archive_command.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillon::archive_helper {
namespace {

struct SplitCase {
    const char* argument;
    const char* extension;
    const char* archive; // nullptr: not an extraction command of that helper
    const char* entry;
    const char* output;
};

class Decompose : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Decompose, SplitsArchiveEntryAndOutputFolder) {
    const SplitCase& c = GetParam();
    const auto got = decomposeExtraction(QString::fromUtf8(c.argument), QLatin1String(c.extension));
    if (!c.archive) {
        EXPECT_FALSE(got.has_value());
        return;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->archivePath, QString::fromUtf8(c.archive));
    EXPECT_EQ(got->entryPath, QString::fromUtf8(c.entry));
    EXPECT_EQ(got->outputFolder, QString::fromUtf8(c.output));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Decompose,
    ::testing::Values(
        // The main program's form on this system: folders end in "/".
        SplitCase{"/a/x.zip\\sub\\b[1].jpg//T/QuillonTemp// Arc", "zip", "/a/x.zip",
                  "sub\\b[1].jpg", "/T/QuillonTemp"},
        // The classic form, folder ended by "\".
        SplitCase{"C:\\a\\x.zip\\sub\\b[1].jpg/C:\\T\\QuillonTemp\\/ Arc", "zip", "C:\\a\\x.zip",
                  "sub\\b[1].jpg", "C:\\T\\QuillonTemp"},
        // Capital extension, found without regard to case; the archive path keeps its case.
        SplitCase{"/d/PICS.ZIP\\A.txt//T/QuillonTemp/PICS// Arc", "zip", "/d/PICS.ZIP", "A.txt",
                  "/T/QuillonTemp/PICS"},
        SplitCase{"/d/m.Lzh\\x\\y.mp3//o// Arc", "lzh", "/d/m.Lzh", "x\\y.mp3", "/o"},
        // Folders named like archives: only "." + extension + "\" ends the archive path.
        SplitCase{"/d/a.zip.d/x.zip\\e.txt//o// Arc", "zip", "/d/a.zip.d/x.zip", "e.txt", "/o"},
        // Blanks and Japanese text pass through.
        SplitCase{"/私の 書庫/絵.rar\\フォルダ\\絵 1.jpg//tmp/出力// Arc", "rar",
                  "/私の 書庫/絵.rar", "フォルダ\\絵 1.jpg", "/tmp/出力"},
        SplitCase{"/d/a.rar\\*.*//o// Arc", "rar", "/d/a.rar", "*.*", "/o"},
        // Not this helper's archive, no "/ Arc", or no output folder.
        SplitCase{"/d/a.tar\\e.txt//o// Arc", "zip", nullptr, nullptr, nullptr},
        SplitCase{"/d/a.zip\\e.txt//o/", "zip", nullptr, nullptr, nullptr},
        SplitCase{"/d/a.zip\\e.txt/ Arc", "zip", nullptr, nullptr, nullptr},
        SplitCase{"/d/a.zip\\e.txt// Arc", "zip", nullptr, nullptr, nullptr}));

TEST(ExtractionForm, OnlyTheArcSuffixMakesAnExtraction) {
    EXPECT_TRUE(isExtractionCommand(QStringLiteral("/a.zip\\b//o// Arc")));
    EXPECT_FALSE(isExtractionCommand(QStringLiteral("/a.zip")));
    EXPECT_FALSE(isExtractionCommand(QStringLiteral("/a.zip\\b//o// arc")));
    EXPECT_FALSE(isExtractionCommand(QStringLiteral("/a.zip\\b//o// Arc ")));
}

TEST(Listing, SortsWithoutCaseAndEndsWithAnExtraLineEnd) {
    QStringList lines = {
        listingLine(QStringLiteral("b.txt"), false), listingLine(QStringLiteral("A.txt"), false),
        listingLine(QStringLiteral("c/d.txt"), false), listingLine(QStringLiteral("c/"), true),
        listingLine(QStringLiteral("B"), true)};
    sortListing(lines);
    EXPECT_EQ(listingText(lines),
              QStringLiteral("A.txt\r\nb.txt\r\nB\\\r\nc\\\r\nc\\d.txt\r\n\r\n"));
}

TEST(Listing, EqualNamesKeepTheirOrder) {
    QStringList lines = {QStringLiteral("x.TXT"), QStringLiteral("X.txt"), QStringLiteral("a")};
    sortListing(lines);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("a"), QStringLiteral("x.TXT"), QStringLiteral("X.txt")}));
}

// Sorting: the same order as comparing each pair with QString::compare without regard to
// case, equal lines in their order of appearance, for ASCII and other lines mixed.
TEST(Listing, SortsLikeComparingEachPairWithoutCase) {
    const QStringList lines = {
        QStringLiteral("b.txt"),      QStringLiteral("B.TXT"),  QStringLiteral("_x"),
        QStringLiteral("Ax"),         QStringLiteral("a"),      QStringLiteral("A"),
        QStringLiteral("[1]"),        QStringLiteral("Z\\"),    QStringLiteral("z\\a"),
        QStringLiteral("\u212A.txt"), QStringLiteral("k.txt"),  QStringLiteral("K.txt"),
        QStringLiteral("\u017Fa"),    QStringLiteral("sa"),     QStringLiteral("Sb"),
        QStringLiteral("表示.txt"),   QStringLiteral("ab"),     QStringLiteral("Ａb"),
        QStringLiteral("ä"),          QStringLiteral("Ä"),      QStringLiteral("~"),
        QStringLiteral("a\\b"),       QStringLiteral("a b"),    QStringLiteral("\U0001F600"),
        QStringLiteral("ab\\"),       QStringLiteral("AB"),     QStringLiteral(""),
        // Around eight and sixteen characters, and a NUL inside.
        QStringLiteral("abcdefghijklmnop"), QStringLiteral("ABCDEFGHIJKLMNOP"),
        QStringLiteral("abcdefghijklmnopq"), QStringLiteral("abcdefghijklmno"),
        QStringLiteral("abcdefghijklmnoP_"), QString::fromLatin1("abcdefghijklmno\0", 16),
        QStringLiteral("abcdefgh"),   QStringLiteral("ABCDEFGH"), QStringLiteral("abcdefghi"),
        QStringLiteral("abcdefg"),    QStringLiteral("Abcdefgh_"), QStringLiteral("abcdefghI"),
        QString::fromLatin1("abc\0", 4), QStringLiteral("abc"), QString::fromLatin1("ab\0c", 4),
    };
    // Every rotation, so equal lines meet in different orders.
    for (qsizetype r = 0; r < lines.size(); ++r) {
        QStringList input = lines.mid(r) + lines.mid(0, r);
        QStringList expected = input;
        std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        sortListing(input);
        ASSERT_EQ(input, expected) << "rotation " << r;
    }
}

TEST(Listing, EmptyListingIsOneLineEnd) {
    EXPECT_EQ(listingText({}), QStringLiteral("\r\n"));
}

TEST(Listing, FolderGetsOneTrailingBackslash) {
    EXPECT_EQ(listingLine(QStringLiteral("a/b"), true), QStringLiteral("a\\b\\"));
    EXPECT_EQ(listingLine(QStringLiteral("a/b/"), true), QStringLiteral("a\\b\\"));
    EXPECT_EQ(listingLine(QStringLiteral("a/b"), false), QStringLiteral("a\\b"));
}

TEST(EntrySafety, KeepsEntriesInsideTheOutputFolder) {
    struct Case {
        const char* entry;
        const char* steps; // "|"-joined, nullptr when refused
    };
    const Case cases[] = {
        {"sub\\b[1].jpg", "sub|b[1].jpg"},
        {"sub/b.jpg", "sub|b.jpg"},
        {".\\a\\.\\b.txt", "a|b.txt"},
        {"a\\\\b.txt", "a|b.txt"},
        {"a..b\\..c", "a..b|..c"},
        {"..\\evil.txt", nullptr},
        {"sub\\..\\..\\evil.txt", nullptr},
        {"sub/../ok.txt", nullptr}, // no ".." at all, even when it would stay inside
        {"\\abs.txt", nullptr},
        {"/etc/passwd", nullptr},
        {"", nullptr},
        {".\\", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto got = safeEntryComponents(QString::fromUtf8(c.entry));
        if (!c.steps) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->join(u'|'), QString::fromUtf8(c.steps));
    }
}

TEST(EntrySafety, LinksMustResolveInside) {
    struct Case {
        const char* entry;
        const char* target;
        bool inside;
    };
    const Case cases[] = {
        {"in-link", "b.txt", true},
        {"d/link", "../b.txt", true},
        {"d/e/link", "../../x/./y", true},
        {"link", "../outside", false},
        {"d/link", "../../outside", false},
        {"d/link", "x/../../../outside", false},
        {"link", "/etc/passwd", false},
        {"link", "..", false},
        {"link", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " -> " + c.target);
        EXPECT_EQ(
            linkStaysInside(*safeEntryComponents(QLatin1String(c.entry)), QLatin1String(c.target)),
            c.inside);
    }
}

TEST(EntryMatch, RarComparesUpperCasedWithEitherSeparator) {
    EXPECT_TRUE(
        sameEntryIgnoringCase(QStringLiteral("Sub\\Pic.JPG"), QStringLiteral("sub\\pic.jpg")));
    EXPECT_TRUE(
        sameEntryIgnoringCase(QStringLiteral("sub/pic.jpg"), QStringLiteral("SUB\\PIC.JPG")));
    EXPECT_FALSE(
        sameEntryIgnoringCase(QStringLiteral("sub\\pic.jpg"), QStringLiteral("sub\\pic.jpeg")));
}

} // namespace
} // namespace quillon::archive_helper
