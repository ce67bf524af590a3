// The install step run as a user runs it: `cmake --install` into a private prefix, the files
// a desktop needs checked with the desktop's own validators, and the installed program started
// through its launcher. Also where an installed program keeps its files.
#include "main/core/app_paths.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/temp_app_dir.h"
#include "tests/tools/install/install_support.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace quillon;
using namespace quillon::test;

namespace {

struct ProcessRun {
    int exitCode = -1;
    QString out;
};

ProcessRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ProcessRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

// The prefix one install went to, shared by the tests below.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = new QTemporaryDir;
        const QString buildDir = QDir::cleanPath(builtAppDir() + QStringLiteral(".."));
        const ProcessRun r = run(QStringLiteral("cmake"), {QStringLiteral("--install"), buildDir,
                                                    QStringLiteral("--prefix"), prefix_->path()});
        installLog_ = new QString(r.out);
        installed_ = r.exitCode == 0;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        delete installLog_;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << installLog_->toStdString(); }
    static QString file(const QString& relative) { return prefix_->path() + u'/' + relative; }

    static QTemporaryDir* prefix_;
    static QString* installLog_;
    static bool installed_;
};
QTemporaryDir* Installed::prefix_ = nullptr;
QString* Installed::installLog_ = nullptr;
bool Installed::installed_ = false;

TEST_F(Installed, PutsEveryPieceInItsPlace) {
    QString appDir;
    for (const QString& candidate :
         QDir(file(QStringLiteral("lib"))).exists()
             ? QStringList{QStringLiteral("lib/quillon"), QStringLiteral("lib64/quillon")}
             : QStringList{})
        if (QFileInfo(file(candidate + QStringLiteral("/quillon"))).isExecutable())
            appDir = candidate;
    ASSERT_FALSE(appDir.isEmpty()) << installLog_->toStdString();
    for (const char* program : {"quillon-tool", "prg/zip/zip", "prg/tar/tar"})
        EXPECT_TRUE(QFileInfo(file(appDir + u'/' + QLatin1String(program))).isExecutable())
            << program;
    // The launchers are relative links into the application directory, so the installed tree
    // may be moved whole.
    for (const char* program : {"quillon", "quillon-tool"}) {
        const QFileInfo launcher(file(QStringLiteral("bin/") + QLatin1String(program)));
        EXPECT_TRUE(launcher.isSymLink()) << program;
        std::error_code ec;
        const std::filesystem::path target =
            std::filesystem::read_symlink(launcher.filePath().toStdString(), ec);
        EXPECT_TRUE(!ec && target.is_relative()) << target;
        EXPECT_EQ(launcher.canonicalFilePath(),
                  QFileInfo(file(appDir + u'/' + QLatin1String(program))).canonicalFilePath());
    }
    for (const char* page : {"share/man/man1/quillon.1.gz", "share/man/man1/quillon-tool.1.gz"})
        EXPECT_TRUE(QFileInfo::exists(file(QLatin1String(page)))) << page;
    // The licence beside the program, and Ruffle's licences beside Ruffle's files.
    QFile licence(file(QStringLiteral("share/doc/quillon/LICENSE")));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    const QByteArray licenceText = licence.readAll();
    EXPECT_TRUE(licenceText.contains("GNU GENERAL PUBLIC LICENSE") &&
                licenceText.contains("Version 3, 29 June 2007") &&
                licenceText.contains("END OF TERMS AND CONDITIONS"));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("share/doc/quillon/copyright"))));
    if (QFileInfo::exists(file(appDir + QStringLiteral("/ruffle/ruffle.js"))))
        for (const char* l : {"LICENSE_MIT", "LICENSE_APACHE"})
            EXPECT_TRUE(QFileInfo::exists(file(appDir + QStringLiteral("/ruffle/") + QLatin1String(l))))
                << l;

    for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(QFileInfo::exists(file(
            QStringLiteral("share/icons/hicolor/%1/apps/quillon.png").arg(QLatin1String(size)))))
            << size;
    EXPECT_TRUE(
        QFileInfo::exists(file(QStringLiteral("share/icons/hicolor/scalable/apps/quillon.svg"))));
    // Nothing a run left in the build's folder comes along.
    EXPECT_FALSE(QFileInfo::exists(file(appDir + QStringLiteral("/Quillon.ini"))));
    EXPECT_FALSE(QFileInfo::exists(file(appDir + QStringLiteral("/Mehwnd.tmp"))));
}

