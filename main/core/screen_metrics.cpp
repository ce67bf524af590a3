#include "main/core/screen_metrics.h"

#include "common/numbers.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace quillon {

int twipsPerPixelFor(double logicalDpi) {
    if (!(logicalDpi > 0))
        logicalDpi = 96;
    const qint64 t = roundHalfEven(1440.0 / logicalDpi);
    return t < 1 ? 1 : int(t);
}

ScreenMetrics metricsFromPixels(double logicalDpiX, double logicalDpiY, QSize screenPixels,
                                QRect availablePixels, int captionPixels) {
    ScreenMetrics m;
    m.twipsPerPixelX = twipsPerPixelFor(logicalDpiX);
    m.twipsPerPixelY = twipsPerPixelFor(logicalDpiY);
    m.screenWidthTwips = screenPixels.width() * m.twipsPerPixelX;
    m.screenHeightTwips = screenPixels.height() * m.twipsPerPixelY;
    m.captionHeightTwips = captionPixels * m.twipsPerPixelY;
    if (availablePixels.isValid()) {
        // QRect::right() is inclusive; the work area's right and bottom are exclusive edges.
        m.workArea.left = availablePixels.left() * m.twipsPerPixelX;
        m.workArea.top = availablePixels.top() * m.twipsPerPixelY;
        m.workArea.right = (availablePixels.left() + availablePixels.width()) * m.twipsPerPixelX;
        m.workArea.bottom = (availablePixels.top() + availablePixels.height()) * m.twipsPerPixelY;
    }
    return m;
}

ScreenMetrics readScreenMetrics(Dialogs* dialogs) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        if (dialogs)
            dialogs->message(QStringLiteral("デスクトップエリア取得に失敗しました。"));
        return {};
    }
    int caption = 0;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        caption = app->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return metricsFromPixels(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY(),
                             screen->size(), screen->availableGeometry(), caption);
}

int WindowTiling::extraWidthOnScreen(const ScreenMetrics& m, qint64 formChangeWidth,
                                     bool flush) {
    qint64 w = std::max<qint64>(formChangeWidth, 0);
    if (m.workArea.width() > 0) {
        const qint64 left =
            qint64(m.workArea.left) + (flush ? 0 : kMarginPixels * m.twipsPerPixelX);
        const qint64 most = qint64(m.workArea.right) - left - kMinPlayerWidthTwips -
                            qint64(kBaseWidthPixels) * m.twipsPerPixelX;
        // Whole pixels, as the splitter moves.
        const qint64 tpp = std::max(m.twipsPerPixelX, 1);
        w = std::min(w, std::max<qint64>(most / tpp * tpp, 0));
    }
    return int(std::min<qint64>(w, std::numeric_limits<int>::max()));
}

WindowTiling WindowTiling::compute(const ScreenMetrics& m, int formChangeWidth, bool flush) {
    WindowTiling t;
    t.flush = flush;
    t.fileListWidth =
        kBaseWidthPixels * m.twipsPerPixelX + extraWidthOnScreen(m, formChangeWidth, flush);
    t.fileListLeft = m.workArea.left + (flush ? 0 : kMarginPixels * m.twipsPerPixelX);
    t.playerLeft = t.fileListLeft + t.fileListWidth;
    t.playerWidth = m.workArea.right - t.playerLeft;
    t.top = m.workArea.top;
    t.height = m.workArea.height();
    return t;
}

QRect WindowTiling::fileListPixels(const ScreenMetrics& m) const {
    return QRect(m.toPixelsX(fileListLeft), m.toPixelsY(top), m.toPixelsX(fileListWidth),
                 m.toPixelsY(height));
}

QRect WindowTiling::playerPixels(const ScreenMetrics& m) const {
    return QRect(m.toPixelsX(playerLeft), m.toPixelsY(top), m.toPixelsX(playerWidth),
                 m.toPixelsY(height));
}

} // namespace quillon
