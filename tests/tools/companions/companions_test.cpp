// The companion programs started as processes, offscreen, with the argument the main program
// passes; their window texts are read from the dump they write for tests.
#include "tests/support/gtest_qt.h"
#include "tests/support/temp_app_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace quillon::test {
namespace {

// One dump block: control name -> shown text.
using Block = QMap<QString, QString>;

struct ProgramRun {
    int exitCode = -1;
    bool finished = false;
    QList<Block> blocks;
    QStringList dialogs; // "title<TAB>text" of each box
    QByteArray out;
};

class Companions : public ::testing::Test {
protected:
    QTemporaryDir work;
    QString app = builtAppDir();

    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = work.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    ProgramRun run(const QString& program, const QStringList& args,
            const QMap<QString, QString>& env = {}, int timeoutMs = 120000) {
        const QString dump = work.filePath(QStringLiteral("dump.txt"));
        const QString log = work.filePath(QStringLiteral("dialogs.txt"));
        QFile::remove(dump);
        QFile::remove(log);
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QUILLON_WINDOW_DUMP"), dump);
        e.insert(QStringLiteral("QUILLON_WINDOW_DUMP_QUIT"), QStringLiteral("1"));
        e.insert(QStringLiteral("QUILLON_DIALOG_LOG"), log);
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
        for (auto it = env.begin(); it != env.end(); ++it)
            e.insert(it.key(), it.value());
        p.setProcessEnvironment(e);
        p.start(app + program, args);
        ProgramRun r;
        r.finished = p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit;
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
        }
        r.exitCode = p.exitCode();
        r.out = p.readAllStandardOutput();
        QFile d(dump);
        if (d.open(QIODevice::ReadOnly)) {
            Block b;
            for (const QString& line : QString::fromUtf8(d.readAll()).split(u'\n')) {
                if (line == QStringLiteral("--")) {
                    r.blocks << b;
                    b.clear();
                } else if (const qsizetype tab = line.indexOf(u'\t'); tab > 0) {
                    QString v = line.mid(tab + 1);
                    v.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
                    v.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
                    v.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
                    v.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
                    b[line.left(tab)] = v;
                }
            }
        }
        QFile l(log);
        if (l.open(QIODevice::ReadOnly))
            r.dialogs = QString::fromUtf8(l.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return r;
    }
};

TEST_F(Companions, CheckwellShowsTheCrcOfAFileWithBlanksInItsPath) {
    const QString path = file(QStringLiteral("a folder/nine digits.txt"), "123456789");
    for (const auto& [width, crc] : {std::pair{16, "6F91"}, {32, "CBF43926"}}) {
        const ProgramRun r = run(QStringLiteral("prg/CRC/Checkwell"),
                          {u'"' + path + QStringLiteral("/ %1 15\"").arg(width)});
        ASSERT_TRUE(r.finished);
        ASSERT_GE(r.blocks.size(), 2);
        const Block& first = r.blocks.first();
        EXPECT_EQ(first["caption"], QStringLiteral("CRC取得中"));
        EXPECT_EQ(first["Label3"], QStringLiteral("0%完了"));
        EXPECT_EQ(first["Label1"], QStringLiteral("/ 10 byte"));
        EXPECT_EQ(first["Command1"], QStringLiteral("OK [disabled]"));
        for (const Block& b : r.blocks.mid(0, r.blocks.size() - 1))
            EXPECT_EQ(b["Label2"], QStringLiteral("0 byte"));
        const Block& last = r.blocks.last();
        EXPECT_EQ(last["caption"], QStringLiteral("CRC取得完了 - ") + path);
        EXPECT_TRUE(last["Text1"].startsWith(QStringLiteral("CRC値(%1bit)[ %2 ]   処理時間[ ")
                                                 .arg(width)
                                                 .arg(QString::fromLatin1(crc))))
            << last["Text1"].toStdString();
        EXPECT_TRUE(last["Text1"].endsWith(QStringLiteral("秒 ]")));
        EXPECT_EQ(last["Label3"], QStringLiteral("100%完了"));
        EXPECT_EQ(last["Label2"], QStringLiteral("10 byte"));
        EXPECT_EQ(last["Command1"], QStringLiteral("OK"));
        EXPECT_EQ(last["ProgressBar1"], QStringLiteral("10/10"));
    }
}

TEST_F(Companions, CheckwellReportsAnUnreadableFileAndEndsWithoutArgument) {
    const QString path = work.filePath(QStringLiteral("gone.bin"));
    const ProgramRun r = run(QStringLiteral("prg/CRC/Checkwell"), {u'"' + path + "/ 32 15\""});
    ASSERT_TRUE(r.finished);
    ASSERT_FALSE(r.blocks.isEmpty());
    EXPECT_EQ(r.blocks.last()["Text1"], QStringLiteral("ファイルを読み込めませんでした。"));
    EXPECT_FALSE(r.blocks.last()["Text1"].contains(QStringLiteral("CRC値")));

    const ProgramRun none = run(QStringLiteral("prg/CRC/Checkwell"), {});
    EXPECT_TRUE(none.finished);
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.blocks.isEmpty());
}