TEST_F(Installed, DesktopEntriesAndMetainfoPassTheirValidators) {
    const QString entry = file(QStringLiteral("share/applications/quillon.desktop"));
    const QString handler = file(QStringLiteral("share/applications/quillon-url-handler.desktop"));
    const QString metainfo =
        file(QStringLiteral("share/metainfo/io.github.quillon.Quillon.metainfo.xml"));
    for (const QString& f : {entry, handler, metainfo})
        ASSERT_TRUE(QFileInfo::exists(f)) << f.toStdString();

    QFile e(entry);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(e.readAll());
    for (const char* type : {"video/mp4", "audio/mpeg", "image/jpeg", "application/zip",
                             "audio/x-mpegurl"})
        EXPECT_TRUE(text.contains(QLatin1String(type))) << type;
    // Offered for files, never for folders: the file manager stays the folders' program.
    EXPECT_FALSE(text.contains(QStringLiteral("inode/"))) << text.toStdString();
    QFile m(metainfo);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const QByteArray meta = m.readAll();
    EXPECT_TRUE(meta.contains("<project_license>GPL-3.0-or-later</project_license>"));
    EXPECT_TRUE(meta.contains("<metadata_license>CC0-1.0</metadata_license>"));
    QFile h(handler);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(h.readAll()).contains(QStringLiteral("x-scheme-handler/quillon;")));

    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (!appstream.isEmpty()) {
        const ProcessRun r =
            run(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    }
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        const ProcessRun r = run(validator, {entry, handler});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_TRUE(r.out.trimmed().isEmpty()) << r.out.toStdString();
    }
    if (appstream.isEmpty() || validator.isEmpty())
        GTEST_SKIP() << "appstreamcli or desktop-file-validate missing: not all files validated";
}

// The runpaths of every program and plug-in of the installed tree: each must be relative to
// the file itself, never the build folder's (or any other) absolute path.
TEST_F(Installed, EveryRunpathIsRelativeToItsFile) {
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        GTEST_SKIP() << "needs readelf";
    int elfFiles = 0;
    QDirIterator it(prefix_->path(), QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.read(4) != QByteArray("\x7f" "ELF", 4))
            continue;
        ++elfFiles;
        const Finished r = runProgram(readelf, {QStringLiteral("-d"), path});
        ASSERT_EQ(r.exitCode, 0) << path.toStdString();
        for (const QByteArray& line : r.out.split('\n')) {
            if (!line.contains("(RUNPATH)") && !line.contains("(RPATH)"))
                continue;
            const int open = line.indexOf('['), close = line.lastIndexOf(']');
            for (const QByteArray& entry : line.mid(open + 1, close - open - 1).split(':'))
                EXPECT_TRUE(entry.startsWith("$ORIGIN"))
                    << path.toStdString() << ": " << line.trimmed().toStdString();
            EXPECT_FALSE(line.contains(buildDir().toUtf8())) << path.toStdString();
        }
    }
    EXPECT_GE(elfFiles, 3); // the program, the tool and the companion programs at least
}

