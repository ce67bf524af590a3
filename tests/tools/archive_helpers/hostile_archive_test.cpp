// Hostile and damaged archives against every helper: link chains, "." and ".." steps, links
// already on disk, CRCs that do not match, entries far larger than their packing, and entry
// names that are not UTF-8. Each run is checked against a snapshot of the folder around the
// output folder: nothing outside it may change.
#include "tests/support/temp_app_dir.h"
#include "tests/tools/archive_helpers/rar4_writer.h"
#include "tests/tools/archive_helpers/rar5_writer.h"
#include "tests/support/raw_tree.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>

#include <memory>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::test {
namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

int tool(const QString& program, const QStringList& args, const QString& cwd) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    return p.exitCode();
}

int python(const QString& script, const QStringList& args, const QString& cwd) {
    return tool(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + args, cwd);
}

// An LZH archive with level-0 headers and stored entries, written here: the lha program
// converts names and cannot store Shift-JIS ones as they are. Arguments: the archive, then
// "name|data" pairs in CP932; a data of "BADCRC:..." gets a CRC that does not match.
int makeLzh(const QString& archive, const QStringList& entries) {
    return python(QStringLiteral(
                      "import struct,sys\n"
                      "def crc16(d):\n"
                      "  c = 0\n"
                      "  for b in d:\n"
                      "    c ^= b\n"
                      "    for _ in range(8): c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1\n"
                      "  return c\n"
                      "out = b''\n"
                      "for pair in sys.argv[2:]:\n"
                      "  name, data = [x.encode('cp932') for x in pair.split('|')]\n"
                      "  crc = crc16(data)\n"
                      "  if data.startswith(b'BADCRC:'): crc ^= 0x5A5A\n"
                      "  body = b'-lh0-' + struct.pack('<IIIBB', len(data), len(data), 0x58210000,\n"
                      "                                0x20, 0) + bytes([len(name)]) + name\n"
                      "  body += struct.pack('<H', crc)\n"
                      "  out += bytes([len(body), sum(body) & 0xFF]) + body + data\n"
                      "open(sys.argv[1], 'wb').write(out + b'\\0')\n"),
                  QStringList{archive} + entries, QString());
}

// Everything below root as raw bytes: path -> kind, link target or content hash. Names that
// are not UTF-8 are walked as bytes (Qt cannot name them).
void snapshotInto(const QByteArray& root, const QByteArray& rel, const QByteArray& skip,
                  QMap<QByteArray, QByteArray>& out) {
    DIR* d = opendir((root + rel).constData());
    if (!d)
        return;
    while (const dirent* e = readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray r = rel + '/' + name;
        if (r == skip)
            continue;
        const QByteArray full = root + r;
        struct stat st {};
        if (lstat(full.constData(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            char buf[4096];
            const ssize_t n = readlink(full.constData(), buf, sizeof buf);
            out[r] = "link " + QByteArray(buf, n > 0 ? int(n) : 0);
        } else if (S_ISDIR(st.st_mode)) {
            out[r] = "dir";
            snapshotInto(root, r, skip, out);
        } else {
            QFile f(QString::fromUtf8(full));
            QByteArray data;
            if (f.open(QIODevice::ReadOnly))
                data = f.readAll();
            out[r] = "file " + QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex();
        }
    }
    closedir(d);
}

QMap<QByteArray, QByteArray> snapshot(const QString& root, const QString& skipRelative) {
    QMap<QByteArray, QByteArray> out;
    snapshotInto(QFile::encodeName(root), {}, '/' + QFile::encodeName(skipRelative), out);
    return out;
}

// Whether anything below folder is a symbolic link.
bool holdsLinks(const QString& folder) {
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isSymLink())
            return true;
    }
    return false;
}

