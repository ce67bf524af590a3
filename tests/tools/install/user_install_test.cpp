// The per-user install (scripts/install-user.sh) into a private home: it offers Quillon for
// its types without making it the default of any, starts the launcher by its absolute path,
// and --remove gives back the home exactly as it was.
#include "tests/tools/install/install_support.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// Every entry below a folder: folders, links with their targets, files with their bytes.
QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> all;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray what;
        if (info.isSymLink()) {
            what = "link " + info.symLinkTarget().toUtf8();
        } else if (info.isDir()) {
            what = "folder";
        } else {
            QFile f(path);
            what = f.open(QIODevice::ReadOnly) ? "file " + f.readAll() : "unreadable";
        }
        all.insert(path.mid(root.size()), what);
    }
    return all;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct HomeCase {
    const char* name;
    const char* mimeapps; // the user's mimeapps.list before the install; nullptr: no ~/.config
    bool schemeIsOurs;    // whether the install is to set the quillon: scheme's default
};

class UserInstall : public ::testing::TestWithParam<HomeCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid() && system_.isValid());
        root_ = home_.path();
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("HOME"), root_);
        env_.insert(QStringLiteral("XDG_DATA_DIRS"), system_.path());
        env_.insert(QStringLiteral("QUILLON_BUILD_DIR"), buildDir());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS",
                                 "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "KDE_SESSION_VERSION",
                                 "MATE_DESKTOP_SESSION_ID", "QUILLON_PREFIX"})
            env_.remove(QLatin1String(name));
        // The system's file manager, the folders' program.
        ASSERT_TRUE(writeFile(system_.filePath(QStringLiteral("applications/files.desktop")),
                              "[Desktop Entry]\nType=Application\nName=Files\nExec=true %U\n"
                              "MimeType=inode/directory;\n"));
        const QString udd = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
        if (!udd.isEmpty())
            runProgram(udd, {system_.filePath(QStringLiteral("applications"))});
        // What the user had before: another program's entry and, as the case says, defaults.
        ASSERT_TRUE(writeFile(root_ + QStringLiteral("/.local/share/applications/notes.desktop"),
                              "[Desktop Entry]\nType=Application\nName=Notes\nExec=true %F\n"
                              "MimeType=text/plain;\n"));
        if (GetParam().mimeapps)
            ASSERT_TRUE(writeFile(root_ + QStringLiteral("/.config/mimeapps.list"),
                                  GetParam().mimeapps));
    }

    Finished installUser(const QString& arg) {
        return runProgram(QStringLiteral("bash"),
                          {sourceDir() + QStringLiteral("/scripts/install-user.sh"), arg}, env_);
    }
    QString xdgMimeDefault(const QString& type) {
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty())
            return QStringLiteral("(no xdg-mime)");
        return QString::fromUtf8(
            runProgram(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type}, env_)
                .out.trimmed());
    }

    QTemporaryDir home_, system_;
    QString root_;
    QProcessEnvironment env_;
};

