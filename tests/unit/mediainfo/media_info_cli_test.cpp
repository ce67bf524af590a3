// quillon-tool mediainfo run as a process.
#include "tests/support/temp_app_dir.h"

#include "crafted_media.h"

#include "common/file_names.h"
#include "main/browser/folder_listing.h"
#include "main/mediainfo/media_info_reader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstdio>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"
#include "tests/support/raw_tree.h"

using namespace quillon::test;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun tool(const QStringList& args) {
    QProcess p;
    p.start(builtAppDir() + QStringLiteral("quillon-tool"), QStringList{"mediainfo"} + args);
    ToolRun r;
    if (!p.waitForFinished(20000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class CliMediaInfo : public testing::Test {
protected:
    void SetUp() override {
        Bytes flash(40);
        flash.put(0, QByteArray("FWS")).put(19, {100, 0});
        flashPath = files.write(QStringLiteral("ムービー.swf"), flash);
        AviHeader h;
        h.codec = "DX50";
        h.handler = "DX50";
        Bytes avi = aviStart(h);
        avi.append(list("movi", chunk("01wb", bytes({0xFF, 0xFB, 0x90, 0x64}))));
        aviPath = files.write(QStringLiteral("clip.avi"), avi);
        wmvPath = files.write(QStringLiteral("clip.wmv"), Bytes(300));
        missingPath = files.path(QStringLiteral("missing.avi"));
    }

    CraftedFiles files;
    QString flashPath, aviPath, wmvPath, missingPath;
};

TEST_F(CliMediaInfo, OneLinePerFileInOrder) {
    const ToolRun r = tool({aviPath, flashPath, wmvPath});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("DivX5 640x480 25fps 44.1kHz 128kbps\n"
                                    "Flashムービー 99フレーム\n"
                                    "Unknown\n"));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(CliMediaInfo, EntriesFlagFollowsATab) {
    const ToolRun r = tool({QStringLiteral("--entries"), flashPath, wmvPath, missingPath});
    EXPECT_EQ(r.out, QStringLiteral("Flashムービー 99フレーム\t1\nUnknown\t0\n\t0\n"));
    EXPECT_EQ(r.exitCode, 1);
}

TEST_F(CliMediaInfo, UnopenableFileGivesAnEmptyLineAndAnError) {
    const ToolRun r = tool({missingPath, aviPath});
    EXPECT_EQ(r.out, QStringLiteral("\nDivX5 640x480 25fps 44.1kHz 128kbps\n"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(missingPath)) << r.err.toStdString();
}

TEST_F(CliMediaInfo, NoFileIsAUsageError) {
    const ToolRun r = tool({});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage"))) << r.err.toStdString();
}

} // namespace

namespace {

// Writes bytes to a file whose name is given as bytes (Qt cannot make names that are not
// UTF-8).
bool writeRaw(const QByteArray& path, const QByteArray& data) {
    FILE* f = fopen(path.constData(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(data.constData(), 1, size_t(data.size()), f) == size_t(data.size());
    return fclose(f) == 0 && ok;
}

} // namespace

// Names that are not UTF-8 (old Shift-JIS names, stray bytes) are listed as text that opens
// the file again, and the tool reads them whether given as that text or as the raw bytes.
TEST_F(CliMediaInfo, NamesThatAreNotUtf8AreListedAndOpened) {
    QFile avi(aviPath);
    ASSERT_TRUE(avi.open(QIODevice::ReadOnly));
    const QByteArray data = avi.readAll();
    const QTemporaryDir folder;
    const quillon::test::RawContentsRemover emptied{QFile::encodeName(folder.path())};
    const QByteArray base = QFile::encodeName(folder.path()) + '/';
    const QByteArray sjisName =
        QTextCodec::codecForName("Windows-31J")->fromUnicode(QStringLiteral("動画.avi"));
    const QByteArray strayName("clip\xFF.avi");
    ASSERT_TRUE(writeRaw(base + sjisName, data));
    ASSERT_TRUE(writeRaw(base + strayName, data));

    QStringList names;
    for (const quillon::listing::FileEntry& e : quillon::listing::readFiles(folder.path()))
        names << e.name;
    names.sort();
    const QString stray = quillon::file_names::fromBytes(strayName);
    EXPECT_EQ(names, (QStringList{stray, QStringLiteral("動画.avi")}));
    EXPECT_FALSE(stray.contains(QChar(0xFFFD)));

    const QString expected = QStringLiteral("DivX5 640x480 25fps 44.1kHz 128kbps");
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder.path() + u'/' + name;
        EXPECT_EQ(quillon::readMediaInfo(path).text, expected);
        const ToolRun r = tool({path});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, expected + u'\n');
    }
    // The raw bytes on the command line, as a shell passes them.
    for (const QByteArray& name : {sjisName, strayName}) {
        QProcess p;
        p.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import subprocess,sys\n"
                                "r = subprocess.run([sys.argv[1], 'mediainfo',\n"
                                "                    bytes.fromhex(sys.argv[2])],\n"
                                "                   capture_output=True)\n"
                                "sys.stdout.buffer.write(r.stdout); sys.exit(r.returncode)\n"),
                 builtAppDir() + QStringLiteral("quillon-tool"),
                 QString::fromLatin1((base + name).toHex())});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), expected + u'\n');
    }
}
