#pragma once
// A file-list window with its archive view over doubles in a temporary application
// directory. The fake helper writes "ramdl.tmp" and extracts entries the way the real
// helpers do, from the argument text it is given.
#include "archive-helpers/archive_command.h"
#include "common/args.h"
#include "main/archive/archive_view.h"
#include "main/browser/file_list_window.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

// One hand-over to the item opener.
struct Opened {
    QString path, name;
    int origin;
    bool operator==(const Opened&) const = default;
};

inline void PrintTo(const Opened& o, std::ostream* os) {
    *os << '(' << o.path.toStdString() << ", " << o.name.toStdString() << ", " << o.origin << ')';
}

class ArchiveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        paths = AppPaths::forAppDir(dir.path());
        settings.ArcTempDir = dir.path() + QStringLiteral("T");
        ASSERT_TRUE(QDir().mkpath(settings.ArcTempDir));
        window = std::make_unique<FileListWindow>(15);
        window->resize(300, 700);
        view = std::make_unique<ArchiveView>(*window, settings, paths, fakes.services());
        view->openItem = [this](const QString& p, const QString& n, int o) {
            opened.push_back({p, n, o});
        };
        view->libraryPresent = [this](const QString& l) { return !absent.contains(l); };
        fakes.processes.onRun = [this](const QString& program, const QStringList& args) {
            return fakeHelper(program, args);
        };
    }

    // Listing: writes `listing` to "ramdl.tmp". Extraction: writes the entry below the
    // output folder when `extracts`.
    int fakeHelper(const QString& program, const QStringList& args) {
        if (args.size() != 1)
            return 1;
        const QString a = companionArgument(args);
        if (!archive_helper::isExtractionCommand(a)) {
            if (listing.isNull())
                return 0;
            QFile f(paths.resultFilePath());
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 1;
            f.write(listing.toUtf8());
            return 0;
        }
        const auto cmd = archive_helper::decomposeExtraction(
            a, program.endsWith(QLatin1String("unrar")) ? QStringLiteral("rar")
                                                        : QFileInfo(program).fileName());
        if (!cmd || !extracts)
            return 1;
        QString entry = cmd->entryPath;
        entry.replace(u'\\', u'/');
        const QString target = cmd->outputFolder + u'/' + entry;
        QDir().mkpath(QFileInfo(target).path());
        QFile f(target);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("data");
        return 0;
    }

    // The helper runs recorded so far: program below the application directory and the
    // argument text.
    QStringList helperRuns() const {
        QStringList runs;
        for (const auto& c : fakes.processes.calls)
            runs << c.program.mid(paths.appDir.size()) + u' ' + c.arguments.join(u'|');
        return runs;
    }

    QString work() const { return settings.ArcTempDir + QStringLiteral("/QuillonTemp/"); }
    QStringList folders() const {
        QStringList out;
        for (int i = 0; i < window->Combo5->count(); ++i)
            out << window->Combo5->itemText(i);
        return out;
    }
    QStringList entries() const { return window->List4->texts(); }
    void chooseFolder(const QString& folder) {
        const int i = window->Combo5->findText(folder);
        ASSERT_GE(i, 0) << folder.toStdString();
        window->Combo5->setCurrentIndex(i);
        emit window->Combo5->activated(i);
    }
    // Selects the row with this text, after clearing the selection (a fresh click).
    void chooseEntry(const QString& text) {
        const QList<QListWidgetItem*> items = window->List4->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        window->List4->setCurrentRow(-1);
        window->List4->setCurrentItem(items.first());
    }

    TempAppDir dir{false};
    AppPaths paths;
    Settings settings;
    FakeServices fakes;
    std::unique_ptr<FileListWindow> window;
    std::unique_ptr<ArchiveView> view;
    std::vector<Opened> opened;
    QSet<QString> absent;
    QString listing = QStringLiteral("a.jpg\r\nsub\\\r\nsub\\b.jpg\r\n\r\n");
    bool extracts = true;
};

} // namespace quillon::test
