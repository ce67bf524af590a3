// Each picture effect on a 6000 x 4000 picture in one thread, and ImageMagick's nearest
// operation on the same picture in one thread (-limit thread 1), in the same run.
// ImageMagick's time is that of its command less the same command without the operation
// (reading the memory-mapped pixel cache and discarding the result).
// Goal: no effect slower than ImageMagick's; blur and emboss at most half its time.
// Usage: bench_effects [work folder] [runs]   (default: $TMPDIR or /tmp, 3 runs; median shown)
#include "main/pictures/effects.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillon;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds of one convert run; negative when it failed.
double runConvert(const QString& convert, const QString& in, const QStringList& op) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(convert, QStringList{QStringLiteral("-limit"), QStringLiteral("thread"), QStringLiteral("1"), in} + op +
                         QStringList{QStringLiteral("null:")});
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? double(t.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir work(base + QStringLiteral("/bench_effects-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make a work folder in %s\n", qPrintable(base));
        return 1;
    }

    QImage picture(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (x * y / 97) & 0xFF);
    }
    const QString bmp = work.filePath(QStringLiteral("in.bmp"));
    const QString mpc = work.filePath(QStringLiteral("in.mpc"));
    picture.save(bmp, "BMP");
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    bool haveIm = !convert.isEmpty() &&
                  QProcess::execute(convert, {bmp, mpc}) == 0;

    struct Row {
        const char* name;
        effects::Kind kind;
        int parameter;
        QStringList im;
        double goal; // our time at most goal x ImageMagick's
    };
    const std::vector<Row> rows{
        {"brightness +30", effects::Kind::Brightness, 30,
         {QStringLiteral("-evaluate"), QStringLiteral("add"), QStringLiteral("11.77%")}, 1.0},
        {"blur 3x3", effects::Kind::Blur, 0,
         {QStringLiteral("-define"), QStringLiteral("convolve:scale=!"), QStringLiteral("-morphology"),
          QStringLiteral("Convolve"), QStringLiteral("Square:1")}, 0.5},
        {"mosaic 10", effects::Kind::Mosaic, 10,
         {QStringLiteral("-scale"), QStringLiteral("10%"), QStringLiteral("-scale"), QStringLiteral("1000%")}, 1.0},
        {"grayscale", effects::Kind::Grayscale, 0,
         {QStringLiteral("-grayscale"), QStringLiteral("Average")}, 1.0},
        {"negative", effects::Kind::Negative, 0, {QStringLiteral("-negate")}, 1.0},
        {"emboss", effects::Kind::Emboss, 0, {QStringLiteral("-emboss"), QStringLiteral("1")}, 0.5},
    };

    double baseline = 0;
    if (haveIm) {
        std::vector<double> b;
        for (int i = 0; i < runs; ++i)
            b.push_back(runConvert(convert, mpc, {}));
        baseline = median(b);
        haveIm = baseline >= 0;
    }
    std::printf("6000 x 4000 pixels, one thread, median of %d runs\n", runs);
    std::printf("%-16s %12s %14s %8s %6s\n", "effect", "ours (ms)", "ImageMagick", "ratio", "goal");
    bool allMet = true;
    for (const Row& r : rows) {
        std::vector<double> ours;
        for (int i = 0; i < runs; ++i) {
            QImage grid = picture.copy();
            QElapsedTimer t;
            t.start();
            effects::apply(grid, r.kind, r.parameter);
            ours.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const double o = median(ours);
        if (!haveIm) {
            std::printf("%-16s %12.1f %14s\n", r.name, o, "(no convert)");
            continue;
        }
        std::vector<double> im;
        for (int i = 0; i < runs; ++i)
            im.push_back(runConvert(convert, mpc, r.im) - baseline);
        const double m = std::max(0.001, median(im));
        const bool met = o <= r.goal * m;
        allMet = allMet && met;
        std::printf("%-16s %12.1f %14.1f %8.3f %6s %s\n", r.name, o, m, o / m,
                    r.goal < 1 ? "<=0.5" : "<=1", met ? "met" : "MISSED");
    }
    std::printf("ImageMagick read-only baseline: %.1f ms\n", baseline);
    return allMet ? 0 : 3;
}
