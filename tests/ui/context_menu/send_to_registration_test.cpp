// The settings dialog's send-to button: the launcher it writes and removes, and its caption.
#include "main/browser/item_menu_texts.h"
#include "main/browser/send_to_registration.h"
#include "main/browser/shortcut.h"
#include "main/core/app_paths.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

class SendToRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        paths.appDir = root.path() + QStringLiteral("/my app/");
        paths.sendToDir = root.path() + QStringLiteral("/share/Quillon/SendTo/");
        oldDataHome = qgetenv("XDG_DATA_HOME");
        hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home()));
    }
    void TearDown() override {
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString home() const { return root.path() + QStringLiteral("/data home/"); }
    QString nautilus() const { return home() + QStringLiteral("nautilus/scripts/Quillonで開く"); }
    QString nemo() const { return home() + QStringLiteral("nemo/actions/quillon-open.nemo_action"); }
    QString dolphin() const { return home() + QStringLiteral("kio/servicemenus/quillon-open.desktop"); }
    QString fma() const { return home() + QStringLiteral("file-manager/actions/quillon-open.desktop"); }
    QStringList all() const { return {nautilus(), nemo(), dolphin(), fma()}; }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The value of key in group of an ini-like file.
    static QString value(const QString& path, const QString& group, const QString& key) {
        QString current;
        for (const QString& line : QString::fromUtf8(read(path)).split(u'\n')) {
            if (line.startsWith(u'['))
                current = line.mid(1, line.size() - 2);
            else if (current == group && line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        }
        return QStringLiteral("<none>");
    }
    QTemporaryDir root;
    AppPaths paths;
    FakeDialogs dialogs;
    QByteArray oldDataHome;
    bool hadDataHome = false;
};

// desktop-file-validate's errors for the file, less the ones the format's own keys and types
// raise (the validator knows only application, link and directory entries).
QStringList validatorErrors(const QString& path, const QStringList& formatOwn) {
    QProcess p;
    p.start(QStringLiteral("desktop-file-validate"), {path});
    if (!p.waitForFinished(20000))
        return {QStringLiteral("desktop-file-validate did not run")};
    QStringList errors;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (!line.contains(QStringLiteral(": error: ")))
            continue;
        bool own = false;
        for (const QString& f : formatOwn)
            own = own || line.contains(f);
        if (!own)
            errors << line;
    }
    return errors;
}

TEST_F(SendToRegistration, AddRegistersAFileManagerActionForEachFormatAndRemoveTakesThemAway) {
    EXPECT_EQ(sendto::buttonCaption(paths), sendto::kAddCaption);
    // The user's own script and a launcher from an older version.
    const QString mine = home() + QStringLiteral("nautilus/scripts/my script");
    write(mine, "#!/bin/sh\n");
    write(sendto::launcherPath(paths), "[Desktop Entry]\nType=Application\nName=Quillon\nExec=q %f\n");

    EXPECT_EQ(sendto::pressButton(sendto::kAddCaption, paths, &dialogs), sendto::kRemoveCaption);
    EXPECT_TRUE(dialogs.shown.empty());
    for (const QString& f : all())
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
    EXPECT_TRUE(QFileInfo(nautilus()).isExecutable());
    EXPECT_TRUE(QFileInfo(dolphin()).isExecutable());
    const QString program = paths.appDir + QStringLiteral("quillon");
    EXPECT_EQ(value(nemo(), QStringLiteral("Nemo Action"), QStringLiteral("Name")),
              QStringLiteral("Quillonで開く"));
    EXPECT_EQ(value(nemo(), QStringLiteral("Nemo Action"), QStringLiteral("Exec")),
              u'\'' + program + QStringLiteral("' %F"));
    EXPECT_EQ(value(nemo(), QStringLiteral("Nemo Action"), QStringLiteral("Selection")),
              QStringLiteral("notnone"));
    EXPECT_EQ(value(dolphin(), QStringLiteral("Desktop Action quillonOpen"), QStringLiteral("Exec")),
              u'"' + program + QStringLiteral("\" %F"));
    EXPECT_EQ(value(dolphin(), QStringLiteral("Desktop Entry"), QStringLiteral("X-KDE-ServiceTypes")),
              QStringLiteral("KonqPopupMenu/Plugin"));
    EXPECT_EQ(value(fma(), QStringLiteral("X-Action-Profile files"), QStringLiteral("Exec")),
              u'"' + program + QStringLiteral("\" %F"));
    EXPECT_EQ(value(fma(), QStringLiteral("Desktop Entry"), QStringLiteral("Profiles")),
              QStringLiteral("files;"));
    EXPECT_EQ(sendto::buttonCaption(paths), sendto::kRemoveCaption);

    EXPECT_EQ(sendto::pressButton(sendto::kRemoveCaption, paths, &dialogs), sendto::kAddCaption);
    for (const QString& f : all())
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(sendto::launcherPath(paths)));
    EXPECT_EQ(read(mine), QByteArray("#!/bin/sh\n")); // the user's own stays
    EXPECT_EQ(sendto::buttonCaption(paths), sendto::kAddCaption);
    // Removing what is already gone is no failure.
    EXPECT_EQ(sendto::pressButton(sendto::kRemoveCaption, paths, &dialogs), sendto::kAddCaption);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SendToRegistration, TheDesktopEntriesPassTheValidator) {
    const QString program = QStringLiteral("/opt/a \"quoted\" $HOME `x` 100%/quillon");
    ASSERT_EQ(sendto::pressButton(sendto::kAddCaption, paths, &dialogs, program),
              sendto::kRemoveCaption);
    EXPECT_EQ(validatorErrors(dolphin(), {QStringLiteral("the type is \"Service\"")}), QStringList());
    EXPECT_EQ(validatorErrors(fma(), {QStringLiteral("value \"Action\" for key \"Type\""),
                                      QStringLiteral("key \"Tooltip\""),
                                      QStringLiteral("key \"Profiles\"")}),
              QStringList());
    EXPECT_EQ(value(dolphin(), QStringLiteral("Desktop Action quillonOpen"), QStringLiteral("Exec")),
              QStringLiteral("\"/opt/a \\\\\"quoted\\\\\" \\\\$HOME \\\\`x\\\\` 100%%/quillon\" %F"));
}