class Hostile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app_ = std::make_unique<TempAppDir>(); }
    static void TearDownTestSuite() { app_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(app_->isValid());
        ASSERT_TRUE(work_.isValid());
        QFile::remove(app_->file(QStringLiteral("Quillon.ini")));
        // The sentinel tree: files beside and above the output folder, a precious file that
        // links in the output folder may point at.
        ASSERT_TRUE(writeBytes(work(QStringLiteral("tree/precious.txt")), "keep me"));
        ASSERT_TRUE(writeBytes(work(QStringLiteral("tree/deep/sibling.txt")), "sibling"));
        ASSERT_TRUE(QDir().mkpath(out()));
    }

    QString work(const QString& relative = {}) const { return work_.path() + u'/' + relative; }
    // The output folder, two levels below the sentinel tree's top.
    QString out(const QString& relative = {}) const {
        return work(QStringLiteral("tree/deep/QuillonTemp/")) + relative;
    }
    QString dialogLog() const {
        QFile f(work(QStringLiteral("dialogs.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QMap<QByteArray, QByteArray> outsideSnapshot() const {
        return snapshot(work(QStringLiteral("tree")), QStringLiteral("deep/QuillonTemp"));
    }

    int runQuoted(const QString& program, const QString& argument) const {
        QFile::remove(work(QStringLiteral("dialogs.log")));
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QUILLON_DIALOG_LOG"), work(QStringLiteral("dialogs.log")));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(e);
        p.start(app_->file(QStringLiteral("prg/") + program + u'/' + program),
                {u'"' + argument + u'"'});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
            p.kill();
            p.waitForFinished(5000);
            return -1;
        }
        return p.exitCode();
    }
    int extract(const QString& program, const QString& archive, const QString& entry,
                const QString& outputFolder) const {
        return runQuoted(program, archive + u'\\' + entry + u'/' + outputFolder +
                                      QStringLiteral("/ Arc"));
    }
    QByteArray listing(const QString& program, const QString& archive) const {
        QFile::remove(app_->file(QStringLiteral("ramdl.tmp")));
        EXPECT_EQ(runQuoted(program, archive), 0);
        return readAll(app_->file(QStringLiteral("ramdl.tmp")));
    }

    static inline std::unique_ptr<TempAppDir> app_;
    QTemporaryDir work_;
    // The extracted names that are not UTF-8.
    quillon::test::RawContentsRemover emptied_{QFile::encodeName(work_.path())};
};

// The archive of the link chain: "./d/x" a link to "..", "./victim" a link to
// "d/x/../../outside", and "payload.txt". Made in the format of each helper that can hold
// links; cab and lzh archives made here hold no links and get the plain entry only.
struct Chain {
    const char* program;
    const char* extension;
};

const Chain kChains[] = {{"zip", "zip"}, {"tar", "tar"}, {"lzh", "lzh"},
                         {"cab", "cab"}, {"rar", "rar"}, {"unrar", "rar"}};

std::ostream& operator<<(std::ostream& os, const Chain& c) {
    return os << c.program;
}

class EachHelper : public Hostile, public ::testing::WithParamInterface<Chain> {
protected:
    // The chain archive, named "victim" so that its top-level folder in the work folder is
    // where the "victim" link would sit.
    QString makeChain() {
        const Chain& c = GetParam();
        const QString ext = QLatin1String(c.extension);
        const QString archive = work(QStringLiteral("victim.") + ext);
        const QString src = work(QStringLiteral("src"));
        EXPECT_TRUE(QDir().mkpath(src + QStringLiteral("/d")));
        EXPECT_TRUE(writeBytes(src + QStringLiteral("/payload.txt"), "payload"));
        QFile::link(QStringLiteral(".."), src + QStringLiteral("/d/x"));
        QFile::link(QStringLiteral("d/x/../../outside"), src + QStringLiteral("/victim"));
        int rc = -1;
        if (ext == QLatin1String("zip")) {
            rc = python(QStringLiteral(
                            "import zipfile,sys\n"
                            "def link(z, name, target):\n"
                            "  i = zipfile.ZipInfo(name); i.create_system = 3\n"
                            "  i.external_attr = 0o120777 << 16; z.writestr(i, target)\n"
                            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                            "  link(z, './d/x', '..')\n"
                            "  link(z, './victim', 'd/x/../../outside')\n"
                            "  z.writestr('payload.txt', 'payload')\n"),
                        {archive}, src);
        } else if (ext == QLatin1String("tar")) {
            rc = tool(QStringLiteral("tar"),
                      {QStringLiteral("-cf"), archive, QStringLiteral("./d/x"),
                       QStringLiteral("./victim"), QStringLiteral("payload.txt")},
                      src);
        } else if (ext == QLatin1String("lzh")) {
            // The lha program follows links instead of storing them: the plain entry only.
            rc = makeLzh(archive, {QStringLiteral("payload.txt|payload")});
        } else if (ext == QLatin1String("cab")) {
            rc = tool(QStringLiteral("gcab"),
                      {QStringLiteral("-c"), archive, QStringLiteral("payload.txt")}, src);
        } else {
            rc = writeBytes(archive,
                            makeStoredRar4({{QStringLiteral(".\\d\\x"), {}, false, {}, ".."},
                                            {QStringLiteral(".\\victim"),
                                             {},
                                             false,
                                             {},
                                             "d/x/../../outside"},
                                            {QStringLiteral("payload.txt"), "payload", false}}))
                     ? 0
                     : 1;
        }
        EXPECT_EQ(rc, 0) << "could not make " << archive.toStdString();
        return archive;
    }
};

TEST_P(EachHelper, LinkChainNeverLeadsOutOfTheOutputFolder) {
    const QString program = QLatin1String(GetParam().program);
    const QString archive = makeChain();
    // A link already in the work folder, where an entry of the archive will be written.
    ASSERT_TRUE(QDir().mkpath(out(QStringLiteral("other"))));
    ASSERT_TRUE(QFile::link(work(QStringLiteral("tree/precious.txt")),
                            out(QStringLiteral("other/payload.txt"))));
    const auto before = outsideSnapshot();

    // What a user's clicks ask for: the folder ".\d\" and its "x", then the top-level
    // "victim", then "payload.txt" into the archive's own folder (named "victim"), and the
    // same again with the "." steps the archive holds; the rar helpers also get "*.*".
    const QStringList folders = {out(), out(), out(), out(), out(QStringLiteral("victim")),
                                 out(QStringLiteral("victim")), out(QStringLiteral("other"))};
    const QStringList entries = {QStringLiteral("d\\x"),         QStringLiteral(".\\d\\x"),
                                 QStringLiteral("victim"),       QStringLiteral(".\\victim"),
                                 QStringLiteral("payload.txt"),  QStringLiteral("*.*"),
                                 QStringLiteral("payload.txt")};
    for (qsizetype i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].toStdString() + " -> " + folders[i].toStdString());
        extract(program, archive, entries[i], folders[i]);
        EXPECT_EQ(outsideSnapshot(), before);
        EXPECT_FALSE(holdsLinks(out(QStringLiteral("victim"))));
        EXPECT_FALSE(QFileInfo(out(QStringLiteral("d/x"))).isSymLink());
        EXPECT_FALSE(QFileInfo(out(QStringLiteral("victim"))).isSymLink());
    }
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("tree/deep/outside"))));
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("tree/outside"))));
    // The plain entry came out, and the link in its place was replaced, not written through.
    EXPECT_EQ(readAll(out(QStringLiteral("victim/payload.txt"))), QByteArray("payload"));
    EXPECT_EQ(readAll(out(QStringLiteral("other/payload.txt"))), QByteArray("payload"));
    EXPECT_FALSE(QFileInfo(out(QStringLiteral("other/payload.txt"))).isSymLink());
    EXPECT_EQ(readAll(work(QStringLiteral("tree/precious.txt"))), QByteArray("keep me"));
}

