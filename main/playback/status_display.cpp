#include "main/playback/status_display.h"

#include <QBitmap>
#include <QFont>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace quillon {
namespace {

class Overlay final : public QWidget {
public:
    Overlay()
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                               Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }
    QString timeLine, volumeLine;
    QPoint volumeAt;

    // Covers only the glyphs: without a compositing manager a translucent window is drawn
    // opaque black, which would hide the whole video behind the two lines.
    void updateMask() {
        QBitmap bits(size());
        bits.fill(Qt::color0);
        {
            QPainter p(&bits);
            paintLines(p, Qt::color1);
        }
        setMask(bits);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintLines(p, QColor(0, 255, 0));
    }

private:
    void paintLines(QPainter& p, const QColor& colour) {
        QFont f;
        // "ＭＳ 明朝" is matched to the serif CJK face where fontconfig has no alias for it.
        f.setFamilies({QStringLiteral("ＭＳ 明朝"), QStringLiteral("Noto Serif CJK JP"),
                       QStringLiteral("Noto Serif CJK"), QStringLiteral("serif")});
        f.setPixelSize(kStatusFontHeight);
        p.setFont(f);
        p.setPen(colour);
        const int ascent = p.fontMetrics().ascent();
        if (!timeLine.isEmpty())
            p.drawText(kStatusTimePosition + QPoint(0, ascent), timeLine);
        if (!volumeLine.isEmpty())
            p.drawText(volumeAt + QPoint(0, ascent), volumeLine);
    }
};

} // namespace

QString statusTimeLine(const QString& timeText) {
    const qsizetype open = timeText.indexOf(QStringLiteral("≪ "));
    qsizetype start = open < 0 ? 0 : open + 2;
    const qsizetype close = timeText.indexOf(QStringLiteral(" ≫"), start);
    const QString inner = timeText.mid(start, close < 0 ? -1 : close - start);
    return u' ' + inner + u' ';
}

QString statusVolumeLine(int level) {
    level = std::clamp(level, 0, 65535);
    QString v = QString::number(qint64(level) * 50 / 65535);
    if (v.size() == 1)
        v.prepend(u' ');
    const int b = static_cast<int>(qint64(level) * 10 / 65535);
    return u' ' + v + u' ' + QString(b, QChar(0x25A0)) + QString(10 - b, QChar(0x25A1)) + u' ';
}

QPoint statusVolumePosition(const QString& line, QSize screen) {
    return {screen.width() / 2 - (int(line.size()) * 50) / 2, screen.height() - 80};
}

StatusDisplay::StatusDisplay(QTimer& timer5, Inputs inputs, QObject* parent)
    : QObject(parent), timer_(timer5), in_(std::move(inputs)) {
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &StatusDisplay::tick);
}

StatusDisplay::~StatusDisplay() = default;

bool StatusDisplay::overlayVisible() const {
    return overlay_ && overlay_->isVisible();
}

QRegion StatusDisplay::overlayMask() const {
    return overlay_ ? overlay_->mask() : QRegion();
}

void StatusDisplay::showOnce() {
    counter_ = 0;
    draw();
    timer_.start();
}

void StatusDisplay::permanentOn() {
    permanent_ = true;
    counter_ = 0;
    draw();
    timer_.start();
}

void StatusDisplay::permanentOff() {
    timer_.stop();
    permanent_ = false;
    counter_ = 0;
    forget();
}

void StatusDisplay::resetTexts() {
    timeLine_.clear();
    volumeLine_.clear();
    counter_ = 0;
}

void StatusDisplay::switchOff() {
    timer_.stop();
    permanent_ = false;
    counter_ = 0;
    forget();
}

void StatusDisplay::tick() {
    if (counter_ < kStatusShowTicks || permanent_) {
        if (!permanent_)
            ++counter_;
        draw();
        return;
    }
    timer_.stop();
    counter_ = 0;
    forget();
}

void StatusDisplay::forget() {
    timeLine_.clear();
    volumeLine_.clear();
    if (overlay_)
        overlay_->hide(); // the screen under it repaints itself
}

void StatusDisplay::draw() {
    const bool full = in_.engineInUseFullScreen && in_.engineInUseFullScreen();
    if (!full) {
        timer_.stop();
        counter_ = 0;
        forget();
        return;
    }
    if (!(in_.olderEngineInUse && in_.olderEngineInUse()))
        return;
    const QString t = statusTimeLine(in_.timeText ? in_.timeText() : QString());
    const QString v = statusVolumeLine(in_.volumeLevel ? in_.volumeLevel() : 0);
    if (t == timeLine_ && v == volumeLine_ && overlayVisible())
        return;
    timeLine_ = t;
    volumeLine_ = v;
    if (!overlay_)
        overlay_ = std::make_unique<Overlay>();
    auto* o = static_cast<Overlay*>(overlay_.get());
    const QSize screen = in_.screenSize ? in_.screenSize() : QSize(1920, 1080);
    o->timeLine = t;
    o->volumeLine = v;
    o->volumeAt = statusVolumePosition(v, screen);
    o->setGeometry(0, 0, screen.width(), screen.height());
    o->updateMask();
    if (!o->isVisible())
        o->show();
    o->raise();
    o->update();
}

} // namespace quillon
