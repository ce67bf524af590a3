// The archive helpers run as processes from a copy of the application directory, on archives
// made here with the system's archivers (and a RAR written by hand).
#include "tests/support/temp_app_dir.h"
#include "tests/tools/archive_helpers/rar4_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>

#include <functional>
#include <memory>

#include <unistd.h>

namespace quillon::test {
namespace {

const QByteArray kJpg("\xFF\xD8\xFF\xE0 not really a picture", 26);

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Runs a system tool in a folder; its exit code, or -1 when it could not run.
int tool(const QString& program, const QStringList& args, const QString& cwd) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

// The files archived by every maker: path inside the archive -> contents.
struct SourceFile {
    QString path;
    QByteArray data;
};

using Maker =
    std::function<bool(const QString& srcDir, const QStringList& files, const QString& archive)>;

bool makeZip(const QString& src, const QStringList& files, const QString& archive) {
    return tool(QStringLiteral("zip"),
                QStringList{QStringLiteral("-q"), QStringLiteral("-D"), archive} + files, src) == 0;
}
bool makeTar(const QString& src, const QStringList& files, const QString& archive) {
    return tool(QStringLiteral("tar"), QStringList{QStringLiteral("-cf"), archive} + files, src) ==
           0;
}
bool makeLzh(const QString& src, const QStringList& files, const QString& archive) {
    return tool(QStringLiteral("lha"), QStringList{QStringLiteral("aq"), archive} + files, src) ==
           0;
}
bool makeCab(const QString& src, const QStringList& files, const QString& archive) {
    return tool(QStringLiteral("gcab"), QStringList{QStringLiteral("-c"), archive} + files, src) ==
           0;
}
bool makeRar(const QString& src, const QStringList& files, const QString& archive) {
    QList<Rar4Entry> entries;
    for (const QString& f : files) {
        QString name = f;
        entries.append({name.replace(u'/', u'\\'), readAll(src + u'/' + f), false});
    }
    return writeBytes(archive, makeStoredRar4(entries));
}

struct Format {
    const char* program;
    const char* extension;
    const char* badArchiveMessage;
    Maker make;
};

std::ostream& operator<<(std::ostream& os, const Format& f) {
    return os << f.program;
}

const Format kFormats[] = {
    {"zip", "zip", "はZIP書庫ではない、または壊れています。", makeZip},
    {"tar", "tar", "はTAR書庫ではない、または壊れています。", makeTar},
    {"lzh", "lzh", "はLZH書庫ではない、または壊れています。", makeLzh},
    {"cab", "cab", "はCAB書庫ではない、または壊れています。", makeCab},
    {"rar", "rar", "はRAR書庫ではない、または壊れています。", makeRar},
    {"unrar", "rar", "はRAR書庫ではない、または壊れています。", makeRar},
};

class HelperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app_ = std::make_unique<TempAppDir>(); }
    static void TearDownTestSuite() { app_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(app_->isValid());
        ASSERT_TRUE(work_.isValid());
        QFile::remove(listingPath());
    }