// A link entry is listed (without its "." step) but never extracted: the bad-archive message.
TEST_P(EachHelper, LinkEntriesAreListedButRefused) {
    const Chain& c = GetParam();
    if (QLatin1String(c.extension) == QLatin1String("cab") ||
        QLatin1String(c.extension) == QLatin1String("lzh"))
        GTEST_SKIP() << "no link entries in the archives made here";
    const QString program = QLatin1String(c.program);
    const QString archive = makeChain();
    const QByteArray lines = listing(program, archive);
    EXPECT_TRUE(lines.contains("victim\r\n")) << lines.toStdString();
    EXPECT_FALSE(lines.contains(".\\")) << lines.toStdString();
    EXPECT_NE(extract(program, archive, QStringLiteral("victim"), out()), 0);
    EXPECT_TRUE(dialogLog().contains(QStringLiteral("書庫ではない、または壊れています。")))
        << dialogLog().toStdString();
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("victim"))));
}

INSTANTIATE_TEST_SUITE_P(Helpers, EachHelper, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.program); });

// The output folder itself given as a link to a folder elsewhere is refused.
TEST_F(Hostile, OutputFolderThatIsALinkIsRefused) {
    const QString archive = work(QStringLiteral("a.zip"));
    ASSERT_EQ(python(QStringLiteral("import zipfile,sys\n"
                                    "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                    "  z.writestr('a.txt', 'a')\n"),
                     {archive}, work()),
              0);
    ASSERT_TRUE(QFile::link(work(QStringLiteral("tree")), out(QStringLiteral("a"))));
    const auto before = outsideSnapshot();
    EXPECT_NE(extract(QStringLiteral("zip"), archive, QStringLiteral("a.txt"),
                      out(QStringLiteral("a"))),
              0);
    EXPECT_EQ(outsideSnapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("tree/a.txt"))));
}

