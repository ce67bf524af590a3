// The Flash engines' cost: time from setMovie to the first picture of a 640 x 480 movie, the
// memory of the whole process tree (the web engine's helper processes included) while the
// movie stands still, and the CPU the tree spends while it plays.
// Usage (on a display): flash_bench ruffle|timeline [SECONDS [BOUND_SECONDS]]
// It ends within BOUND_SECONDS (default 90) whatever the browser does: past it, it prints
// "timeout", ends the processes it started and exits with 2.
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
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

struct Proc {
    int pid, ppid;
    double cpu;
};

// This process and all its descendants, from /proc.
QList<Proc> tree() {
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
    QSet<int> ours{int(getpid())};
    for (bool grew = true; grew;) {
        grew = false;
        for (const Proc& p : all)
            if (!ours.contains(p.pid) && ours.contains(p.ppid)) {
                ours.insert(p.pid);
                grew = true;
            }
    }
    QList<Proc> out;
    for (const Proc& p : all)
        if (ours.contains(p.pid))
            out.append(p);
    return out;
}

double treeCpuSeconds() {
    double total = 0;
    for (const Proc& p : tree())
        total += p.cpu;
    return total;
}

// A field of /proc/PID/smaps_rollup in MiB (Rss: pages counted in each process that maps
// them; Pss: shared pages split between their sharers, so the tree's sum is its real cost).
double rollupMiB(int pid, const QByteArray& field) {
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double treeMiB(const QByteArray& field, int* processes = nullptr) {
    double total = 0;
    const QList<Proc> all = tree();
    for (const Proc& p : all)
        total += rollupMiB(p.pid, field);
    if (processes)
        *processes = int(all.size());
    return total;
}

// Past the bound: the helpers this process started go with it (they are its process group's
// when run from the bench script; here they are told directly).
void timedOut(int) {
    static const char line[] = "timeout\n";
    [[maybe_unused]] const auto n = write(1, line, sizeof line - 1);
    for (const Proc& p : tree())
        if (p.pid != getpid())
            kill(p.pid, SIGKILL);
    _exit(2);
}

} // namespace

int main(int argc, char** argv) {
    quillon::prepareBrowserEnvironment();
    QApplication app(argc, argv);
    // The web module of the build's application folder.
    quillon::engines::setWebModulePath(QStringLiteral(QUILLON_APP_WEB_MODULE));
    // And Ruffle's files beside it, unless told where they are.
    if (qEnvironmentVariableIsEmpty("QUILLON_RUFFLE_DIR"))
        qputenv("QUILLON_RUFFLE_DIR",
                QDir::cleanPath(QFileInfo(QStringLiteral(QUILLON_APP_WEB_MODULE)).absolutePath() +
                                QStringLiteral("/../ruffle"))
                    .toLocal8Bit());
    using namespace quillon;
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("ruffle");
    const int seconds = argc > 2 ? atoi(argv[2]) : 10;
    const int bound = argc > 3 ? atoi(argv[3]) : 90;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGALRM, timedOut);
    alarm(unsigned(std::max(1, bound)));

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
    QDeadlineTimer limit(qint64(bound) * 1000);
    while (engine->readyState() != FlashEngine::Complete && !limit.hasExpired())
        QTest::qWait(5);
    const qint64 ready = t.elapsed();
    std::printf("engine=%s ready_ms=%lld\n", qPrintable(which), ready);
    // The first picture: the movie's first colour at the centre.
    auto centre = [&] {
        const QImage img = engine->grabFrame();
        return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
    };
    // (The timeline engine paints no content: its first picture is its ready state.)
    QDeadlineTimer pictureLimit(qint64(bound) * 1000 - 5000);
    while (which != QLatin1String("timeline") && centre() != 0xC06030 && !pictureLimit.hasExpired())
        QTest::qWait(5);
    if (pictureLimit.hasExpired()) {
        std::printf("engine=%s no_first_picture centre=%06x\n", qPrintable(which), centre());
        return 1;
    }
    const qint64 picture = t.elapsed();
    std::printf("engine=%s first_picture_ms=%lld\n", qPrintable(which), picture);

    // The movie standing still on its first picture for a while.
    QTest::qWait(3000);
    int processes = 0;
    const double pss = treeMiB("Pss", &processes);
    const double rss = treeMiB("Rss");
    std::printf("engine=%s still_pss_mib=%.0f still_rss_mib=%.0f processes=%d\n", qPrintable(which),
                pss, rss, processes);

    const double cpu0 = treeCpuSeconds();
    engine->setLoop(true);
    engine->play();
    QTest::qWait(seconds * 1000);
    const double cpu = treeCpuSeconds() - cpu0;
    const int shown = engine->currentFrame();
    std::printf("engine=%s play_s=%d cpu_s=%.2f cpu_pct=%.1f frame=%d\n", qPrintable(which),
                seconds, cpu, 100.0 * cpu / seconds, shown);
    return limit.hasExpired() ? 1 : 0;
}