// Only regular files have a CRC: a pipe (which would wait for a writer for ever) and a device
// (no end, or no length) are files that cannot be read, in the window and in the verbs.
TEST_F(Companions, CrcOfAPipeOrADeviceIsRefusedAtOnce) {
    const QString fifo = work.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        const ProgramRun r = run(QStringLiteral("prg/CRC/Checkwell"),
                                 {u'"' + path + QStringLiteral("/ 32 15\"")}, {}, 20000);
        ASSERT_TRUE(r.finished);
        ASSERT_FALSE(r.blocks.isEmpty());
        EXPECT_EQ(r.blocks.last()["Text1"], QStringLiteral("ファイルを読み込めませんでした。"));
        EXPECT_EQ(r.blocks.last()["caption"], QStringLiteral("CRC取得失敗 - ") + path);
        for (const char* verb : {"crc16", "crc32"}) {
            SCOPED_TRACE(verb);
            const ProgramRun v = run(QStringLiteral("quillon-tool"), {verb, path}, {}, 20000);
            ASSERT_TRUE(v.finished);
            EXPECT_EQ(v.exitCode, 1);
            EXPECT_TRUE(v.out.isEmpty()) << v.out.toStdString();
        }
    }
}

TEST_F(Companions, BinaryFillsItsWindowQuotedOrNot) {
    QByteArray bytes("MZ");
    bytes.append(QByteArray(2000, '\0'));
    bytes[999] = 10;
    const QString path = file(QStringLiteral("x y/prog.exe"), bytes);
    for (const QStringList& args : {QStringList{u'"' + path + u'"'}, path.split(u' ')}) {
        const ProgramRun r = run(QStringLiteral("prg/Binary/Binary"), args);
        ASSERT_TRUE(r.finished);
        ASSERT_EQ(r.blocks.size(), 1);
        const Block& b = r.blocks.first();
        EXPECT_EQ(b["caption"], QStringLiteral("バイナリプレビュー"));
        EXPECT_EQ(b["Label3"], QStringLiteral("ファイル名 [ prog.exe ]"));
        EXPECT_EQ(b["Label4"], QStringLiteral("サイズ [ 2002 byte ]"));
        EXPECT_TRUE(b["Text1"].startsWith(QStringLiteral("----ヘッダ----\n\nMZ....")));
        EXPECT_TRUE(b["Text1"].contains(QStringLiteral("-1000から1063バイト-\n0A 00 ")));
    }
}

TEST_F(Companions, BinaryShowsTheNameOfAMissingFile) {
    const ProgramRun r = run(QStringLiteral("prg/Binary/Binary"), {work.filePath("none.dat")});
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.blocks.size(), 1);
    EXPECT_EQ(r.blocks[0]["Label3"], QStringLiteral("ファイル名 [ none.dat ]"));
    EXPECT_EQ(r.blocks[0]["Text1"], QString());
}