// Damaged data: an entry whose stored CRC does not match is a failure, and nothing of it
// stays on disk (no file, no temporary file).
TEST_F(Hostile, EntryWithABadCrcFailsAndLeavesNothing) {
    // A stored ZIP entry with one data byte changed after the CRC was taken.
    const QString zip = work(QStringLiteral("crc.zip"));
    ASSERT_EQ(python(QStringLiteral(
                         "import zipfile,sys\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
                         "  z.writestr('data.txt', 'A' * 4000)\n"
                         "b = bytearray(open(sys.argv[1], 'rb').read())\n"
                         "i = b.index(b'AAAA'); b[i + 100] = ord('B')\n"
                         "open(sys.argv[1], 'wb').write(b)\n"),
                     {zip}, work()),
              0);
    // An LZH entry whose stored CRC does not match.
    const QString lzh = work(QStringLiteral("crc.lzh"));
    ASSERT_EQ(makeLzh(lzh, {QStringLiteral("data.txt|BADCRC:") + QString(4000, u'A')}), 0);
    const QString rar = work(QStringLiteral("crc.rar"));
    ASSERT_TRUE(writeBytes(
        rar, makeStoredRar4({{QStringLiteral("data.txt"), QByteArray(4000, 'A'), false, {}, {},
                              true}})));

    struct Case {
        const char* program;
        QString archive;
    };
    for (const Case& c : {Case{"zip", zip}, Case{"lzh", lzh}, Case{"rar", rar},
                          Case{"unrar", rar}}) {
        SCOPED_TRACE(c.program);
        const QString folder = out(QLatin1String(c.program));
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_NE(extract(QLatin1String(c.program), c.archive, QStringLiteral("data.txt"), folder),
                  0);
        EXPECT_TRUE(dialogLog().startsWith(QStringLiteral("解凍エラー\t") + c.archive))
            << dialogLog().toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
    }
}

// An entry far larger than its packing stops at the limit with a message instead of filling
// the disk; the limit is the setting CONTROL ArcExtractLimit (MiB).
TEST_F(Hostile, EntryBeyondTheLimitIsNotWritten) {
    ASSERT_TRUE(app_->writeFile(QStringLiteral("Quillon.ini"),
                                "[CONTROL]\r\nArcExtractLimit=1\r\n"));
    const QString zip = work(QStringLiteral("bomb.zip"));
    ASSERT_EQ(python(QStringLiteral(
                         "import zipfile,sys\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "  z.writestr('big.bin', b'\\0' * (3 << 20))\n"
                         "  z.writestr('small.bin', b'\\0' * (512 << 10))\n"),
                     {zip}, work()),
              0);
    ASSERT_LT(QFileInfo(zip).size(), 64 * 1024);
    const QString src = work(QStringLiteral("tarsrc"));
    ASSERT_TRUE(writeBytes(src + QStringLiteral("/big.bin"), QByteArray(3 << 20, '\0')));
    const QString tgz = work(QStringLiteral("bomb.tar"));
    ASSERT_EQ(tool(QStringLiteral("tar"), {QStringLiteral("-czf"), tgz, QStringLiteral("big.bin")},
                   src),
              0);
    struct Case {
        const char* program;
        QString archive;
    };
    for (const Case& c : {Case{"zip", zip}, Case{"tar", tgz}}) {
        SCOPED_TRACE(c.program);
        EXPECT_NE(extract(QLatin1String(c.program), c.archive, QStringLiteral("big.bin"), out()), 0);
        EXPECT_EQ(dialogLog(), QStringLiteral("解凍エラー\t") + c.archive +
                                   QStringLiteral("\\nbig.bin\\nは展開すると 1 MB "
                                                  "を超えるため、解凍を中止しました。\n"));
        EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("big.bin"))));
    }
    EXPECT_EQ(extract(QStringLiteral("zip"), zip, QStringLiteral("small.bin"), out()), 0);
    EXPECT_EQ(QFileInfo(out(QStringLiteral("small.bin"))).size(), 512 << 10);
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden), QStringList{"small.bin"});
}

