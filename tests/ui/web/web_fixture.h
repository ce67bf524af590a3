#pragma once
#include "main/browser/file_list_window.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "main/web/link_harvester.h"
#include "main/web/page_fetch.h"
#include "platform/processes.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillon::test {

// Starts nothing; runs a stand-in for the started program (which may write its result file).
class ScriptedLauncher : public ProcessLauncher {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    std::vector<Call> calls;
    bool startResult = true;
    std::function<void(const QString& program, const QStringList& arguments)> onStart;

    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString&) override {
        calls.push_back({program, arguments});
        if (startResult && onStart)
            onStart(program, arguments);
        return startResult;
    }
    int runAndWait(const QString&, const QStringList&, bool, const QString&) override { return -1; }
};

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The file-list window with the page fetch and the link view on doubles, in an empty
// temporary application directory.
class WebFixture : public ::testing::Test {
protected:
    WebFixture() {
        paths = AppPaths::forAppDir(dir.path());
        services = fakes.services();
        services.processes = &launcher;
        fetcher = std::make_unique<PageFetcher>(window, paths, settings, services);
        fetcher->process.running = [this] { return downloaderRunning > 0; };
        fetcher->process.terminate = [this] {
            ++terminations;
            if (downloaderRunning > 0)
                --downloaderRunning;
        };
        harvester = std::make_unique<LinkHarvester>(window, settings, paths, services, *fetcher);
    }
    // The downloader stand-in writes this page for every fetch into the target.
    void servePage(const QByteArray& page) {
        launcher.onStart = [this, page](const QString&, const QStringList& args) {
            const QString a = args.value(0);
            const qsizetype at = a.indexOf(dir.path());
            const QString target = a.mid(at, a.lastIndexOf(QStringLiteral("///")) - at);
            writeBytes(target, page);
        };
    }

    TempAppDir dir{false};
    FakeServices fakes;
    ScriptedLauncher launcher;
    Services services;
    AppPaths paths;
    Settings settings;
    FileListWindow window;
    std::unique_ptr<PageFetcher> fetcher;
    std::unique_ptr<LinkHarvester> harvester;
    int downloaderRunning = 0;
    int terminations = 0;
};

} // namespace quillon::test