TEST_F(Companions, RollcallShowsTheDocumentAndSavesTheChosenType) {
    file(QStringLiteral("list/b.ogg"), "12345");
    file(QStringLiteral("list/a.mp3"), "1");
    const QString folder = work.filePath(QStringLiteral("list"));
    const ProgramRun r = run(QStringLiteral("prg/Rollcall/Rollcall"), {u'"' + folder + u'"'});
    ASSERT_TRUE(r.finished);
    ASSERT_FALSE(r.blocks.isEmpty());
    const Block& b = r.blocks.first();
    EXPECT_EQ(b["caption"], QStringLiteral("ファイルリスト作成"));
    EXPECT_EQ(b["Text1"], QStringLiteral("ファイルリスト"));
    EXPECT_EQ(b["Check1"], QStringLiteral("拡張子の書き込み [checked]"));
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(b["Text2"].contains(
        QStringLiteral(" ファイルリスト(%1/%2/%3版)").arg(today.year()).arg(today.month()).arg(today.day())));
    EXPECT_TRUE(b["Text2"].contains(QStringLiteral("a.mp3  ") + QString(14, u' ') +
                                    QStringLiteral("01 バイト")));

    // The fourth type shares "*.txt" with the first: the bare names are written.
    const QString target = work.filePath(QStringLiteral("names"));
    const ProgramRun saved = run(QStringLiteral("prg/Rollcall/Rollcall"), {u'"' + folder + u'"'},
                          {{QStringLiteral("QUILLON_SAVE_ANSWER"), QStringLiteral("4|") + target}});
    ASSERT_TRUE(saved.finished);
    QFile out(target + QStringLiteral(".txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("a\r\nb\r\n"));
}

// Every name is listed, also one that is not UTF-8 (by the program's escapes, which lead back
// to its bytes); a line break in a name stays inside its line, so no name adds an entry of
// its own to the ".m3u" list or the bare names.
TEST_F(Companions, RollcallListsEveryNameOnItsOwnLine) {
    const QString folder = work.filePath(QStringLiteral("odd"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray dir = QFile::encodeName(folder) + '/';
    for (const QByteArray& name : {QByteArray("x.mp3\nevil.mp3"), QByteArray("b\xE9.ogg"),
                                   QByteArray("plain.avi")}) {
        const int fd = ::open((dir + name).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "abc", 3), 3);
        ::close(fd);
    }
    const QString lf = QString(QChar(char16_t(0xF70A)));
    const QString e9 = QString(QChar(char16_t(0xF7E9)));
    const QStringList names = {QStringLiteral("b") + e9 + QStringLiteral(".ogg"),
                               QStringLiteral("plain.avi"),
                               QStringLiteral("x.mp3") + lf + QStringLiteral("evil.mp3")};
    QStringList paths;
    for (const QString& n : names)
        paths << folder + u'/' + n;
    const ProgramRun m3u =
        run(QStringLiteral("quillon-tool"), {"rollcall", "--format", "m3u", folder});
    EXPECT_EQ(m3u.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(m3u.out), paths.join(QStringLiteral("\r\n")) + "\r\n");
    const ProgramRun bare = run(QStringLiteral("quillon-tool"),
                                {"rollcall", "--format", "names", folder});
    EXPECT_EQ(QString::fromUtf8(bare.out),
              QStringLiteral("b") + e9 + QStringLiteral("\r\nplain\r\nx.mp3") + lf +
                  QStringLiteral("evil\r\n"));

    // The tool itself, saving the ".m3u" list.
    const QString target = work.filePath(QStringLiteral("list.m3u"));
    const ProgramRun saved = run(QStringLiteral("prg/Rollcall/Rollcall"), {u'"' + folder + u'"'},
                                 {{QStringLiteral("QUILLON_SAVE_ANSWER"), QStringLiteral("3|") + target}});
    ASSERT_TRUE(saved.finished);
    ASSERT_FALSE(saved.blocks.isEmpty());
    for (const QString& n : names)
        EXPECT_TRUE(saved.blocks.first()["Text2"].contains(n + QStringLiteral("  "))) << n.toStdString();
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), paths.join(QStringLiteral("\r\n")) + "\r\n");
}

// A folder that cannot be read is said to be so; an empty list would pass for an empty folder.
TEST_F(Companions, RollcallReportsAFolderItCannotRead) {
    QStringList folders = {work.filePath(QStringLiteral("gone")),
                           file(QStringLiteral("a file"), "x")};
    // A folder without the right to read it (root reads it all the same).
    const QString locked = work.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    file(QStringLiteral("locked/inside.mp3"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    if (::access(QFile::encodeName(locked).constData(), R_OK) != 0)
        folders << locked;
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const ProgramRun verb =
            run(QStringLiteral("quillon-tool"), {"rollcall", "--format", "m3u", folder});
        EXPECT_EQ(verb.exitCode, 1);
        EXPECT_TRUE(verb.out.isEmpty());
        const QString target = work.filePath(QStringLiteral("never.m3u"));
        const ProgramRun tool =
            run(QStringLiteral("prg/Rollcall/Rollcall"), {u'"' + folder + u'"'},
                {{QStringLiteral("QUILLON_SAVE_ANSWER"), QStringLiteral("3|") + target}});
        ASSERT_TRUE(tool.finished);
        EXPECT_EQ(tool.exitCode, 1);
        EXPECT_EQ(tool.dialogs, QStringList{QStringLiteral("注意\t") + folder +
                                            QStringLiteral("\\nを読み込めませんでした。")});
        EXPECT_FALSE(QFile::exists(target));
    }
    ::chmod(QFile::encodeName(locked).constData(), 0700);
}

TEST_F(Companions, CtxregEnablesTheButtonForTheOtherAction) {
    const ProgramRun fresh = run(QStringLiteral("IEOpen/Ctxreg"), {});
    ASSERT_TRUE(fresh.finished);
    ASSERT_EQ(fresh.blocks.size(), 1);
    EXPECT_EQ(fresh.blocks[0]["caption"], QStringLiteral("IEメニュー登録"));
    EXPECT_EQ(fresh.blocks[0]["cmdReg"], QStringLiteral("ｲﾝｽﾄｰﾙ(&R)"));
    EXPECT_EQ(fresh.blocks[0]["cmdUnReg"], QStringLiteral("ｱﾝｲﾝｽﾄｰﾙ(&U) [disabled]"));
    for (const char* page : {"IEOpen_1.htm", "IEOpen_2.htm", "IEOpen_3.htm"})
        EXPECT_TRUE(QFile::exists(app + "IEOpen/" + page)) << page;

    // After an install (the store file under XDG_CONFIG_HOME), only uninstall is offered.
    const QString store = work.filePath(QStringLiteral("config/Quillon/registry.reg"));
    QDir().mkpath(QFileInfo(store).path());
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Software\\Microsoft\\Internet Explorer\\MenuExt\\Quillonで開く]\n"
                           "@=s:/x/IEOpen_1.htm\ncontexts=d:34\n")
                .toUtf8());
    f.close();
    const ProgramRun again = run(QStringLiteral("IEOpen/Ctxreg"), {});
    ASSERT_EQ(again.blocks.size(), 1);
    EXPECT_EQ(again.blocks[0]["cmdReg"], QStringLiteral("ｲﾝｽﾄｰﾙ(&R) [disabled]"));
    EXPECT_EQ(again.blocks[0]["cmdUnReg"], QStringLiteral("ｱﾝｲﾝｽﾄｰﾙ(&U)"));
}

