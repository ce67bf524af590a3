#include "main/core/startup.h"

#include "tests/support/gtest_qt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

TEST(StartupArgument, QuoteRuleAndJoinedArguments) {
    const struct {
        QStringList args;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{"\"/a b/c.avi\""}, "/a b/c.avi"},
        {{"/a b/c.avi"}, "/a b/c.avi"},
        // A path typed without quotes arrives in pieces and is joined with blanks.
        {{"/a", "b/c.avi"}, "/a b/c.avi"},
        {{"\"/a", "b/c.avi\""}, "/a b/c.avi"},
        {{"www.example.com"}, "www.example.com"},
        {{"http://h/p.html/ all"}, "http://h/p.html/ all"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startupArgument(c.args, QStringLiteral("/nonexistent-launch-dir")),
                  QString::fromUtf8(c.expected))
            << c.args.join(u'|').toStdString();
}

TEST(StartupArgument, RelativePathIsTakenFromTheLaunchFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub dir")));
    QFile f(dir.filePath(QStringLiteral("sub dir/c.avi")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(startupArgument({QStringLiteral("sub dir/c.avi")}, dir.path()),
              dir.path() + QStringLiteral("/sub dir/c.avi"));
    // Something that is not there is left as it was typed.
    EXPECT_EQ(startupArgument({QStringLiteral("missing.avi")}, dir.path()),
              QStringLiteral("missing.avi"));
    EXPECT_EQ(startupArgument({QStringLiteral("www.a.jp")}, dir.path()),
              QStringLiteral("www.a.jp"));
}