TEST_P(UserInstall, OffersWithoutTakingOverAndRemovesExactlyWhatItMade) {
    const QMap<QString, QByteArray> before = snapshot(root_);
    const QByteArray mimeBefore = readFile(root_ + QStringLiteral("/.config/mimeapps.list"));

    const Finished installed = installUser(QStringLiteral("--no-build"));
    ASSERT_EQ(installed.exitCode, 0) << installed.out.toStdString() << installed.err.toStdString();

    // The menu entries start the launcher by its absolute path, which is there to start.
    const QString launcher = root_ + QStringLiteral("/.local/bin/quillon");
    const QString apps = root_ + QStringLiteral("/.local/share/applications/");
    for (const auto& [entry, field] : {std::pair{"quillon.desktop", "%f"},
                                       std::pair{"quillon-url-handler.desktop", "%u"}}) {
        const QByteArray text = readFile(apps + QLatin1String(entry));
        EXPECT_TRUE(text.contains("\nExec=\"" + launcher.toUtf8() + "\" " + field + "\n"))
            << entry << "\n" << text.toStdString();
    }
    EXPECT_TRUE(QFileInfo(launcher).isExecutable());
    const Finished version = runProgram(launcher, {QStringLiteral("--version")}, env_);
    EXPECT_EQ(version.exitCode, 0);
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        const Finished v = runProgram(validator, {apps + QStringLiteral("quillon.desktop"),
                                                  apps + QStringLiteral("quillon-url-handler.desktop")});
        EXPECT_EQ(v.exitCode, 0) << v.out.toStdString();
        EXPECT_TRUE(v.out.trimmed().isEmpty()) << v.out.toStdString();
    }

    // Defaults: none for what Quillon plays; the quillon: scheme's only when nobody had it.
    const QByteArray mime = readFile(root_ + QStringLiteral("/.config/mimeapps.list"));
    for (const char* claimed : {"video/", "audio/", "image/", "inode/", "application/"})
        EXPECT_FALSE(mime.contains(claimed)) << claimed << "\n" << mime.toStdString();
    EXPECT_EQ(mime.contains("x-scheme-handler/quillon=quillon-url-handler.desktop"),
              GetParam().schemeIsOurs)
        << mime.toStdString();
    for (const QByteArray& line : mimeBefore.split('\n'))
        EXPECT_TRUE(mime.contains(line)) << line.toStdString();
    // Folders still open in the file manager.
    const QString folders = xdgMimeDefault(QStringLiteral("inode/directory"));
    if (folders != QLatin1String("(no xdg-mime)"))
        EXPECT_EQ(folders, QStringLiteral("files.desktop"));

    const Finished removed = installUser(QStringLiteral("--remove"));
    ASSERT_EQ(removed.exitCode, 0) << removed.out.toStdString() << removed.err.toStdString();
    const QMap<QString, QByteArray> after = snapshot(root_);
    for (auto it = after.begin(); it != after.end(); ++it)
        EXPECT_TRUE(before.contains(it.key())) << "left behind: " << it.key().toStdString();
    for (auto it = before.begin(); it != before.end(); ++it) {
        EXPECT_TRUE(after.contains(it.key())) << "taken away: " << it.key().toStdString();
        EXPECT_EQ(after.value(it.key()), it.value()) << "changed: " << it.key().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Homes, UserInstall,
    ::testing::Values(
        HomeCase{"FreshHome", nullptr, true},
        HomeCase{"OtherDefaults", "[Default Applications]\ntext/plain=notes.desktop\n", true},
        HomeCase{"OwnSchemeHandler",
                 "[Added Associations]\ntext/plain=notes.desktop;\n\n[Default Applications]\n"
                 "x-scheme-handler/quillon=mine.desktop\n",
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// What the program wrote into its folder (settings) stays, and with it the folders that lead
// to it; everything else the install made goes, caches included.
TEST(UserInstallSettings, SettingsWrittenByTheProgramStayOnRemoval) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QUILLON_BUILD_DIR"), buildDir());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "QUILLON_PREFIX"})
        env.remove(QLatin1String(name));
    const QString script = sourceDir() + QStringLiteral("/scripts/install-user.sh");
    // Installed twice (an update): still one install to remove.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(runProgram(QStringLiteral("bash"), {script, QStringLiteral("--no-build")}, env)
                      .exitCode,
                  0);
    const QString settings = home.filePath(QStringLiteral(".local/lib/quillon/Quillon.ini"));
    ASSERT_TRUE(writeFile(settings, "[CONTROL]\r\nFolder=/\r\n"));
    ASSERT_EQ(runProgram(QStringLiteral("bash"), {script, QStringLiteral("--remove")}, env).exitCode,
              0);
    QStringList left = snapshot(home.path()).keys();
    EXPECT_EQ(left, (QStringList{QStringLiteral("/.local"), QStringLiteral("/.local/lib"),
                                 QStringLiteral("/.local/lib/quillon"),
                                 QStringLiteral("/.local/lib/quillon/Quillon.ini")}));
    EXPECT_EQ(readFile(settings), QByteArray("[CONTROL]\r\nFolder=/\r\n"));
    // Nothing left to remove is said so, with a failing exit.
    EXPECT_NE(runProgram(QStringLiteral("bash"), {script, QStringLiteral("--remove")}, env).exitCode,
              0);
}

} // namespace