// Under the C locale the companion programs' own Qt texts (a question box, a save dialog with
// its detail view) are Japanese, as in the main program.
TEST_F(Companions, QtDialogTextsAreJapaneseWhateverTheLocale) {
    const QString folder = work.filePath(QStringLiteral("listed"));
    QDir().mkpath(folder);
    const struct {
        QString program;
        QStringList args;
    } programs[] = {{QStringLiteral("IEOpen/Ctxreg"), {}},
                    {QStringLiteral("prg/Rollcall/Rollcall"), {u'"' + folder + u'"'}}};
    const QMap<QString, QString> env = {{QStringLiteral("LANG"), QStringLiteral("C")},
                                        {QStringLiteral("LC_ALL"), QStringLiteral("C")},
                                        {QStringLiteral("LANGUAGE"), QString()},
                                        {QStringLiteral("QUILLON_WINDOW_DUMP_DIALOGS"), QStringLiteral("1")}};
    const Block japanese = {{QStringLiteral("caption"), QStringLiteral("Qt dialogs")},
                            {QStringLiteral("yes"), QStringLiteral("はい(&Y)")},
                            {QStringLiteral("no"), QStringLiteral("いいえ(&N)")},
                            {QStringLiteral("saveTitle"), QStringLiteral("名前を付けて保存")},
                            {QStringLiteral("lookIn"), QStringLiteral("アドレス:")},
                            {QStringLiteral("fileName"), QStringLiteral("ファイル名(&N):")},
                            {QStringLiteral("fileType"), QStringLiteral("ファイルの種類:")},
                            {QStringLiteral("columns"), QStringLiteral("名前|サイズ|タイプ|更新日")}};
    for (const auto& p : programs) {
        const ProgramRun r = run(p.program, p.args, env);
        ASSERT_TRUE(r.finished) << p.program.toStdString();
        ASSERT_GE(r.blocks.size(), 2) << p.program.toStdString();
        EXPECT_EQ(r.blocks.last(), japanese) << p.program.toStdString();
    }
}

