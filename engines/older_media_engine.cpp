#include "engines/older_media_engine.h"

#include "engines/engine_bar.h"
#include "engines/mpv_bridge.h"
#include "engines/mpv_media.h"

#include <QTimer>

#include <cmath>

namespace quillon::engines {

namespace {
// Frame positions of an item whose rate is not known yet are counted at this rate.
constexpr double kFallbackFps = 25.0;
} // namespace

MpvOlderMediaEngine::MpvOlderMediaEngine(QWidget* parent)
    : OlderMediaEngine(parent), media_(new MpvMedia(this)), bar_(new EngineBar(this)),
      barTimer_(new QTimer(this)), fullScreen_(this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    media_->videoWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    barTimer_->setInterval(250);
    connect(barTimer_, &QTimer::timeout, this, &MpvOlderMediaEngine::refreshBar);
    barTimer_->start();

    connect(media_, &MpvMedia::loaded, this, [this] {
        if (playWhenLoaded_) {
            playWhenLoaded_ = false;
            media_->setPaused(false);
        }
        emit newStream();
    });
    connect(media_, &MpvMedia::failed, this, [this](const QString& text) {
        playWhenLoaded_ = false;
        fileName_.clear();
        media_->unload();
        error_ = text;
        setState(Stopped);
        emit error();
    });
    connect(media_, &MpvMedia::ended, this, [this] {
        if (state_ != Playing)
            return;
        setState(Stopped);
        emit endOfStream();
    });
    connect(media_, &MpvMedia::positionChanged, this, &MpvOlderMediaEngine::onPosition);
    connect(bar_, &EngineBar::playPauseClicked, this,
            [this] { state_ == Playing ? pause() : play(); });
    connect(bar_, &EngineBar::stopClicked, this, [this] {
        stop();
        setCurrentPosition(0);
    });
    connect(bar_, &EngineBar::seekRequested, this, [this](double s) { media_->seek(s); });
    setVolume(0);
    layoutChildren();
}

MpvOlderMediaEngine::~MpvOlderMediaEngine() {
    delete media_;
}

void MpvOlderMediaEngine::setFileName(const QString& name) {
    playWhenLoaded_ = false;
    setState(Stopped);
    error_.clear();
    selStart_ = 0;
    selEnd_ = 0;
    fileName_ = name;
    if (name.isEmpty())
        media_->unload();
    else
        media_->load(name);
}

double MpvOlderMediaEngine::framesPerSecond() const {
    const double fps = media_->fps();
    return fps > 0 ? fps : kFallbackFps;
}

double MpvOlderMediaEngine::currentPosition() const {
    const double s = media_->position();
    if (displayMode_ != FramesMode)
        return s;
    // A frame's own time times the rate can miss its number by a rounding error, which must
    // not make it the frame before.
    const double frames = s * framesPerSecond();
    const double whole = std::round(frames);
    return std::abs(frames - whole) < 1e-6 ? whole : frames;
}

void MpvOlderMediaEngine::setCurrentPosition(double position) {
    if (fileName_.isEmpty())
        return;
    media_->seek(displayMode_ == FramesMode ? position / framesPerSecond() : position);
}

double MpvOlderMediaEngine::duration() const {
    const double d = media_->duration();
    return displayMode_ == FramesMode ? d * framesPerSecond() : d;
}

void MpvOlderMediaEngine::play() {
    if (fileName_.isEmpty())
        return;
    // From the end of the item or of the section, play starts the section (or item) again.
    const double pos = media_->position();
    if (media_->atEnd() || (selectionActive() && pos >= selEnd_ - 0.001) ||
        (media_->isLoaded() && media_->duration() > 0 && pos >= media_->duration() - 0.001))
        media_->seek(selStart_);
    if (media_->isLoaded())
        media_->setPaused(false);
    else
        playWhenLoaded_ = true;
    setState(Playing);
}

void MpvOlderMediaEngine::pause() {
    if (state_ != Playing)
        return;
    playWhenLoaded_ = false;
    media_->setPaused(true);
    setState(Paused);
}

void MpvOlderMediaEngine::stop() {
    playWhenLoaded_ = false;
    media_->setPaused(true);
    setState(Stopped);
}

double MpvOlderMediaEngine::rate() const {
    return media_->speed();
}

void MpvOlderMediaEngine::setRate(double rate) {
    media_->setSpeed(rate);
}

int MpvOlderMediaEngine::displaySize() const {
    return fullScreen_.isOn() ? FullScreen : FitToWindow;
}

void MpvOlderMediaEngine::setDisplaySize(int size) {
    if (size == FullScreen || size == FitToWindow)
        fullScreen_.set(size == FullScreen);
    layoutChildren();
}

void MpvOlderMediaEngine::setDisplayMode(int mode) {
    if (mode == TimeMode || mode == FramesMode)
        displayMode_ = mode;
}

void MpvOlderMediaEngine::setSelectionStart(double seconds) {
    selStart_ = qMax(0.0, seconds);
}

void MpvOlderMediaEngine::setSelectionEnd(double seconds) {
    selEnd_ = qMax(0.0, seconds);
}

double MpvOlderMediaEngine::mpvVolumeFor(int hundredthsDb) {
    if (hundredthsDb >= 0)
        return 100.0;
    if (hundredthsDb <= -10000)
        return 0.0;
    // mpv's volume is cubic in amplitude: gain = (volume / 100)^3.
    const double gain = std::pow(10.0, hundredthsDb / 2000.0);
    return 100.0 * std::cbrt(gain);
}

void MpvOlderMediaEngine::setVolume(int hundredthsDb) {
    volume_ = qBound(-10000, hundredthsDb, 0);
    media_->setVolume(mpvVolumeFor(volume_));
}

void MpvOlderMediaEngine::setShowControls(bool on) {
    showControls_ = on;
    layoutChildren();
}

void MpvOlderMediaEngine::setShowDisplay(bool on) {
    showDisplay_ = on;
    bar_->setDisplayVisible(on);
}

void MpvOlderMediaEngine::setShowFullScreenControls(bool on) {
    showFullScreenControls_ = on;
    layoutChildren();
}

QSize MpvOlderMediaEngine::imageSourceSize() const {
    return media_->videoSize();
}

double MpvOlderMediaEngine::frameRate() const {
    return media_->fps();
}

void MpvOlderMediaEngine::setBackgroundColor(quint32 rgb) {
    media_->setBackground(rgb);
}

QImage MpvOlderMediaEngine::grabFrame() {
    return media_->isLoaded() ? media_->bridge()->screenshotRaw() : QImage();
}

qint64 MpvOlderMediaEngine::droppedFrames() const {
    return media_->droppedFrames();
}

qint64 MpvOlderMediaEngine::delayedFrames() const {
    return media_->delayedFrames();
}

void MpvOlderMediaEngine::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

void MpvOlderMediaEngine::setState(int state) {
    if (state == state_)
        return;
    const int old = state_;
    state_ = state;
    emit playStateChanged(old, state);
}

void MpvOlderMediaEngine::layoutChildren() {
    const bool bar = fullScreen_.isOn() ? showFullScreenControls_ : showControls_;
    bar_->setVisible(bar);
    const int barHeight = bar ? EngineBar::kHeight : 0;
    media_->videoWidget()->setGeometry(0, 0, width(), qMax(0, height() - barHeight));
    bar_->setGeometry(0, height() - barHeight, width(), barHeight);
}

void MpvOlderMediaEngine::refreshBar() {
    if (bar_->isVisible())
        bar_->setTimes(media_->position(), media_->duration(), state_ == Playing);
}

void MpvOlderMediaEngine::onPosition(double seconds) {
    // The section ends like the item: halt there and report the end of the stream.
    if (state_ == Playing && selectionActive() && seconds >= selEnd_) {
        media_->setPaused(true);
        setState(Stopped);
        emit endOfStream();
    }
}

} // namespace quillon::engines
