// quillon-tool mediainfo run as a process.
#include "tests/support/temp_app_dir.h"

#include "crafted_media.h"

#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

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
