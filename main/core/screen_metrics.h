#pragma once
#include <QRect>
#include <QString>

class QScreen;

namespace quillon {

class Dialogs;

// A rectangle in twips, as left, top, right, bottom.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const TwipsRect&) const = default;
};

// The screen facts fixed at start-up: geometry is kept in twips (1/1440 inch) and converted
// with the primary screen's twips per pixel of each axis.
struct ScreenMetrics {
    int twipsPerPixelX = 15;
    int twipsPerPixelY = 15;
    int screenWidthTwips = 0;
    int screenHeightTwips = 0;
    int captionHeightTwips = 0;
    TwipsRect workArea; // the desktop without task bars

    int toPixelsX(int twips) const { return twips / twipsPerPixelX; }
    int toPixelsY(int twips) const { return twips / twipsPerPixelY; }
    int screenHeightPixels() const { return screenHeightTwips / twipsPerPixelY; }
};

// round(1440 / dpi); a dpi that is not positive counts as 96.
int twipsPerPixelFor(double logicalDpi);

// The metrics from pixel facts: the screen size, its available geometry (the work area) and
// the caption height, all in pixels.
ScreenMetrics metricsFromPixels(double logicalDpiX, double logicalDpiY, QSize screenPixels,
                                QRect availablePixels, int captionPixels);

// The metrics of the primary screen. Without a screen the work area stays zero and the box
// "デスクトップエリア取得に失敗しました。" is shown (when dialogs are given).
ScreenMetrics readScreenMetrics(Dialogs* dialogs);

// The two windows side by side across the work area, in twips. The file-list window is
// 171 pixels + FormChangeWidth wide, 28 pixels in from the work area's left edge (margin
// tiling) or at the edge (flush tiling); the player window fills the rest. Both span the
// work area's height. The window behaviour (maximise button, splitter, wide view) changes
// these values later.
struct WindowTiling {
    static constexpr int kBaseWidthPixels = 171;
    static constexpr int kMarginPixels = 28;
    // The splitter leaves the player window at least this wide.
    static constexpr int kMinPlayerWidthTwips = 2000;

    int fileListLeft = 0;
    int fileListWidth = 0;
    int playerLeft = 0;
    int playerWidth = 0;
    int top = 0;
    int height = 0;
    bool flush = false; // the tiling flag: false margin, true flush

    // formChangeWidth is brought onto the screen first (extraWidthOnScreen).
    static WindowTiling compute(const ScreenMetrics& m, int formChangeWidth, bool flush);
    // FormChangeWidth as far as the work area takes it: not below 0 (171 pixels, the
    // narrowest file list) and not so wide that the player window beside it gets narrower
    // than kMinPlayerWidthTwips: the limits of the splitter, so a hand-edited or an old
    // value from a larger screen cannot hide either window. A work area that is not known
    // (no screen) sets only the lower limit.
    static int extraWidthOnScreen(const ScreenMetrics& m, qint64 formChangeWidth, bool flush);
    // Windows' outer rectangles in pixels.
    QRect fileListPixels(const ScreenMetrics& m) const;
    QRect playerPixels(const ScreenMetrics& m) const;
};

} // namespace quillon
