#include "engines/engine_bar.h"

#include "engines/mpv_media.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

namespace quillon::engines {
namespace {

// A left click puts the handle where the user clicked and starts a drag from there, instead
// of a page step towards it.
class ClickToPlaceStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

EngineBar::EngineBar(QWidget* parent)
    : QWidget(parent), playPause_(new QToolButton(this)), stop_(new QToolButton(this)),
      slider_(new QSlider(Qt::Horizontal, this)), time_(new QLabel(this)) {
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 4, 1);
    row->setSpacing(4);
    playPause_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    stop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    playPause_->setAutoRaise(true);
    stop_->setAutoRaise(true);
    slider_->setRange(0, 1000);
    auto* sliderStyle = new ClickToPlaceStyle(style()->name());
    sliderStyle->setParent(this);
    slider_->setStyle(sliderStyle);
    time_->setText(QStringLiteral("00:00 / 00:00"));
    row->addWidget(playPause_);
    row->addWidget(stop_);
    row->addWidget(slider_, 1);
    row->addWidget(time_);
    connect(playPause_, &QToolButton::clicked, this, &EngineBar::playPauseClicked);
    connect(stop_, &QToolButton::clicked, this, &EngineBar::stopClicked);
    connect(slider_, &QSlider::sliderPressed, this, [this] { dragging_ = true; });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        dragging_ = false;
        if (duration_ > 0)
            emit seekRequested(duration_ * slider_->value() / 1000.0);
    });
}

void EngineBar::setTimes(double position, double duration, bool playing) {
    // Called on every tick of the engine: only what changed is set, since each change repaints
    // (and a window holding video surfaces is composed anew for every repaint).
    duration_ = duration;
    if (playing != shownPlaying_) {
        shownPlaying_ = playing;
        playPause_->setIcon(
            style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    }
    if (!dragging_) {
        const int value = duration > 0 ? int(1000.0 * position / duration) : 0;
        if (slider_->value() != value)
            slider_->setValue(value);
    }
    const QString text = clockText(position) + QStringLiteral(" / ") + clockText(duration);
    if (time_->text() != text)
        time_->setText(text);
}

void EngineBar::setDisplayVisible(bool on) {
    time_->setVisible(on);
}

} // namespace quillon::engines
