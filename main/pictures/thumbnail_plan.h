#pragma once
// The arithmetic of frame capture and thumbnails: capture file names, the positions a
// thumbnail run visits, the labels of movie thumbnails and where a picture sits in its box.
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

namespace quillon::thumbs {

// The first free name base + "001" + ".bmp" ... base + "999" + ".bmp", base being the
// template up to its last "."; when all 999 are taken, the next free number above 999
// ("Movie1000.bmp", ...). Empty when none is free (a bound of a million names).
QString nextCaptureFileName(const QString& templ, const std::function<bool(const QString&)>& exists);

struct Settings {
    int method = 0;    // ThumbnailsMethod: 0 split into parts, 1 every N units
    int unit = 0;      // ThumbnailsUnit: 0 frames, 1 seconds, 2 minutes
    int count = 10;    // ThumbnailsCount
    int seenCount = 24; // ThumbnailsSeenCount
};

struct MoviePlan {
    bool frames = true;     // positions in frames (else seconds)
    QList<double> positions; // 1, 1 + step, ... up to the last position
};

// A movie of `frameCount` frames and `durationSeconds`. A step of 0 gives one position, at
// the start, instead of repeating it without end.
MoviePlan moviePlan(const Settings& s, qint64 frameCount, double durationSeconds);

// Frames 0, step, ... of a Flash movie of totalFrames; a step of 0 gives frame 0 alone.
QList<int> flashPlan(const Settings& s, int totalFrames);

// "00:01:15:40" for 75.4 seconds: hours, minutes, seconds and hundredths.
QString movieLabel(double seconds);

// Where a picture of `picture` pixels is drawn reduced into a 160 x 160 box (folder
// pictures) or a 160 x 120 box (frames of a single movie): its drawn size and top-left.
struct Placement {
    QSize size;
    QPoint topLeft;
};
Placement placeInFolderBox(QSize picture);
Placement placeInMovieBox(QSize picture);

} // namespace quillon::thumbs