    QString work(const QString& relative = {}) const { return work_.path() + u'/' + relative; }
    static QString listingPath() { return app_->file(QStringLiteral("ramdl.tmp")); }
    static QByteArray listing() { return readAll(listingPath()); }
    QString dialogLog() const {
        QFile f(work(QStringLiteral("dialogs.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Runs prg/<program>/<program> with the given arguments; its exit code.
    int runHelper(const QString& program, const QStringList& args,
                  const QStringList& env = {}) const {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QUILLON_DIALOG_LOG"), work(QStringLiteral("dialogs.log")));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const QString& kv : env)
            e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        p.setProcessEnvironment(e);
        p.start(app_->file(QStringLiteral("prg/") + program + u'/' + program), args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }
    // The argument as the main program passes it: the whole text in double quotes.
    int runQuoted(const QString& program, const QString& argument,
                  const QStringList& env = {}) const {
        return runHelper(program, {u'"' + argument + u'"'}, env);
    }

    // Writes the sources below work/src and archives them.
    QString makeArchive(const Format& f, const QList<SourceFile>& sources, const QString& name) {
        const QString src = work(QStringLiteral("src-") + name);
        QStringList files;
        for (const SourceFile& s : sources) {
            EXPECT_TRUE(writeBytes(src + u'/' + s.path, s.data));
            files << s.path;
        }
        const QString archive = work(name);
        EXPECT_TRUE(f.make(src, files, archive)) << "could not make " << archive.toStdString();
        return archive;
    }

    static inline std::unique_ptr<TempAppDir> app_;
    QTemporaryDir work_;
};

// Entries given in an unsorted order, one in a sub folder, one with wildcard characters.
const QList<SourceFile> kSources = {
    {QStringLiteral("b.txt"), "bee\n"},
    {QStringLiteral("A.txt"), "ay\n"},
    {QStringLiteral("c/d.txt"), "dee\n"},
    {QStringLiteral("sub/b[1].jpg"), kJpg},
};

class EachFormat : public HelperTest, public ::testing::WithParamInterface<Format> {};

TEST_P(EachFormat, ListsEntriesSortedWithBackslashesAndCrLf) {
    const Format& f = GetParam();
    const QString archive =
        makeArchive(f, kSources, QStringLiteral("t.") + QLatin1String(f.extension));
    ASSERT_EQ(runQuoted(QLatin1String(f.program), archive), 0);
    EXPECT_EQ(listing(), QByteArray("A.txt\r\nb.txt\r\nc\\d.txt\r\nsub\\b[1].jpg\r\n\r\n"));
    EXPECT_EQ(dialogLog(), QString());
}

TEST_P(EachFormat, ExtractsOneEntryBelowTheOutputFolderWithItsPath) {
    const Format& f = GetParam();
    const QString archive =
        makeArchive(f, kSources, QStringLiteral("t.") + QLatin1String(f.extension));
    const QString out = work(QStringLiteral("QuillonTemp/"));
    ASSERT_TRUE(QDir().mkpath(out));

    // A folder's entry: the output folder is the work folder itself.
    ASSERT_EQ(runQuoted(QLatin1String(f.program), archive + QStringLiteral("\\sub\\b[1].jpg/") +
                                                      out + QStringLiteral("/ Arc")),
              0);
    EXPECT_EQ(readAll(out + QStringLiteral("sub/b[1].jpg")), kJpg);
    // A top-level entry: the output folder is named after the archive and does not exist yet.
    ASSERT_EQ(runQuoted(QLatin1String(f.program), archive + QStringLiteral("\\A.txt/") + out +
                                                      QStringLiteral("t/") +
                                                      QStringLiteral("/ Arc")),
              0);
    EXPECT_EQ(readAll(out + QStringLiteral("t/A.txt")), QByteArray("ay\n"));
    // Only the asked-for entries were written.
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("b.txt")));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("t/b.txt")));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("c")));
    EXPECT_EQ(dialogLog(), QString());
}

TEST_P(EachFormat, UnreadableArchiveListsAsSingleLineEndAndFailsToExtract) {
    const Format& f = GetParam();
    const QString archive = work(QStringLiteral("bad.") + QLatin1String(f.extension));
    ASSERT_TRUE(writeBytes(archive, QByteArray(4096, '\x5A')));
    ASSERT_TRUE(writeBytes(listingPath(), "old.txt\r\n\r\n"));

    ASSERT_EQ(runQuoted(QLatin1String(f.program), archive), 0);
    EXPECT_EQ(listing(), QByteArray("\r\n"));

    const QString out = work(QStringLiteral("out/"));
    EXPECT_NE(runQuoted(QLatin1String(f.program),
                        archive + QStringLiteral("\\A.txt/") + out + QStringLiteral("/ Arc")),
              0);
    EXPECT_EQ(dialogLog(), QStringLiteral("解凍エラー\t") + archive + QStringLiteral("\\n") +
                               QString::fromUtf8(f.badArchiveMessage) + u'\n');
}

INSTANTIATE_TEST_SUITE_P(Formats, EachFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.program); });

TEST_F(HelperTest, ArchiveThatDoesNotExistListsAsSingleLineEnd) {
    ASSERT_EQ(runQuoted(QStringLiteral("tar"), work(QStringLiteral("none.tar"))), 0);
    EXPECT_EQ(listing(), QByteArray("\r\n"));
}