// The script Nautilus runs and the command Nemo runs give the program every selected file as
// an argument of its own; the program here records them.
TEST_F(SendToRegistration, TheScriptsStartTheProgramWithTheSelectedFiles) {
    const QString program = root.path() + QStringLiteral("/it's a program");
    const QString out = root.path() + QStringLiteral("/argv.txt");
    write(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.toUtf8() + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(sendto::pressButton(sendto::kAddCaption, paths, &dialogs, program),
              sendto::kRemoveCaption);
    const QStringList files = {QStringLiteral("a b.mpg"), QStringLiteral("日本語 '1'.avi")};
    const auto recorded = [&] {
        QStringList got = QString::fromUtf8(read(out)).split(u'\n');
        got.removeLast();
        QFile::remove(out);
        return got;
    };
    QProcess p;
    p.start(nautilus(), files);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(recorded(), files);
    // Nemo: %F becomes the double-quoted paths, and the line is parsed like a shell's.
    QString line = value(nemo(), QStringLiteral("Nemo Action"), QStringLiteral("Exec"));
    line.replace(QStringLiteral("%F"), QStringLiteral("\"/x/a b.mpg\" \"/x/c.avi\""));
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("eval \"$0\""), line});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(recorded(), (QStringList{QStringLiteral("/x/a b.mpg"), QStringLiteral("/x/c.avi")}));
}

TEST_F(SendToRegistration, WhatCannotBeWrittenIsReportedAndTheUsersOwnFilesAreKept) {
    // Nemo's folder's place is taken by a file, and Dolphin's name by the user's own menu.
    write(home() + QStringLiteral("nemo"), "not a folder");
    write(dolphin(), "[Desktop Entry]\nType=Service\nName=mine\n");
    EXPECT_EQ(sendto::pressButton(sendto::kAddCaption, paths, &dialogs), sendto::kRemoveCaption);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const auto& shown : dialogs.shown)
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("送るに追加できませんでした。")));
    EXPECT_TRUE(QFileInfo::exists(nautilus()));
    EXPECT_TRUE(QFileInfo::exists(fma()));
    EXPECT_EQ(sendto::pressButton(sendto::kRemoveCaption, paths, &dialogs), sendto::kAddCaption);
    EXPECT_EQ(read(dolphin()), QByteArray("[Desktop Entry]\nType=Service\nName=mine\n"));
}

TEST_F(SendToRegistration, AFullDiskKeepsTheActionThereAndSaysSo) {
    SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk.path()));
    const QString action = sendto::actionFiles(sendto::dataHome()).at(1);
    const QByteArray before = "# Written by Quillon's send-to setting\n[Nemo Action]\nExec=/old %F\n";
    write(action, before);
    ASSERT_TRUE(disk.fill());
    sendto::pressButton(sendto::kAddCaption, paths, &dialogs);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.messageTexts().contains(QStringLiteral("送るに追加できませんでした。\n") +
                                                action +
                                                QStringLiteral("\nディスクの空き容量が足りません。")))
        << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(read(action), before);
}

} // namespace
} // namespace quillon::test
