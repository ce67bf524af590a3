// Times the whole folder change (List folder + Complete folder listing into a file list and
// path list, offscreen) on folders of 1 000, 10 000 and 100 000 files, against
// `ls -f DIR > /dev/null` and `find DIR -maxdepth 1 -type f > /dev/null` on the same folders.
// Usage: bench_listing [work folder] [runs]   (default: $TMPDIR or /tmp, 5 runs; median shown)
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/folder_listing.h"
#include "main/browser/text_width.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "platform/processes.h"
#include "platform/services.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <dirent.h>

using namespace quillon;

namespace {

class BenchClock : public Clock {
public:
    qint64 tickCount() const override { return 0; }
    void processEvents() override { QCoreApplication::processEvents(); }
    void waitWithEvents(int) override {}
    void sleep(int) override {}
};

class NoKeys : public KeyState {
public:
    bool isDown(int, bool) const override { return false; }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeShell(const QString& command, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (std::system(command.toLocal8Bit().constData()) != 0)
            std::fprintf(stderr, "command failed: %s\n", qPrintable(command));
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

QString makeFolder(const QString& base, int n) {
    const QString folder = base + QStringLiteral("/files_%1").arg(n);
    QDir dir(folder);
    if (dir.exists() && dir.entryList(QDir::Files).size() == n)
        return folder;
    dir.removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < n; ++i) {
        // Mixed case and lengths, so the sort and the width measurement have real work.
        QFile f(folder + QStringLiteral("/%1Video_clip_%2_%3.avi")
                             .arg(QChar(i % 2 ? 'a' + i % 26 : 'A' + i % 26))
                             .arg((i * 7919) % 100003)
                             .arg(QString(i % 13, QLatin1Char('x'))));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(i % 97, 'x'));
    }
    return folder;
}

double timeIt(int runs, const std::function<void()>& before, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// Where the time of one folder change goes: each step alone, on the same folder and lists.
void printPhases(FileListWindow& window, const QString& folder, int runs) {
    std::printf("\nphases of listing %s (median ms of %d runs)\n", qPrintable(folder), runs);
    const auto row = [](const char* what, double ms) { std::printf("  %-44s %8.1f\n", what, ms); };
    row("readdir alone", timeIt(runs, {}, [&] {
            DIR* d = ::opendir(QFile::encodeName(folder).constData());
            int n = 0;
            while (d && ::readdir(d))
                ++n;
            if (d)
                ::closedir(d);
        }));
    QStringList names;
    std::shared_ptr<listing::FolderScan> scan;
    row("scan: names (readdir, names, links)", timeIt(runs, [&] { scan.reset(); }, [&] {
            // The sizes are still being measured; waiting for them is the next row.
            scan = listing::scanFiles(folder);
            names = scan->names();
        }));
    scan.reset();
    row("scan: names and every size", timeIt(runs, {}, [&] {
            const auto scan = listing::scanFiles(folder);
            scan->totalBytes();
        }));
    QStringList sorted;
    row("sort", timeIt(runs, [&] { sorted = names; }, [&] { sortListTexts(sorted); }));
    row("file list: sort + clear + fill", timeIt(runs, {}, [&] { window.setFileListNames(names); }));
    const QStringList rows = window.List1->texts();
    row("widest row (of the extent)",
        timeIt(runs, {}, [&] { widestTextWidth(window.List1->font(), rows); }));
    row("file list: horizontal extent",
        timeIt(runs, {}, [&] { FileListWindow::setHorizontalExtent(window.List1, rows); }));
    const QString prefix = listing::pathPrefix(folder);
    row("path list: clear + fill from the rows",
        timeIt(runs, {}, [&] { window.fillPathListFromFileList(prefix, rows); }));
    row("both lists: clear",
        timeIt(runs, [&] {
            window.setFileListNames(names);
            window.fillPathListFromFileList(prefix);
        }, [&] { window.clearLists(); }));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString base =
        argc > 1 ? QString::fromLocal8Bit(argv[1])
                 : (qEnvironmentVariableIsEmpty("TMPDIR") ? QStringLiteral("/tmp")
                                                          : qEnvironmentVariable("TMPDIR")) +
                       QStringLiteral("/quillon-listing-bench");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    BenchClock clock;
    NoKeys keys;
    Services services;
    services.clock = &clock;
    services.keys = &keys;
    Settings settings;
    AppPaths paths = AppPaths::forAppDir(base);
    ItemState item;
    FileListWindow window(15);
    FolderBrowser browser(window, settings, paths, services, item);
    window.show();
    QCoreApplication::processEvents();

    std::printf("%-8s %12s %12s %12s %10s %10s\n", "files", "quillon ms", "ls -f ms", "find ms",
                "vs ls", "vs find");
    double prevN = 0, prevMs = 0;
    for (int n : {1000, 10000, 100000}) {
        const QString folder = makeFolder(base, n);
        std::vector<double> ms;
        for (int r = 0; r < runs; ++r) {
            window.Dir1->setPath(base); // leave the folder so the next change lists it again
            QElapsedTimer t;
            t.start();
            window.Dir1->setPath(folder);
            ms.push_back(t.nsecsElapsed() / 1e6);
            if (window.List1->count() != n || window.List2->count() != n)
                std::fprintf(stderr, "listed %d/%d of %d\n", window.List1->count(),
                             window.List2->count(), n);
        }
        const double ours = median(ms);
        const QString q = QLatin1Char('\'') + folder + QLatin1Char('\'');
        const double ls = timeShell(QStringLiteral("ls -f %1 > /dev/null").arg(q), runs);
        const double find =
            timeShell(QStringLiteral("find %1 -maxdepth 1 -type f > /dev/null").arg(q), runs);
        std::printf("%-8d %12.1f %12.1f %12.1f %9.2fx %9.2fx", n, ours, ls, find, ours / ls,
                    ours / find);
        if (prevN > 0)
            std::printf("   growth exponent %.2f", std::log(ours / prevMs) / std::log(n / prevN));
        std::printf("\n");
        prevN = n;
        prevMs = ours;
    }
    if (qEnvironmentVariableIsSet("QUILLON_BENCH_PHASES"))
        printPhases(window, makeFolder(base, 100000), runs);
    return 0;
}