TEST_F(HelperTest, ListingReplacesAnEarlierOneAndLeavesNoOtherFile) {
    const QString archive = makeArchive(kFormats[0], kSources, QStringLiteral("t.zip"));
    ASSERT_TRUE(writeBytes(listingPath(), "old.txt\r\nlonger than the new listing\r\n\r\n"));
    ASSERT_EQ(runQuoted(QStringLiteral("zip"), archive), 0);
    EXPECT_EQ(listing(), QByteArray("A.txt\r\nb.txt\r\nc\\d.txt\r\nsub\\b[1].jpg\r\n\r\n"));
    EXPECT_EQ(QDir(app_->path()).entryList({QStringLiteral("ramdl*")}, QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("ramdl.tmp")});
}

TEST_F(HelperTest, ZipFolderEntriesAreListedWithTrailingBackslash) {
    const QString src = work(QStringLiteral("src"));
    ASSERT_TRUE(writeBytes(src + QStringLiteral("/c/d.txt"), "d"));
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/e")));
    ASSERT_EQ(tool(QStringLiteral("zip"),
                   {QStringLiteral("-qr"), work(QStringLiteral("f.zip")), QStringLiteral("c"),
                    QStringLiteral("e")},
                   src),
              0);
    ASSERT_EQ(runQuoted(QStringLiteral("zip"), work(QStringLiteral("f.zip"))), 0);
    EXPECT_EQ(listing(), QByteArray("c\\\r\nc\\d.txt\r\ne\\\r\n\r\n"));
}

TEST_F(HelperTest, RarListsNeitherFoldersNorEmptyFiles) {
    const QString archive = work(QStringLiteral("f.rar"));
    ASSERT_TRUE(writeBytes(archive, makeStoredRar4({{QStringLiteral("b.txt"), "b", false},
                                                    {QStringLiteral("c"), {}, true},
                                                    {QStringLiteral("c\\d.txt"), "d", false},
                                                    {QStringLiteral("empty.txt"), {}, false}})));
    ASSERT_EQ(runQuoted(QStringLiteral("rar"), archive), 0);
    EXPECT_EQ(listing(), QByteArray("b.txt\r\nc\\d.txt\r\n\r\n"));
}

TEST_F(HelperTest, RarMatchesTheEntryWithoutRegardToCaseAndKeepsItsStoredName) {
    const QString archive = work(QStringLiteral("f.rar"));
    ASSERT_TRUE(writeBytes(archive, makeStoredRar4({{QStringLiteral("Sub\\Pic.JPG"), kJpg, false},
                                                    {QStringLiteral("other.txt"), "o", false}})));
    const QString out = work(QStringLiteral("out/"));
    ASSERT_EQ(runQuoted(QStringLiteral("rar"), archive + QStringLiteral("\\sub\\pic.jpg/") + out +
                                                   QStringLiteral("/ Arc")),
              0);
    EXPECT_EQ(readAll(out + QStringLiteral("Sub/Pic.JPG")), kJpg);
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("other.txt")));
}

TEST_F(HelperTest, CapitalExtensionIsSplitAndRead) {
    const QString archive = makeArchive(kFormats[0], kSources, QStringLiteral("PICS.ZIP"));
    const QString out = work(QStringLiteral("T/"));
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_EQ(runQuoted(QStringLiteral("zip"), archive + QStringLiteral("\\sub\\b[1].jpg/") + out +
                                                   QStringLiteral("/ Arc")),
              0);
    EXPECT_EQ(readAll(out + QStringLiteral("sub/b[1].jpg")), kJpg);
    EXPECT_EQ(dialogLog(), QString());
}

// The output folder and its parent are created when missing, nothing deeper.
TEST_F(HelperTest, CreatesTwoMissingOutputLevelsButNotThree) {
    const QString archive = makeArchive(kFormats[0], kSources, QStringLiteral("t.zip"));
    struct Case {
        const char* outputBelowWork;
        bool extracted;
    };
    for (const Case& c : {Case{"two/levels/", true}, Case{"three/missing/levels/", false}}) {
        const QString out = work(QLatin1String(c.outputBelowWork));
        QFile::remove(work(QStringLiteral("dialogs.log")));
        const int rc = runQuoted(QStringLiteral("zip"), archive + QStringLiteral("\\b.txt/") + out +
                                                            QStringLiteral("/ Arc"));
        SCOPED_TRACE(c.outputBelowWork);
        if (c.extracted) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(readAll(out + QStringLiteral("b.txt")), QByteArray("bee\n"));
            EXPECT_EQ(dialogLog(), QString());
        } else {
            EXPECT_NE(rc, 0);
            EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("three"))));
            EXPECT_EQ(dialogLog(),
                      QStringLiteral("解凍エラー\t") + archive +
                          QStringLiteral("\\nはZIP書庫ではない、または壊れています。\n"));
        }
    }
}

