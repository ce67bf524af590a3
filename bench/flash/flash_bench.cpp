// The Flash engines' cost: time from setMovie to the first picture of the movie, and the CPU
// the whole process tree (the web engine's helper processes included) spends while a movie
// plays. Usage (on a display): flash_bench ruffle|timeline [SECONDS]
#include "engines/web_module.h"
#include "engines/flash_engine.h"
#include "engines/ruffle_flash_engine.h"
#include "engines/ruffle_scheme.h"
#include "main/playback/engines.h"
#include "tests/engines/engines/swf_vector_movie.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// CPU seconds of this process and all its descendants, from /proc.
double treeCpuSeconds() {
    struct Proc {
        int pid, ppid;
        double cpu;
    };
    QList<Proc> all;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = name.toInt(&ok);
        if (!ok)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = f.readAll();
        const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        all.append({pid, fields[1].toInt(), (fields[11].toDouble() + fields[12].toDouble()) / tick});
    }
    QSet<int> tree{int(getpid())};
    double total = 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Proc& p : all)
            if (!tree.contains(p.pid) && tree.contains(p.ppid)) {
                tree.insert(p.pid);
                grew = true;
            }
    }
    for (const Proc& p : all)
        if (tree.contains(p.pid))
            total += p.cpu;
    return total;
}

} // namespace

int main(int argc, char** argv) {
    quillon::prepareBrowserEnvironment();
    QApplication app(argc, argv);
    // The web module of the build's application folder.
    quillon::engines::setWebModulePath(QStringLiteral(QUILLON_APP_WEB_MODULE));
    using namespace quillon;
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("ruffle");
    const int seconds = argc > 2 ? atoi(argv[2]) : 10;

    QTemporaryDir dir;
    test::VectorMovie m;
    m.widthPx = 640;
    m.heightPx = 480;
    m.fps = 24;
    for (int i = 0; i < 48; ++i)
        m.frameColours << (i % 2 ? 0x3060C0 : 0xC06030);
    const QString path = dir.filePath(QStringLiteral("bench.swf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(test::vectorMovieBytes(m));
    f.close();

    std::unique_ptr<FlashEngine> engine;
    if (which == QLatin1String("timeline"))
        engine = std::make_unique<engines::SwfFlashEngine>();
    else
        engine = std::make_unique<engines::RuffleFlashEngine>(engines::ruffleDirectory());
    engine->resize(640, 480);
    engine->show();
    QTest::qWait(300);

    QElapsedTimer t;
    t.start();
    engine->setMovie(path);
    QDeadlineTimer limit(120000);
    while (engine->readyState() != FlashEngine::Complete && !limit.hasExpired())
        QTest::qWait(5);
    const qint64 ready = t.elapsed();
    // The first picture: the movie's first colour at the centre.
    auto centre = [&] {
        const QImage img = engine->grabFrame();
        return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
    };
    // (The timeline engine paints no content: its first picture is its ready state.)
    while (which != QLatin1String("timeline") && centre() != 0xC06030 && !limit.hasExpired())
        QTest::qWait(5);
    const qint64 picture = t.elapsed();

    const double cpu0 = treeCpuSeconds();
    engine->setLoop(true);
    engine->play();
    QTest::qWait(seconds * 1000);
    const double cpu = treeCpuSeconds() - cpu0;
    std::printf("engine=%s ready_ms=%lld first_picture_ms=%lld play_s=%d cpu_s=%.2f cpu_pct=%.1f\n",
                qPrintable(which), ready, picture, seconds, cpu, 100.0 * cpu / seconds);
    return limit.hasExpired() ? 1 : 0;
}