// The installed tree alone, the build folder out of sight (a private mount namespace lays an
// empty folder over it): the tool reports and the program starts.
TEST_F(Installed, RunsWithTheBuildFolderOutOfSight) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty() || runProgram(unshare, {QStringLiteral("-rm"), QStringLiteral("true")})
                                     .exitCode != 0)
        GTEST_SKIP() << "no private mount namespace here (unshare -rm)";
    const QStringList hidden = {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                QStringLiteral("mount -t tmpfs none \"$0\" && exec \"$@\""),
                                buildDir()};
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));

    // Without the build folder a runpath into it leaves the loader without libkvspiwrp.so.
    const Finished check =
        runProgram(unshare, hidden + QStringList{QStringLiteral("ls"), buildDir()}, env);
    ASSERT_EQ(check.exitCode, 0) << check.err.toStdString();
    ASSERT_TRUE(check.out.trimmed().isEmpty()) << "the build folder is still in sight";
    const Finished report =
        runProgram(unshare, hidden + QStringList{file(QStringLiteral("bin/quillon-tool")),
                                                 QStringLiteral("report")}, env);
    EXPECT_EQ(report.exitCode, 0) << report.err.toStdString();
    EXPECT_FALSE(report.out.isEmpty());

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariableIsEmpty("DISPLAY")
                                                      ? QStringLiteral("offscreen")
                                                      : QStringLiteral("xcb"));
    env.insert(QStringLiteral("QUILLON_TEST_LOG"), home.filePath(QStringLiteral("test.log")));
    env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), home.filePath(QStringLiteral("dialogs.log")));
    env.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
    ChildProcess p;
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(unshare, hidden + QStringList{file(QStringLiteral("bin/quillon")), home.path()});
    const auto readLog = [&] {
        QFile f(home.filePath(QStringLiteral("test.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QElapsedTimer t;
    t.start();
    while (!readLog().contains(QStringLiteral("ready")) && t.elapsed() < 60000 && p.running())
        p->waitForFinished(100);
    const bool ready = readLog().contains(QStringLiteral("ready"));
    const int exitCode = p.running() ? 0 : p->exitCode();
    p.end(15000);
    EXPECT_TRUE(ready) << "exit " << exitCode << "; " << readLog().toStdString();
}

TEST_F(Installed, TheLauncherStartsTheProgramWhichKeepsItsSettingsBesideIt) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLON_TEST_LOG"), home.filePath(QStringLiteral("test.log")));
    env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), home.filePath(QStringLiteral("dialogs.log")));
    env.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(file(QStringLiteral("bin/quillon")), {home.path()});
    const auto readLog = [&] {
        QFile f(home.filePath(QStringLiteral("test.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QElapsedTimer t;
    t.start();
    while (!readLog().contains(QStringLiteral("ready")) && t.elapsed() < 60000 &&
           p.state() != QProcess::NotRunning)
        p.waitForFinished(100);
    const bool ready = readLog().contains(QStringLiteral("ready"));
    p.terminate();
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(2000);
    }
    ASSERT_TRUE(ready) << readLog().toStdString();
    // The prefix is the user's own, so the settings stay in the application directory.
    QStringList found;
    for (const QString& lib : {QStringLiteral("lib"), QStringLiteral("lib64")})
        if (QFileInfo::exists(file(lib + QStringLiteral("/quillon/Quillon.ini"))))
            found << lib;
    EXPECT_EQ(found.size(), 1);
    EXPECT_FALSE(
        QFileInfo::exists(home.filePath(QStringLiteral(".local/share/Quillon/Quillon.ini"))));
}

TEST(DataDir, AnApplicationDirectoryThatCannotBeWrittenKeepsItsFilesInTheUsersShare) {
    QTemporaryDir writable;
    EXPECT_EQ(AppPaths::dataDirFor(writable.path()), writable.path() + u'/');
    EXPECT_EQ(AppPaths::forAppDir(writable.path()).settingsPath(),
              writable.path() + QStringLiteral("/Quillon.ini"));

    // A folder no one may write to, not even root: a process folder of /proc.
    const QString locked = QStringLiteral("/proc/1");
    if (::access("/proc/1", W_OK) == 0)
        GTEST_SKIP() << "no folder here refuses writing";
    QTemporaryDir share;
    qputenv("XDG_DATA_HOME", share.path().toUtf8());
    const AppPaths p = AppPaths::forAppDir(locked);
    EXPECT_EQ(p.appDir, QStringLiteral("/proc/1/"));
    EXPECT_EQ(p.dataDir, share.path() + QStringLiteral("/Quillon/"));
    EXPECT_TRUE(QFileInfo(p.dataDir).isDir());
    EXPECT_EQ(p.settingsPath(), share.path() + QStringLiteral("/Quillon/Quillon.ini"));
    EXPECT_EQ(p.resultFilePath(), share.path() + QStringLiteral("/Quillon/ramdl.tmp"));
    // Programs are still looked for beside the binary.
    EXPECT_EQ(p.program(QStringLiteral("prg/zip/zip")), QStringLiteral("/proc/1/prg/zip/zip"));
    qunsetenv("XDG_DATA_HOME");
}

TEST(DataDir, ArchiveHelpersWriteTheirListingWhereTheProgramReadsIt) {
    const QString zipTool = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zipTool.isEmpty())
        GTEST_SKIP() << "needs zip";
    TempAppDir app;
    QTemporaryDir work, data;
    const QString member = work.filePath(QStringLiteral("a.txt"));
    QFile m(member);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("hello");
    m.close();
    const QString archive = work.filePath(QStringLiteral("x.zip"));
    QProcess z;
    z.setWorkingDirectory(work.path());
    z.start(zipTool, {QStringLiteral("-q"), archive, QStringLiteral("a.txt")});
    ASSERT_TRUE(z.waitForFinished(20000));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_DATA_DIR"), data.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProcessRun r = run(app.file(QStringLiteral("prg/zip/zip")), {u'"' + archive + u'"'}, env);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(data.filePath(QStringLiteral("ramdl.tmp"))));
    EXPECT_FALSE(QFileInfo::exists(app.file(QStringLiteral("ramdl.tmp"))));
}

} // namespace