TEST_F(HelperTest, AskingForAnEntryTheArchiveLacksReportsTheBadArchive) {
    const QString archive = makeArchive(kFormats[0], kSources, QStringLiteral("t.zip"));
    const QString out = work(QStringLiteral("out/"));
    EXPECT_NE(runQuoted(QStringLiteral("zip"),
                        archive + QStringLiteral("\\nothing.txt/") + out + QStringLiteral("/ Arc")),
              0);
    EXPECT_EQ(dialogLog(), QStringLiteral("解凍エラー\t") + archive +
                               QStringLiteral("\\nはZIP書庫ではない、または壊れています。\n"));
}

// A person may type the path unquoted, split at its blanks; Quillon passes one quoted text.
TEST_F(HelperTest, ArgumentIsJoinedAndUnquoted) {
    ASSERT_TRUE(QDir().mkpath(work(QStringLiteral("with blank"))));
    const QString archive = makeArchive(kFormats[0], {{QStringLiteral("x.txt"), "x"}},
                                        QStringLiteral("with blank/my list.zip"));
    for (const QStringList& args : {QStringList{u'"' + archive + u'"'}, archive.split(u' ')}) {
        QFile::remove(listingPath());
        ASSERT_EQ(runHelper(QStringLiteral("zip"), args), 0);
        EXPECT_EQ(listing(), QByteArray("x.txt\r\n\r\n")) << args.join(u'|').toStdString();
    }
}

TEST_F(HelperTest, EmptyArgumentEndsAtOnce) {
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("\"\"")}}) {
        EXPECT_EQ(runHelper(QStringLiteral("zip"), args), 0);
        EXPECT_FALSE(QFile::exists(listingPath()));
        EXPECT_EQ(dialogLog(), QString());
    }
}

TEST_F(HelperTest, MissingLibraryShowsItsMessageAndWritesNothing) {
    struct Case {
        const char* program;
        QStringList env;
        const char* message;
    };
    const QString archive = makeArchive(kFormats[0], kSources, QStringLiteral("t.zip"));
    const Case cases[] = {
        {"zip",
         {QStringLiteral("QUILLON_ARCHIVE_LIBRARIES_ABSENT=UNZIP32.DLL")},
         "UNZIP32.DLLが見つかりません!!"},
        {"tar",
         {QStringLiteral("QUILLON_ARCHIVE_LIBRARIES_ABSENT=tar32.dll")},
         "TAR32.DLLが見つかりません!!"},
        {"gca", {}, "UNGCA32.DLLが見つかりません!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        QFile::remove(work(QStringLiteral("dialogs.log")));
        EXPECT_NE(runQuoted(QLatin1String(c.program), archive, c.env), 0);
        EXPECT_FALSE(QFile::exists(listingPath()));
        EXPECT_EQ(dialogLog(), QStringLiteral("Error\t") + QString::fromUtf8(c.message) + u'\n');
    }
}

// Japanese names: a ZIP from Windows holds them in Shift-JIS without saying so, a newer one in
// UTF-8 with its flag set. Both list as the same name, written in the system code page.
TEST_F(HelperTest, JapaneseEntryNamesFromShiftJisAndUtf8Zips) {
    const QString name = QStringLiteral("日本語の絵.jpg");
    QTextCodec* sjis = QTextCodec::codecForName("Windows-31J");
    ASSERT_NE(sjis, nullptr);

    // The Shift-JIS bytes as a file name on disk (not expressible as a QString path), archived
    // by zip as they are.
    ASSERT_EQ(
        tool(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import os,sys,subprocess\n"
                             "d = sys.argv[1].encode()\n"
                             "os.makedirs(d, exist_ok=True)\n"
                             "open(d + b'/' + sys.argv[2].encode('cp932'), 'wb').write(b'jpg')\n"
                             "subprocess.run(['zip', '-q', sys.argv[3]] + os.listdir(d), cwd=d,\n"
                             "               check=True, env=dict(os.environ, LC_ALL='C'))\n"
                             // Qt cannot remove a name that is not UTF-8.
                             "import shutil; shutil.rmtree(d)\n"),
              work(QStringLiteral("sjis")), name, work(QStringLiteral("sjis.zip"))},
             work()),
        0);
    ASSERT_EQ(tool(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import zipfile,sys\n"
                                   "with zipfile.ZipFile(sys.argv[1], 'w') as z: "
                                   "z.writestr(sys.argv[2], sys.argv[3])"),
                    work(QStringLiteral("utf8.zip")), name, QStringLiteral("data")},
                   work()),
              0);

    for (const char* archiveName : {"sjis.zip", "utf8.zip"}) {
        SCOPED_TRACE(archiveName);
        const QString archive = work(QLatin1String(archiveName));
        QFile::remove(listingPath());
        ASSERT_EQ(runQuoted(QStringLiteral("zip"), archive), 0);
        EXPECT_EQ(listing(), name.toUtf8() + "\r\n\r\n");
        ASSERT_EQ(
            runQuoted(QStringLiteral("zip"), archive, {QStringLiteral("QUILLON_CODEPAGE=cp932")}),
            0);
        EXPECT_EQ(listing(), sjis->fromUnicode(name) + "\r\n\r\n");

        const QString out = work(QStringLiteral("out-") + QLatin1String(archiveName) + u'/');
        ASSERT_EQ(runQuoted(QStringLiteral("zip"),
                            archive + u'\\' + name + u'/' + out + QStringLiteral("/ Arc")),
                  0);
        EXPECT_TRUE(QFile::exists(out + name));
    }
}

