// Plays one file in real time through the older media engine in a window of the video's size
// and prints what it cost: "dropped=N delayed=N cpu_s=X wall_s=X path=gl|sw".
#include "engines/mpv_video_view.h"
#include "engines/older_media_engine.h"
#include "main/playback/engines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    quillon::prepareBrowserEnvironment();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: engine_playback_bench FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    quillon::engines::MpvOlderMediaEngine engine;
    engine.setShowControls(false);
    engine.resize(1920, 1080);
    engine.show();

    QElapsedTimer wall;
    double cpuAtStart = 0;
    int rc = 0;
    QObject::connect(&engine, &quillon::OlderMediaEngine::newStream, &engine, [&] {
        engine.resize(engine.imageSourceSize().expandedTo(QSize(64, 64)));
        cpuAtStart = cpuSeconds();
        wall.start();
        engine.play();
    });
    QObject::connect(&engine, &quillon::OlderMediaEngine::endOfStream, &engine, [&] {
        std::printf("dropped=%lld delayed=%lld cpu_s=%.2f wall_s=%.2f path=%s\n",
                    static_cast<long long>(engine.droppedFrames()),
                    static_cast<long long>(engine.delayedFrames()), cpuSeconds() - cpuAtStart,
                    wall.elapsed() / 1000.0, quillon::engines::mpvUsesOpenGl() ? "gl" : "sw");
        app.quit();
    });
    QObject::connect(&engine, &quillon::OlderMediaEngine::error, &engine, [&] {
        std::fprintf(stderr, "error: %s\n", qPrintable(engine.errorDescription()));
        rc = 1;
        app.quit();
    });
    engine.setFileName(file);
    const int result = app.exec();
    return rc ? rc : result;
}
