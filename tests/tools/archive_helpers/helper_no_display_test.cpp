// A helper with a message to show and no display to show it on (a session without X or
// Wayland, a cron job, a lost DISPLAY): the message goes to stderr and the helper ends with its
// failure code, instead of Qt aborting the process.
#include "tests/support/child_process.h"
#include "tests/support/temp_app_dir.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace quillon::test;

TEST(HelperWithoutDisplay, WritesItsMessageToStderrAndFails) {
    TempAppDir dir;
    const QString gca = dir.file(QStringLiteral("prg/gca/gca"));
    ASSERT_TRUE(QFileInfo::exists(gca));
    // The GCA library never exists here, so the helper always has its message to show.
    for (const char* display : {"", ":9999"}) {
        SCOPED_TRACE(display);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QUILLON_DIALOG_LOG"})
            env.remove(QString::fromLatin1(name));
        if (*display)
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        else
            env.remove(QStringLiteral("DISPLAY"));
        ChildProcess helper;
        helper->setProcessEnvironment(env);
        helper.start(gca, {QStringLiteral("\"") + dir.file(QStringLiteral("a.gca")) + u'"'});
        ASSERT_TRUE(helper->waitForFinished(30000));
        EXPECT_EQ(helper->exitStatus(), QProcess::NormalExit) << "the helper crashed";
        EXPECT_EQ(helper->exitCode(), 1);
        const QString err = QString::fromUtf8(helper->readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("UNGCA32.DLLが見つかりません!!"))) << err.toStdString();
    }
}

// An installation that lost the message program: the message still reaches stderr.
TEST(HelperWithoutMessageProgram, WritesItsMessageToStderrAndFails) {
    TempAppDir dir;
    ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("prg/ArcMsg/ArcMsg"))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), dir.file(QStringLiteral("dialogs.log")));
    ChildProcess helper;
    helper->setProcessEnvironment(env);
    helper.start(dir.file(QStringLiteral("prg/gca/gca")),
                 {QStringLiteral("\"") + dir.file(QStringLiteral("a.gca")) + u'"'});
    ASSERT_TRUE(helper->waitForFinished(30000));
    EXPECT_EQ(helper->exitStatus(), QProcess::NormalExit) << "the helper crashed";
    EXPECT_EQ(helper->exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(helper->readAllStandardError()),
              QStringLiteral("Error: UNGCA32.DLLが見つかりません!!\n"));
}