// Entries that would land outside the output folder, and links of any kind, are refused with
// the bad-archive message, and nothing is written outside it.
TEST_F(HelperTest, HostileEntriesAreRefused) {
    const QString hostile = work(QStringLiteral("hostile.zip"));
    ASSERT_EQ(tool(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import zipfile,sys\n"
                                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                   "  z.writestr('../evil.txt', 'x')\n"
                                   "  z.writestr('sub/../../evil2.txt', 'x')\n"
                                   "  z.writestr('/abs-evil.txt', 'x')\n"
                                   "  z.writestr('ok.txt', 'fine')\n"),
                    hostile},
                   work()),
              0);
    // A tar with links out of the folder; "up" points at the folder's parent.
    const QString linkSrc = work(QStringLiteral("links"));
    ASSERT_TRUE(QDir().mkpath(linkSrc));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("../../outside.txt"), linkSrc + QStringLiteral("/out-link")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), linkSrc + QStringLiteral("/abs-link")));
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), linkSrc + QStringLiteral("/up")));
    ASSERT_TRUE(writeBytes(linkSrc + QStringLiteral("/b.txt"), "b"));
    ASSERT_TRUE(QFile::link(QStringLiteral("b.txt"), linkSrc + QStringLiteral("/in-link")));
    ASSERT_EQ(tool(QStringLiteral("tar"),
                   {QStringLiteral("-cf"), work(QStringLiteral("links.tar")),
                    QStringLiteral("out-link"), QStringLiteral("abs-link"), QStringLiteral("up"),
                    QStringLiteral("b.txt"), QStringLiteral("in-link")},
                   linkSrc),
              0);
    const QString rar = work(QStringLiteral("hostile.rar"));
    ASSERT_TRUE(writeBytes(rar, makeStoredRar4({{QStringLiteral("ok.txt"), "fine", false},
                                                {QStringLiteral("..\\evil.txt"), "x", false}})));

    // The output folder sits two levels down, so an escape of one or two levels stays in work.
    const QString out = work(QStringLiteral("deep/T/"));
    ASSERT_TRUE(QDir().mkpath(out));
    struct Case {
        const char* program;
        QString archive;
        const char* entry;
        const char* message;
    };
    const Case cases[] = {
        {"zip", hostile, "..\\evil.txt", "はZIP書庫ではない、または壊れています。"},
        {"zip", hostile, "sub\\..\\..\\evil2.txt", "はZIP書庫ではない、または壊れています。"},
        {"zip", hostile, "\\abs-evil.txt", "はZIP書庫ではない、または壊れています。"},
        {"tar", work(QStringLiteral("links.tar")), "out-link",
         "はTAR書庫ではない、または壊れています。"},
        {"tar", work(QStringLiteral("links.tar")), "abs-link",
         "はTAR書庫ではない、または壊れています。"},
        {"tar", work(QStringLiteral("links.tar")), "up", "はTAR書庫ではない、または壊れています。"},
        {"rar", rar, "*.*", "はRAR書庫ではない、または壊れています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        QFile::remove(work(QStringLiteral("dialogs.log")));
        EXPECT_NE(runQuoted(QLatin1String(c.program), c.archive + u'\\' + QLatin1String(c.entry) +
                                                          u'/' + out + QStringLiteral("/ Arc")),
                  0);
        EXPECT_EQ(dialogLog(), QStringLiteral("解凍エラー\t") + c.archive + QStringLiteral("\\n") +
                                   QString::fromUtf8(c.message) + u'\n');
    }
    const QStringList outside = {
        QStringLiteral("evil.txt"),      QStringLiteral("evil2.txt"),
        QStringLiteral("deep/evil.txt"), QStringLiteral("deep/evil2.txt"),
        QStringLiteral("outside.txt"),   QStringLiteral("deep/outside.txt")};
    for (const QString& p : outside)
        EXPECT_FALSE(QFileInfo::exists(work(p))) << p.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs-evil.txt")));
    // No link was made at all.
    for (const char* link : {"out-link", "abs-link", "up"})
        EXPECT_FALSE(QFileInfo(out + QLatin1String(link)).isSymLink()) << link;

    // The harmless entries of the same archives still come out, a link inside included.
    QFile::remove(work(QStringLiteral("dialogs.log")));
    EXPECT_EQ(runQuoted(QStringLiteral("zip"),
                        hostile + QStringLiteral("\\ok.txt/") + out + QStringLiteral("/ Arc")),
              0);
    EXPECT_EQ(readAll(out + QStringLiteral("ok.txt")), QByteArray("fine"));
    const QString links = work(QStringLiteral("links.tar"));
    EXPECT_EQ(runQuoted(QStringLiteral("tar"),
                        links + QStringLiteral("\\b.txt/") + out + QStringLiteral("/ Arc")),
              0);
    EXPECT_EQ(dialogLog(), QString());
    // A link is never made, not even one that points inside: a later entry could go through it.
    EXPECT_NE(runQuoted(QStringLiteral("tar"),
                        links + QStringLiteral("\\in-link/") + out + QStringLiteral("/ Arc")),
              0);
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("in-link")));
    EXPECT_FALSE(QFileInfo(out + QStringLiteral("in-link")).isSymLink());
}

