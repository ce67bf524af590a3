// Showing a 6000 x 4000 plug-in picture with the plug-ins in the plug-in helper process,
// against the same with the control in this process: the lookup before the item (list
// cleared, the Plug-in folder registered, the extension looked up) and the steps of showing
// it (picture set, size read, the working picture made and drawn by GetPicture). The two
// run in turns, so a busy moment of the machine falls on both. The helper is started before
// the first timed run, as the program keeps it while it runs.
// Goal: the helper adds at most 10 % to the time.
// Usage: bench_plugin_host [work folder] [runs]   (default: $TMPDIR or /tmp, 7 runs)
// Prints one line per format: format, in-process ms, helper ms, ratio (medians); then
// "start" and the median ms from a new host to its first answer (the helper's start, paid
// once per run of the program and after each crash).
#include "main/pictures/plugin_control.h"
#include "main/pictures/plugin_lookup.h"
#include "plugin-control/host_client.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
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

// The steps of the item opener and the picture view for a plug-in picture; the pixel drawn
// at the middle, so the work cannot be left out.
QRgb show(PluginControl& control, const QString& folder, const QString& path) {
    if (!pluginTakes(control, folder, path))
        return 0;
    control.setPicturePath(path);
    const int w = control.pictureWidth();
    const int h = control.pictureHeight();
    if (w <= 0 || h <= 0)
        return 0;
    QImage working(w, h, QImage::Format_RGB32);
    working.fill(Qt::white);
    {
        QPainter painter(&working);
        control.getPicture(&painter, w, h, 0xCC0020);
    }
    return working.pixel(w / 2, h / 2);
}

// Uncompressed 24-bit TGA, bottom row first.
bool writeTga(const QImage& img, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray head(18, '\0');
    head[2] = 2;
    head[12] = char(img.width() & 0xFF);
    head[13] = char(img.width() >> 8);
    head[14] = char(img.height() & 0xFF);
    head[15] = char(img.height() >> 8);
    head[16] = 24;
    f.write(head);
    QByteArray row(img.width() * 3, '\0');
    for (int y = img.height() - 1; y >= 0; --y) {
        const auto* in = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            row[x * 3] = char(qBlue(in[x]));
            row[x * 3 + 1] = char(qGreen(in[x]));
            row[x * 3 + 2] = char(qRed(in[x]));
        }
        f.write(row);
    }
    return f.error() == QFile::NoError;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    QTemporaryDir work(base + QStringLiteral("/bench_plugin_host-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make a work folder in %s\n", qPrintable(base));
        return 1;
    }
    // The plug-ins of the application directory, beside which the helper is found.
    const QString folder = QFileInfo(KvSPIWrpHost::defaultProgram()).absolutePath() +
                           QStringLiteral("/../../Plug-in");

    QImage picture(6000, 4000, QImage::Format_RGB32);
    uint32_t noise = 1;
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            row[x] = qRgb((x * 255 / 6000) ^ int(noise >> 29), (y * 255 / 4000), (x + y) & 0xFF);
        }
    }
    struct Format {
        const char* name;
        QString path;
    };
    std::vector<Format> formats = {{"tga", work.filePath(QStringLiteral("big.tga"))},
                                   {"png", work.filePath(QStringLiteral("big.png"))}};
    if (!writeTga(picture, formats[0].path) || !picture.save(formats[1].path, "PNG", 80)) {
        std::fprintf(stderr, "cannot write the pictures\n");
        return 1;
    }

    PluginControl inProcess(PluginControl::Placement::InProcess);
    PluginControl helper(PluginControl::Placement::Helper);
    for (const Format& f : formats) {
        // Once each untimed: the helper starts, the plug-ins are loaded in both.
        const QRgb a = show(inProcess, folder, f.path);
        const QRgb b = show(helper, folder, f.path);
        if (a == 0 || a != b) {
            std::fprintf(stderr, "%s: the picture did not show the same (%08x, %08x)\n", f.name,
                         a, b);
            return 1;
        }
        std::vector<double> here, there;
        for (int i = 0; i < runs; ++i) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool viaHelper = (turn == 1) == (i % 2 == 0);
                QElapsedTimer t;
                t.start();
                show(viaHelper ? helper : inProcess, folder, f.path);
                (viaHelper ? there : here).push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
        const double h = median(here), p = median(there);
        std::printf("%s %.1f %.1f %.3f\n", f.name, h, p, h > 0 ? p / h : 0);
        std::fflush(stdout);
    }
    std::vector<double> starts;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        KvSPIWrpHost fresh;
        fresh.invoke(int(KvSPIWrpDispId::SPIListCount), DispatchKind::PropertyGet);
        starts.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("start %.1f\n", median(starts));
    if (helper.host()->helperStarts() != 1)
        std::fprintf(stderr, "the helper was started %d times\n", helper.host()->helperStarts());
    return 0;
}
