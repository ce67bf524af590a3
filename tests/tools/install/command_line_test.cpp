// The command line of quillon and quillon-tool as a user and a packager meet it: --help and
// --version answer and end, an unknown option is refused in one line with exit 2, and the
// program's own arguments (a path, even one starting with "-") still open.
#include "tests/support/temp_app_dir.h"
#include "tests/tools/install/install_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

struct OptionCase {
    const char* program;
    QStringList args;
    int exitCode;
    const char* outHas; // in standard output ("" for none expected)
    const char* errHas; // in the one line of standard error ("" for no error output)
};

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, AnswerAndEndWithoutStartingTheProgram) {
    const OptionCase& c = GetParam();
    TempAppDir app; // a private copy: nothing may be written into it
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    const Finished r =
        runProgram(app.file(QLatin1String(c.program)), c.args, env, home.path(), 30000);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out.toStdString() << r.err.toStdString();
    const QString out = QString::fromUtf8(r.out), err = QString::fromUtf8(r.err);
    if (*c.outHas)
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.outHas))) << out.toStdString();
    else
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    if (*c.errHas) {
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.errHas))) << err.toStdString();
        EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
    } else {
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    }
    // No window, no mailbox, no settings: the start ended before any of it.
    for (const char* f : {"Mehwnd.tmp", "Quillon.ini"})
        EXPECT_FALSE(QFileInfo::exists(app.file(QLatin1String(f)))) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Options,
    ::testing::Values(
        OptionCase{"quillon", {"--help"}, 0, "quillon --help | --version", ""},
        OptionCase{"quillon", {"-h"}, 0, "Quillon.ini", ""},
        OptionCase{"quillon", {"--version"}, 0, "quillon " QUILLON_TEST_PROJECT_VERSION "\n", ""},
        OptionCase{"quillon", {"--bogus"}, 2, "", "unknown option '--bogus'"},
        OptionCase{"quillon", {"-x", "clip.avi"}, 2, "", "unknown option '-x'"},
        OptionCase{"quillon-tool", {"--help"}, 0, "  quillon-tool report", ""},
        OptionCase{"quillon-tool", {"--version"}, 0,
                   "quillon-tool " QUILLON_TEST_PROJECT_VERSION "\n", ""},
        OptionCase{"quillon-tool", {"--bogus"}, 2, "", "unknown option '--bogus'"},
        OptionCase{"quillon-tool", {"no-such-verb"}, 2, "", "unknown verb 'no-such-verb'"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Options, HelpSaysWhereTheSettingsLive) {
    TempAppDir app;
    for (const char* program : {"quillon", "quillon-tool"}) {
        const Finished r = runProgram(app.file(QLatin1String(program)), {QStringLiteral("--help")});
        ASSERT_EQ(r.exitCode, 0) << program;
        const QString out = QString::fromUtf8(r.out);
        EXPECT_TRUE(out.contains(QStringLiteral("Quillon.ini")) &&
                    out.contains(QStringLiteral("/Quillon")) &&
                    out.contains(QStringLiteral("registry.reg")))
            << out.toStdString();
    }
}

// A file whose name starts with "-" is a file, not an option: it opens, given as it stands and
// after "--".
class DashFile : public ::testing::TestWithParam<QStringList> {};

TEST_P(DashFile, Opens) {
    TempAppDir app;
    QTemporaryDir home;
    const QString clip = home.filePath(QStringLiteral("-clip.avi"));
    QFile f(clip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not really a video");
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLON_TEST_LOG"), home.filePath(QStringLiteral("test.log")));
    env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), home.filePath(QStringLiteral("dialogs.log")));
    env.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
    ChildProcess p;
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(home.path());
    p.start(app.file(QStringLiteral("quillon")), GetParam());
    const auto readLog = [&] {
        QFile log(home.filePath(QStringLiteral("test.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    const QString opened = QStringLiteral("\t") + clip + u'\t';
    QElapsedTimer t;
    t.start();
    while (!readLog().contains(opened) && t.elapsed() < 60000 && p.running())
        p->waitForFinished(100);
    const bool running = p.running();
    const int exitCode = running ? 0 : p->exitCode();
    p.end(15000);
    EXPECT_TRUE(running) << "ended with " << exitCode;
    EXPECT_TRUE(readLog().contains(QStringLiteral("open\t")) && readLog().contains(opened))
        << readLog().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Forms, DashFile,
                         ::testing::Values(QStringList{QStringLiteral("-clip.avi")},
                                           QStringList{QStringLiteral("--"),
                                                       QStringLiteral("-clip.avi")}),
                         [](const auto& info) { return info.index == 0 ? "AsItStands" : "AfterDashes"; });

} // namespace