// tar keeps a hard link's data with the first name only; extracted alone it still gets it.
TEST_F(HelperTest, HardLinkedTarEntryGetsItsData) {
    const QString src = work(QStringLiteral("src"));
    ASSERT_TRUE(writeBytes(src + QStringLiteral("/b.txt"), "shared"));
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/sub")));
    ASSERT_EQ(::link(QFile::encodeName(src + QStringLiteral("/b.txt")).constData(),
                     QFile::encodeName(src + QStringLiteral("/sub/again.txt")).constData()),
              0);
    const QString archive = work(QStringLiteral("h.tar"));
    ASSERT_EQ(tool(QStringLiteral("tar"),
                   {QStringLiteral("-cf"), archive, QStringLiteral("b.txt"),
                    QStringLiteral("sub/again.txt")},
                   src),
              0);
    const QString out = work(QStringLiteral("out/"));
    ASSERT_EQ(runQuoted(QStringLiteral("tar"), archive + QStringLiteral("\\sub\\again.txt/") + out +
                                                   QStringLiteral("/ Arc")),
              0);
    EXPECT_EQ(readAll(out + QStringLiteral("sub/again.txt")), QByteArray("shared"));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("b.txt")));
}

// A link that already sits in the output folder is not followed on the way to an entry.
TEST_F(HelperTest, ExistingLinkInTheOutputFolderIsNotFollowed) {
    const QString archive = makeArchive(kFormats[1], {{QStringLiteral("esc/evil.txt"), "x"}},
                                        QStringLiteral("esc.tar"));
    const QString out = work(QStringLiteral("T/"));
    const QString elsewhere = work(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, out + QStringLiteral("esc")));
    EXPECT_NE(runQuoted(QStringLiteral("tar"), archive + QStringLiteral("\\esc\\evil.txt/") + out +
                                                   QStringLiteral("/ Arc")),
              0);
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/evil.txt")));
}

} // namespace
} // namespace quillon::test