// Names: Shift-JIS names whose second byte is "\" stay whole in RAR listings; names that
// differ only in bytes that are not text list apart and extract their own data; a line break
// inside a name adds no line to the listing: it is listed escaped, and that line extracts it.
TEST_F(Hostile, EntryNamesStayWholeAndDistinct) {
    QTextCodec* sjis = QTextCodec::codecForName("Windows-31J");
    ASSERT_NE(sjis, nullptr);
    const QString hyou = QStringLiteral("表"); // 0x95 0x5C
    const QString so = QStringLiteral("ソフト");   // 0x83 0x5C ...
    const QString rar = work(QStringLiteral("names.rar"));
    ASSERT_TRUE(writeBytes(
        rar, makeStoredRar4({{{}, "one", false, sjis->fromUnicode(hyou + QStringLiteral(".txt"))},
                             {{}, "two", false,
                              "dir\\" + sjis->fromUnicode(so + QStringLiteral("\\") + hyou +
                                                          QStringLiteral(".jpg"))}})));
    const QString expectedRar = QStringLiteral("dir\\") + so + u'\\' + hyou +
                                QStringLiteral(".jpg\r\n") + hyou +
                                QStringLiteral(".txt\r\n\r\n");
    EXPECT_EQ(QString::fromUtf8(listing(QStringLiteral("rar"), rar)), expectedRar);
    ASSERT_EQ(extract(QStringLiteral("rar"), rar, QStringLiteral("dir\\") + so + u'\\' + hyou +
                                                      QStringLiteral(".jpg"),
                      out()),
              0);
    EXPECT_EQ(readAll(out(QStringLiteral("dir/") + so + u'/' + hyou + QStringLiteral(".jpg"))),
              QByteArray("two"));

    const QString tar = work(QStringLiteral("names.tar"));
    ASSERT_EQ(python(QStringLiteral(
                         "import tarfile,sys,io\n"
                         "with tarfile.open(sys.argv[1], 'w', format=tarfile.GNU_FORMAT,\n"
                         "                  encoding='utf-8', errors='surrogateescape') as t:\n"
                         "  for name, data in (('\\udcff1.txt', b'ff'), ('\\udcfe1.txt', b'fe'),\n"
                         "                     ('bad\\nline.txt', b'nl'), ('ok.txt', b'ok')):\n"
                         "    i = tarfile.TarInfo(name); i.size = len(data)\n"
                         "    t.addfile(i, io.BytesIO(data))\n"),
                     {tar}, work()),
              0);
    const QString lines = QString::fromUtf8(listing(QStringLiteral("tar"), tar));
    QStringList rows = lines.split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 6) << lines.toStdString(); // four rows, the extra line end, ""
    EXPECT_TRUE(rows.removeOne(QStringLiteral("ok.txt"))) << lines.toStdString();
    const QString broken = QStringLiteral("bad") + QChar(char16_t(0xF70A)) +
                           QStringLiteral("line.txt");
    EXPECT_TRUE(rows.removeOne(broken)) << lines.toStdString();
    EXPECT_FALSE(rows[0].isEmpty());
    EXPECT_FALSE(rows[1].isEmpty());
    EXPECT_NE(rows[0], rows[1]);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(extract(QStringLiteral("tar"), tar, rows[i], out(QStringLiteral("t"))), 0);
    }
    // Written with their own bytes, each with its own data.
    const QByteArray dir = QFile::encodeName(out(QStringLiteral("t/")));
    ASSERT_EQ(extract(QStringLiteral("tar"), tar, broken, out(QStringLiteral("t"))), 0);
    EXPECT_EQ(readAll(QFile::decodeName(dir + "bad\nline.txt")), QByteArray("nl"));
    FILE* a = fopen((dir + "\xff" "1.txt").constData(), "rb");
    FILE* b = fopen((dir + "\xfe" "1.txt").constData(), "rb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    char buf[8] = {};
    EXPECT_EQ(fread(buf, 1, sizeof buf, a), 2u);
    EXPECT_EQ(QByteArray(buf, 2), QByteArray("ff"));
    EXPECT_EQ(fread(buf, 1, sizeof buf, b), 2u);
    EXPECT_EQ(QByteArray(buf, 2), QByteArray("fe"));
    fclose(a);
    fclose(b);
}

