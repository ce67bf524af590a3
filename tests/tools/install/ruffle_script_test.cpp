// Ruffle at build time (scripts/ruffle.sh, run by scripts/setup.sh): optional. Without the
// npm registry the build goes on without it and says so in one line; a package file made by
// `npm pack` is taken instead of the registry; a file that is not Ruffle's is refused.
#include "tests/tools/install/install_support.h"

#include <QElapsedTimer>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

class RuffleScript : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(build_.isValid() && home_.isValid());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("HOME"), home_.path());
        // A registry on a closed port of this machine: no request leaves it.
        env_.insert(QStringLiteral("npm_config_registry"), QStringLiteral("http://127.0.0.1:9/"));
        env_.insert(QStringLiteral("npm_config_cache"), home_.filePath(QStringLiteral("npm-cache")));
        env_.remove(QStringLiteral("QUILLON_RUFFLE_PACKAGE"));
    }
    Finished run() {
        return runProgram(QStringLiteral("bash"),
                          {sourceDir() + QStringLiteral("/scripts/ruffle.sh"), build_.path()}, env_);
    }
    QString installed(const char* name) const {
        return build_.path() + QStringLiteral("/ruffle-npm/node_modules/@ruffle-rs/ruffle/") +
               QLatin1String(name);
    }
    // A package as `npm pack` makes it: a gzipped tar of package/...
    QString pack(const QByteArray& packageJson) {
        const QString dir = home_.filePath(QStringLiteral("pack/package"));
        QDir().mkpath(dir);
        for (const auto& [name, bytes] :
             {std::pair{"package.json", packageJson}, std::pair{"ruffle.js", QByteArray("//")},
              std::pair{"LICENSE_MIT", QByteArray("MIT")}}) {
            QFile f(dir + u'/' + QLatin1String(name));
            if (!f.open(QIODevice::WriteOnly))
                return {};
            f.write(bytes);
        }
        const QString tgz = home_.filePath(QStringLiteral("ruffle.tgz"));
        runProgram(QStringLiteral("tar"), {QStringLiteral("-czf"), tgz, QStringLiteral("-C"),
                                           home_.filePath(QStringLiteral("pack")),
                                           QStringLiteral("package")});
        return tgz;
    }

    QTemporaryDir build_, home_;
    QProcessEnvironment env_;
};

TEST_F(RuffleScript, WithoutTheRegistryTheBuildGoesOnAndSaysSoOnce) {
    const Finished r = run();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString err = QString::fromUtf8(r.err);
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("timeline engine"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(installed("ruffle.js")));
}

TEST_F(RuffleScript, APackedFileIsTakenInsteadOfTheRegistry) {
    if (QStandardPaths::findExecutable(QStringLiteral("tar")).isEmpty())
        GTEST_SKIP() << "needs tar";
    env_.insert(QStringLiteral("QUILLON_RUFFLE_PACKAGE"),
                pack(R"({"name": "@ruffle-rs/ruffle", "version": "0.6.0"})"));
    const Finished r = run();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(installed("ruffle.js")));
    // Its licences come along, to be kept beside its files.
    EXPECT_TRUE(QFileInfo::exists(installed("LICENSE_MIT")));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST_F(RuffleScript, AFileThatIsNotRuffleIsRefused) {
    if (QStandardPaths::findExecutable(QStringLiteral("tar")).isEmpty())
        GTEST_SKIP() << "needs tar";
    env_.insert(QStringLiteral("QUILLON_RUFFLE_PACKAGE"),
                pack(R"({"name": "left-pad", "version": "0.6.0"})"));
    const Finished r = run();
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("is not a package of @ruffle-rs/ruffle")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(installed("ruffle.js")));
}

// The program of a build without Ruffle starts and says once that Flash movies go to the
// timeline engine; with Ruffle's files it says nothing of the kind.
TEST(RuffleAtRunTime, AProgramWithoutRuffleRunsAndSaysSoOnce) {
    const bool built = QFileInfo::exists(builtAppDir() + QStringLiteral("ruffle/ruffle.js"));
    for (const bool withRuffle : {false, true}) {
        if (withRuffle && !built)
            continue; // this build has no Ruffle to compare with
        TempAppDir app;
        if (!withRuffle)
            QDir(app.file(QStringLiteral("ruffle"))).removeRecursively();
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("QUILLON_RUFFLE_DIR"));
        env.remove(QStringLiteral("QUILLON_FLASH_ENGINE"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUILLON_TEST_LOG"), home.filePath(QStringLiteral("test.log")));
        env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), home.filePath(QStringLiteral("dialogs.log")));
        env.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
        ChildProcess p;
        p->setProcessEnvironment(env);
        p.start(app.file(QStringLiteral("quillon")), {home.path()});
        const auto readLog = [&] {
            QFile f(home.filePath(QStringLiteral("test.log")));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        QElapsedTimer t;
        t.start();
        while (!readLog().contains(QStringLiteral("ready")) && t.elapsed() < 60000 && p.running())
            p->waitForFinished(100);
        const bool ready = readLog().contains(QStringLiteral("ready"));
        p.end(15000);
        const QString err = QString::fromUtf8(p->readAllStandardError());
        EXPECT_TRUE(ready) << readLog().toStdString();
        EXPECT_EQ(err.count(QStringLiteral("Flash movies are shown by the timeline engine")),
                  withRuffle ? 0 : 1)
            << (withRuffle ? "with" : "without") << " Ruffle:\n" << err.toStdString();
    }
}

} // namespace