TEST_F(Companions, ToolVerbs) {
    const QString nine = file(QStringLiteral("n.txt"), "123456789");
    EXPECT_EQ(run(QStringLiteral("quillon-tool"), {"crc16", nine}).out, "6F91\n");
    EXPECT_EQ(run(QStringLiteral("quillon-tool"), {"crc32", nine}).out, "CBF43926\n");
    const QString empty = file(QStringLiteral("e.bin"), {});
    EXPECT_EQ(run(QStringLiteral("quillon-tool"), {"crc16", empty}).out, "FFFF\n");
    EXPECT_EQ(run(QStringLiteral("quillon-tool"), {"crc32", empty}).out, "00000000\n");
    const ProgramRun missing = run(QStringLiteral("quillon-tool"), {"crc32", work.filePath("no")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());

    const QByteArray dump = run(QStringLiteral("quillon-tool"), {"binary", nine}).out;
    EXPECT_TRUE(dump.startsWith(QStringLiteral("----ヘッダ----\r\n\r\n123456789....").toUtf8()));
    EXPECT_TRUE(dump.endsWith(QByteArray("00 \n")));

    file(QStringLiteral("r/x.txt"), "abc");
    const QString folder = work.filePath(QStringLiteral("r"));
    const QByteArray text = run(QStringLiteral("quillon-tool"),
                                {"rollcall", "--format", "text", "--title", "T", "--date",
                                 "2026/01/02", folder})
                                .out;
    EXPECT_EQ(QString::fromUtf8(text), QString(74, u'=') + "\r\n T(2026/1/2版)\r\n" +
                                           QString(74, u'=') + "\r\n\r\n\r\nx.txt  " +
                                           QString(14, u' ') + "03 バイト\r\n\r\n");
    EXPECT_EQ(run(QStringLiteral("quillon-tool"), {"rollcall", "--format", "m3u", folder}).out,
              (folder + "/x.txt\r\n").toUtf8());
    EXPECT_EQ(run(QStringLiteral("quillon-tool"),
                  {"rollcall", "--format", "names", "--no-extension", folder})
                  .out,
              QByteArray("x\r\n"));
    EXPECT_EQ(run(QStringLiteral("quillon-tool"), {"rollcall", "--format", "pdf", folder}).exitCode,
              2);
}

} // namespace
} // namespace quillon::test
