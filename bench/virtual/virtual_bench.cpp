// Times listing a virtual folder group of 100 folders × 1 000 files (its "全て表示" node)
// against the file mode's listing of one folder of 100 000 files, offscreen.
// Usage: bench_virtual [work folder] [runs]   (default: $TMPDIR or /tmp, 3 runs; median shown)
#include "common/ini.h"
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/virtual_folders.h"
#include "main/browser/virtual_tree.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "platform/clock.h"
#include "platform/key_state.h"
#include "platform/services.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

void makeFiles(const QString& folder, int n, int offset) {
    QDir dir(folder);
    if (dir.exists() && dir.entryList(QDir::Files).size() == n)
        return;
    dir.removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < n; ++i) {
        QFile f(folder + QStringLiteral("/Video_clip_%1.avi").arg(offset + i));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(i % 97, 'x'));
    }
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
                       QStringLiteral("/quillon-virtual-bench");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    constexpr int kFolders = 100, kPerFolder = 1000, kTotal = kFolders * kPerFolder;

    const QString single = base + QStringLiteral("/single");
    makeFiles(single, kTotal, 0);
    QStringList groupFolders;
    for (int d = 0; d < kFolders; ++d) {
        groupFolders << base + QStringLiteral("/group/d%1").arg(d);
        makeFiles(groupFolders.last(), kPerFolder, d * kPerFolder);
    }
    const QString appDir = base + QStringLiteral("/app/");
    QDir().mkpath(appDir);
    QFile::remove(virtualfolders::filePath(appDir));
    virtualfolders::writeGroup(virtualfolders::filePath(appDir), 0, QStringLiteral("big"),
                               groupFolders);

    BenchClock clock;
    NoKeys keys;
    Services services;
    services.clock = &clock;
    services.keys = &keys;
    Settings settings;
    AppPaths paths = AppPaths::forAppDir(appDir);
    ItemState item;
    FileListWindow window(15);
    FolderBrowser browser(window, settings, paths, services, item);
    ini::Module settingsFile(appDir + QStringLiteral("Quillon.ini"));
    VirtualFolders virtualFolders(window, settingsFile, appDir, services, item);
    window.show();
    QCoreApplication::processEvents();

    std::vector<double> fileMode, virtualMode;
    for (int r = 0; r < runs; ++r) {
        window.listMode = 0;
        window.Dir1->setPath(base);
        QElapsedTimer t;
        t.start();
        window.Dir1->setPath(single);
        fileMode.push_back(t.nsecsElapsed() / 1e6);
        if (window.List1->count() != kTotal)
            std::fprintf(stderr, "file mode listed %d\n", window.List1->count());

        window.listMode = 2;
        virtualFolders.loadGroupTable();
        virtualFolders.buildTree();
        t.restart();
        virtualFolders.chooseNode(window.TreeView1->topLevelItem(1)->child(0));
        virtualMode.push_back(t.nsecsElapsed() / 1e6);
        if (window.List1->count() != kTotal || window.List2->count() != kTotal)
            std::fprintf(stderr, "virtual mode listed %d/%d\n", window.List1->count(),
                         window.List2->count());
    }
    const double f = median(fileMode), v = median(virtualMode);
    std::printf("%-40s %10.1f ms\n", "file mode, one folder of 100 000", f);
    std::printf("%-40s %10.1f ms\n", "virtual group, 100 folders x 1 000", v);
    std::printf("%-40s %10.2f\n", "ratio", v / f);
    return 0;
}
