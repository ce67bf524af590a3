#include "main/pictures/thumbnail_plan.h"

#include "common/numbers.h"

#include <cmath>

namespace quillon::thumbs {

QString nextCaptureFileName(const QString& templ, const std::function<bool(const QString&)>& exists) {
    const int dot = templ.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? templ.left(dot) : templ;
    for (int n = 1; n <= 999; ++n) {
        const QString name = base + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) +
                             QStringLiteral(".bmp");
        if (!exists(name))
            return name;
    }
    // All three-digit names are taken: carry on counting rather than overwrite one.
    for (int n = 1000; n < 1000000; ++n) {
        const QString name = base + QString::number(n) + QStringLiteral(".bmp");
        if (!exists(name))
            return name;
    }
    return {};
}

namespace {

// start, start + step, ... up to last; step <= 0: start alone (when start <= last).
template <typename T> QList<T> walk(T start, T step, T last) {
    QList<T> out;
    if (start > last)
        return out;
    if (step <= 0)
        return {start};
    for (T p = start; p <= last; p += step)
        out << p;
    return out;
}

} // namespace

MoviePlan moviePlan(const Settings& s, qint64 frameCount, double durationSeconds) {
    MoviePlan plan;
    qint64 step = 0, last = 0;
    if (s.method == 0) {
        step = s.count > 0 ? frameCount / s.count : 0;
        last = step * s.count;
    } else if (s.unit == 0) {
        step = s.seenCount;
        last = frameCount;
    } else {
        plan.frames = false;
        step = s.unit == 2 ? qint64(s.seenCount) * 60 : s.seenCount;
        last = roundHalfEven(durationSeconds);
    }
    if (s.method == 0 && step <= 0)
        return plan; // fewer frames than parts: last position 0, no thumbnails
    for (qint64 p : walk<qint64>(1, step, last))
        plan.positions << double(p);
    return plan;
}

QList<int> flashPlan(const Settings& s, int totalFrames) {
    int step = 0, last = 0;
    if (s.method == 1) {
        step = s.seenCount;
        last = totalFrames;
    } else {
        step = s.count > 0 ? totalFrames / s.count : 0;
        last = step * s.count;
    }
    return walk<int>(0, step, last);
}

QString movieLabel(double seconds) {
    // Whole hundredths, as "0.00" formatting gives them.
    const qint64 hundredths = roundHalfEven(seconds * 100.0);
    const qint64 s = hundredths / 100;
    const int h = int(hundredths % 100);
    return QStringLiteral("%1:%2:%3:%4")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(h, 2, 10, QLatin1Char('0'));
}

namespace {

Placement place(QSize picture, double scale, int boxW, int boxH) {
    Placement p;
    if (picture.isEmpty() || scale <= 0)
        return p;
    const double w = picture.width() / scale, h = picture.height() / scale;
    p.size = QSize(int(roundHalfEven(w)), int(roundHalfEven(h)));
    p.topLeft = QPoint(int(std::floor(boxW - w)) / 2 - 1, int(std::floor(boxH - h)) / 2 - 1);
    return p;
}

} // namespace

Placement placeInFolderBox(QSize picture) {
    return place(picture, std::max(picture.width(), picture.height()) / 160.0, 160, 160);
}

Placement placeInMovieBox(QSize picture) {
    if (picture.isEmpty())
        return {};
    const double w = picture.width(), h = picture.height();
    const double s = w / h < 4.0 / 3.0 ? h / 120.0 : w / 160.0;
    return place(picture, s, 160, 120);
}

} // namespace quillon::thumbs