// LZH archives from Japanese systems hold Shift-JIS names: every entry is listed, not only the
// ones before the first such name.
TEST_F(Hostile, ShiftJisLzhListsEveryEntry) {
    ASSERT_EQ(makeLzh(work(QStringLiteral("sj.lzh")),
                      {QStringLiteral("a.txt|a"), QStringLiteral("日本語.txt|日本語.txt"),
                       QStringLiteral("z.txt|z")}),
              0);
    EXPECT_EQ(QString::fromUtf8(listing(QStringLiteral("lzh"), work(QStringLiteral("sj.lzh")))),
              QStringLiteral("a.txt\r\nz.txt\r\n日本語.txt\r\n\r\n"));
    ASSERT_EQ(extract(QStringLiteral("lzh"), work(QStringLiteral("sj.lzh")),
                      QStringLiteral("日本語.txt"), out()),
              0);
    EXPECT_EQ(readAll(out(QStringLiteral("日本語.txt"))),
              QTextCodec::codecForName("Windows-31J")->fromUnicode(QStringLiteral("日本語.txt")));
}

// RAR: a link entry's packed size is its target, so it is listed; folders and empty files
// are not.
TEST_F(Hostile, RarListsLinkEntries) {
    const QString rar = work(QStringLiteral("link.rar"));
    ASSERT_TRUE(writeBytes(rar, makeStoredRar4({{QStringLiteral("a.txt"), "a", false},
                                                {QStringLiteral("ln"), {}, false, {}, "a.txt"},
                                                {QStringLiteral("empty"), {}, false}})));
    EXPECT_EQ(listing(QStringLiteral("rar"), rar), QByteArray("a.txt\r\nln\r\n\r\n"));
}

// RAR 5 keeps a link's target in a record of its header: its packed size is 0, and like every
// entry of packed size 0 it is not listed. Its files are.
TEST_F(Hostile, Rar5LinkEntriesOfPackedSizeZeroAreNotListed) {
    const QString rar = work(QStringLiteral("link5.rar"));
    ASSERT_TRUE(writeBytes(rar, makeStoredRar5({{"a.txt", "a", {}},
                                                {"ln", {}, "a.txt"},
                                                {"sub/b.txt", "bb", {}}})));
    EXPECT_EQ(listing(QStringLiteral("rar"), rar), QByteArray("a.txt\r\nsub\\b.txt\r\n\r\n"));
    EXPECT_EQ(extract(QStringLiteral("rar"), rar, QStringLiteral("sub\\b.txt"), out()), 0);
    EXPECT_EQ(readAll(out(QStringLiteral("sub/b.txt"))), QByteArray("bb"));
}

} // namespace
} // namespace quillon::test

namespace quillon::test {
namespace {

// Hard links of a tar name another entry's data: one that names a path outside the archive
// (absolute, "..") or no entry at all gets nothing, and nothing outside changes.
TEST_F(Hostile, HardLinksOutOfTheArchiveGetNothing) {
    const QString tar = work(QStringLiteral("hard.tar"));
    ASSERT_EQ(python(QStringLiteral(
                         "import tarfile,sys,io\n"
                         "with tarfile.open(sys.argv[1], 'w') as t:\n"
                         "  for name, target in (('abs', '/etc/passwd'), ('up', '../precious.txt'),\n"
                         "                       ('none', 'not-there.txt')):\n"
                         "    i = tarfile.TarInfo(name); i.type = tarfile.LNKTYPE\n"
                         "    i.linkname = target; t.addfile(i)\n"),
                     {tar}, work()),
              0);
    const auto before = outsideSnapshot();
    for (const char* entry : {"abs", "up", "none"}) {
        SCOPED_TRACE(entry);
        EXPECT_NE(extract(QStringLiteral("tar"), tar, QLatin1String(entry), out()), 0);
        EXPECT_FALSE(QFileInfo::exists(out(QLatin1String(entry))));
        EXPECT_EQ(outsideSnapshot(), before);
    }
}

} // namespace
} // namespace quillon::test
