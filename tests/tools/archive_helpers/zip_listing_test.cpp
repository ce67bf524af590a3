// Listing ZIP archives of many makers and kinds, damaged ones included: the listing file's
// text for each, as the ZIP helper writes it (entry lines sorted, CR LF, a final CR LF).
#include "archive-helpers/archive_command.h"
#include "archive-helpers/archive_reading.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace quillon::archive_helper {
namespace {

class ZipCorpus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setUpReading();
        dir_ = new QTemporaryDir;
        QProcess p;
        p.start(QStringLiteral("python3"),
                {QStringLiteral(QUILLON_TEST_SOURCE_DIR
                                "/tests/tools/archive_helpers/make_zip_corpus.py"),
                 dir_->path()});
        made_ = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
                p.exitCode() == 0;
        if (!made_) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(made_) << "the archives could not be made"; }

    static QStringList lines(const char* name) {
        return listingLines(*helperFormat("zip"), dir_->filePath(QLatin1String(name)));
    }
    static QString listing(const char* name) {
        QStringList l = lines(name);
        sortListing(l);
        return listingText(l);
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline bool made_ = false;
};

TEST_F(ZipCorpus, ListingOfEachArchive) {
    const QString plain =
        QStringLiteral("A.txt\r\nb.txt\r\nc\\\r\nc\\d.txt\r\nempty.txt\r\nsub\\deep\\x.bin\r\n\r\n");
    // Archivers that add an entry for every folder.
    const QString folders = QStringLiteral("A.txt\r\nb.txt\r\nc\\\r\nc\\d.txt\r\nempty.txt\r\n"
                                           "sub\\\r\nsub\\deep\\\r\nsub\\deep\\x.bin\r\n\r\n");
    const QString withSignature = QStringLiteral("A.txt\r\nb.txt\r\nc\\\r\nc\\d.txt\r\nempty.txt\r\n"
                                                 "fake-sig.bin\r\nsub\\deep\\x.bin\r\n\r\n");
    const QString utf8 = QStringLiteral("Ä.txt\r\nソフト\\\r\n日本語\\表示.txt\r\n能力.txt\r\n\r\n");
    const struct {
        const char* archive;
        QString expected;
    } cases[] = {
        {"stored.zip", plain},
        {"deflated.zip", plain},
        {"bzip2.zip", plain},
        {"lzma.zip", plain},
        {"zip64-forced.zip", plain},
        // Sizes after the data, also for stored entries holding the descriptor's signature.
        {"descriptors-stored.zip", withSignature},
        {"descriptors-deflated.zip", withSignature},
        {"infozip.zip", folders},
        {"infozip-fd.zip", folders},
        {"infozip-stream.zip", folders},
        {"encrypted-zipcrypto.zip", folders},
        {"bsdtar.zip", folders},
        {"bsdtar-store.zip", folders},
        {"bsdtar-stream.zip", folders},
        {"bsdtar-zip64.zip", folders},
        {"bsdtar-zipcrypt.zip", folders},
        {"bsdtar-aes.zip", folders},
        {"utf8.zip", utf8},
        // Shift-JIS names without the UTF-8 flag ("表" and "能" end in the byte of "\").
        {"sjis.zip", QStringLiteral("フォルダ\\ソフト.txt\r\n能\\\r\n表示.txt\r\n\r\n")},
        // Folders by their attributes alone, a link by its attributes.
        {"attr-dir-unix.zip", QStringLiteral("adir\\\r\nadir\\in.txt\r\n\r\n")},
        {"attr-dir-dos.zip", QStringLiteral("adir\\\r\nadir\\in.txt\r\n\r\n")},
        {"symlink.zip", QStringLiteral("link\r\ntarget.txt\r\n\r\n")},
        // The name of the headers, not of a Unicode path field of the central directory.
        {"unicode-path.zip", QStringLiteral("plain.txt\r\n\r\n")},
        // "." and empty steps dropped, a line break in a name escaped, equal names kept.
        {"duplicates.zip", QStringLiteral("a\\b.txt\r\nabs.txt\r\ndot\\..\\x.txt\r\nline") +
                               QChar(char16_t(0xF70A)) +
                               QStringLiteral("break.txt\r\nsame.txt\r\nSAME.txt\r\nsame.txt\r\n"
                                              "\r\n")},
        // A program before the archive, its offsets adjusted or not.
        {"prefixed.zip", plain},
        {"prefixed-adjusted.zip", plain},
        // Two archives end to end: the central directory at the end names the second's.
        {"concatenated.zip", utf8},
        // Cut short before the central directory: the entries read header after header.
        {"truncated.zip", plain},
        // A central directory that cannot be read lists nothing (extraction, which reads the
        // same way, would find nothing either); a damaged header ends the listing there.
        {"bad-central.zip", QStringLiteral("\r\n")},
        {"bad-local.zip", QStringLiteral("b.txt\r\n\r\n")},
        {"junk.zip", QStringLiteral("\r\n")},
        {"empty-archive.zip", QStringLiteral("\r\n")},
        {"missing.zip", QStringLiteral("\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        EXPECT_EQ(listing(c.archive), c.expected);
    }
}

TEST_F(ZipCorpus, ManyEntriesBeyondTheClassicEndRecord) {
    const QStringList listed = lines("zip64-many.zip");
    ASSERT_EQ(listed.size(), 70000);
    EXPECT_EQ(listed.first(), QStringLiteral("d00\\f00000"));
    EXPECT_EQ(listed.last(), QStringLiteral("d32\\f69999"));
}

} // namespace
} // namespace quillon::archive_helper
