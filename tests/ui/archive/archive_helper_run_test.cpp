// The archive view running the real zip helper of a copied application directory through the
// real process launcher, on an archive made with the system's zip.
#include "main/archive/archive_view.h"
#include "main/browser/file_list_window.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "platform/process_launcher.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

// The real launcher, counting its waited runs.
class CountingLauncher : public ProcessLauncher {
public:
    int runs = 0;
    bool startDetached(const QString& p, const QStringList& a, const QString& w) override {
        return real.startDetached(p, a, w);
    }
    int runAndWait(const QString& p, const QStringList& a, bool events, const QString& w) override {
        ++runs;
        return real.runAndWait(p, a, events, w);
    }
    QtProcessLauncher real;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(ArchiveHelperRun, RealZipHelperListsAndExtractsEntries) {
    TempAppDir app;
    ASSERT_TRUE(app.isValid());
    if (!QFileInfo(app.file(QStringLiteral("prg/zip/zip"))).isExecutable())
        GTEST_SKIP() << "the zip helper is not built (no libarchive)";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString src = tmp.path() + QStringLiteral("/src");
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/sub")));
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/写真")));
    for (const auto& [name, data] :
         {std::pair{"a.jpg", "top picture"}, std::pair{"sub/b.jpg", "inner picture"},
          std::pair{"写真/花 [1].jpg", "flower"}}) {
        QFile f(src + u'/' + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    const QString zip = tmp.path() + QStringLiteral("/My Pics.zip");
    QProcess maker;
    maker.setWorkingDirectory(src);
    maker.start(QStringLiteral("zip"),
                {QStringLiteral("-q"), QStringLiteral("-r"), zip, QStringLiteral("a.jpg"),
                 QStringLiteral("sub"), QStringLiteral("写真")});
    ASSERT_TRUE(maker.waitForFinished(30000));
    ASSERT_EQ(maker.exitCode(), 0);

    qputenv("QUILLON_DIALOG_LOG", (tmp.path() + QStringLiteral("/dialogs.log")).toUtf8());
    FakeServices fakes;
    CountingLauncher launcher;
    Services services = fakes.services();
    services.processes = &launcher;
    const AppPaths paths = AppPaths::forAppDir(app.path());
    Settings settings;
    settings.ArcTempDir = tmp.path() + QStringLiteral("/T");
    ASSERT_TRUE(QDir().mkpath(settings.ArcTempDir));
    FileListWindow window(15);
    ArchiveView view(window, settings, paths, services);
    QStringList opened;
    view.openItem = [&](const QString& p, const QString&, int origin) {
        EXPECT_EQ(origin, 1);
        opened << p;
    };

    view.open(zip);
    EXPECT_EQ(launcher.runs, 1);
    QStringList folders;
    for (int i = 0; i < window.Combo5->count(); ++i)
        folders << window.Combo5->itemText(i);
    EXPECT_EQ(folders, (QStringList{"*", "sub\\", "写真\\"}));
    ASSERT_EQ(window.List4->texts(), QStringList{"a.jpg"});

    const QString work = settings.ArcTempDir + QStringLiteral("/QuillonTemp/");
    window.List4->setCurrentRow(0);
    const int sub = window.Combo5->findText(QStringLiteral("sub\\"));
    window.Combo5->setCurrentIndex(sub);
    emit window.Combo5->activated(sub);
    ASSERT_EQ(window.List4->texts(), QStringList{"b.jpg"});
    window.List4->setCurrentRow(0);

    EXPECT_EQ(opened, (QStringList{work + "My Pics/a.jpg", work + "sub/b.jpg"}));
    EXPECT_EQ(readAll(work + "My Pics/a.jpg"), QByteArray("top picture"));
    EXPECT_EQ(readAll(work + "sub/b.jpg"), QByteArray("inner picture"));
    EXPECT_EQ(launcher.runs, 3);

    // Chosen again: the extracted file is opened without running the helper.
    window.List4->setCurrentRow(-1);
    window.List4->setCurrentRow(0);
    EXPECT_EQ(launcher.runs, 3);
    EXPECT_EQ(opened.size(), 3);

    // Names outside ASCII and with the characters the helper escapes.
    const int photos = window.Combo5->findText(QStringLiteral("写真\\"));
    window.Combo5->setCurrentIndex(photos);
    emit window.Combo5->activated(photos);
    ASSERT_EQ(window.List4->texts(), QStringList{"花 [1].jpg"});
    window.List4->setCurrentRow(0);
    EXPECT_EQ(opened.last(), work + "写真/花 [1].jpg");
    EXPECT_EQ(readAll(work + "写真/花 [1].jpg"), QByteArray("flower"));
    EXPECT_EQ(readAll(tmp.path() + QStringLiteral("/dialogs.log")), QByteArray("<missing>"));
    qunsetenv("QUILLON_DIALOG_LOG");
}

} // namespace

namespace {

// An entry whose name holds a line break: listed on one row with the line break escaped,
// extracted by that row under its own bytes, and found there when it is chosen again.
TEST(ArchiveHelperRun, EntryWithALineBreakInItsNameIsListedAndExtracted) {
    TempAppDir app;
    ASSERT_TRUE(app.isValid());
    if (!QFileInfo(app.file(QStringLiteral("prg/zip/zip"))).isExecutable())
        GTEST_SKIP() << "the zip helper is not built (no libarchive)";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString zip = tmp.path() + QStringLiteral("/lines.zip");
    QProcess maker;
    maker.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import zipfile,sys\n"
                                "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                "  z.writestr('two\\nlines.jpg', b'broken')\n"
                                "  z.writestr('plain.jpg', b'plain')\n"),
                 zip});
    ASSERT_TRUE(maker.waitForFinished(30000));
    ASSERT_EQ(maker.exitCode(), 0);

    FakeServices fakes;
    CountingLauncher launcher;
    Services services = fakes.services();
    services.processes = &launcher;
    const AppPaths paths = AppPaths::forAppDir(app.path());
    Settings settings;
    settings.ArcTempDir = tmp.path() + QStringLiteral("/T");
    ASSERT_TRUE(QDir().mkpath(settings.ArcTempDir));
    FileListWindow window(15);
    ArchiveView view(window, settings, paths, services);
    QStringList opened;
    view.openItem = [&](const QString& p, const QString&, int) { opened << p; };

    view.open(zip);
    const QString shown = QStringLiteral("two") + QChar(char16_t(0xF70A)) +
                          QStringLiteral("lines.jpg");
    ASSERT_EQ(window.List4->texts(), (QStringList{"plain.jpg", shown}));
    window.List4->setCurrentRow(1);
    const QString work = settings.ArcTempDir + QStringLiteral("/QuillonTemp/");
    ASSERT_EQ(opened, QStringList{work + "lines/" + shown});
    EXPECT_EQ(readAll(work + "lines/two\nlines.jpg"), QByteArray("broken"));
    EXPECT_EQ(launcher.runs, 2);

    window.List4->setCurrentRow(0);
    window.List4->setCurrentRow(1);
    EXPECT_EQ(launcher.runs, 3); // plain.jpg extracted; the other one found on disk
    EXPECT_EQ(opened.size(), 3);
}

} // namespace
