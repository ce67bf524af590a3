#include "engines/newer_media_engine.h"

#include "engines/engine_bar.h"
#include "engines/mpv_media.h"

#include <QMouseEvent>
#include <QTimer>

namespace quillon::engines {

MpvNewerMediaEngine::MpvNewerMediaEngine(QWidget* parent)
    : NewerMediaEngine(parent), media_(new MpvMedia(this)), bar_(new EngineBar(this)),
      barTimer_(new QTimer(this)), fullScreen_(this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    media_->videoWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    barTimer_->setInterval(250);
    connect(barTimer_, &QTimer::timeout, this, [this] {
        if (bar_->isVisible())
            bar_->setTimes(media_->position(), media_->duration(), state_ == Playing);
    });
    barTimer_->start();

    connect(media_, &MpvMedia::loaded, this, [this] {
        setOpenState(MediaOpen);
        opening_ = false;
        // A handler of the open state may have paused or stopped the engine just now.
        switch (wanted_) {
        case Wanted::Play:
            media_->setPaused(false);
            setState(Playing);
            break;
        case Wanted::Pause:
            setState(Paused);
            break;
        case Wanted::Stop:
            setState(Stopped);
            break;
        }
    });
    connect(media_, &MpvMedia::failed, this, [this](const QString& text) {
        opening_ = false;
        error_ = text;
        emit error();
        setState(Ready);
    });
    connect(media_, &MpvMedia::ended, this, [this] {
        if (state_ != Playing)
            return;
        setState(MediaEnded);
        // After the end of its only item the playlist stands stopped at the start.
        QTimer::singleShot(0, this, [this] {
            if (state_ != MediaEnded)
                return;
            media_->seek(0);
            setState(Stopped);
        });
    });
    connect(bar_, &EngineBar::playPauseClicked, this,
            [this] { state_ == Playing ? pause() : play(); });
    connect(bar_, &EngineBar::stopClicked, this, &MpvNewerMediaEngine::stop);
    connect(bar_, &EngineBar::seekRequested, this, [this](double s) { media_->seek(s); });
    setVolume(volume_);
    layoutChildren();
}

MpvNewerMediaEngine::~MpvNewerMediaEngine() {
    delete media_;
}

void MpvNewerMediaEngine::setUrl(const QString& url) {
    if (url.isEmpty()) {
        clearPlaylist();
        return;
    }
    url_ = url;
    error_.clear();
    wanted_ = Wanted::Play;
    opening_ = true;
    setOpenState(PlaylistChanging);
    media_->load(url);
}

void MpvNewerMediaEngine::play() {
    if (url_.isEmpty())
        return;
    wanted_ = Wanted::Play;
    if (opening_ || !media_->isLoaded())
        return;
    if (media_->atEnd())
        media_->seek(0);
    media_->setPaused(false);
    setState(Playing);
}

void MpvNewerMediaEngine::pause() {
    if (url_.isEmpty())
        return;
    if (opening_) {
        wanted_ = Wanted::Pause;
        return;
    }
    if (state_ != Playing)
        return;
    wanted_ = Wanted::Pause;
    media_->setPaused(true);
    setState(Paused);
}

void MpvNewerMediaEngine::stop() {
    if (url_.isEmpty())
        return;
    wanted_ = Wanted::Stop;
    media_->setPaused(true);
    media_->seek(0);
    if (!opening_)
        setState(Stopped);
}

double MpvNewerMediaEngine::currentPosition() const {
    return media_->position();
}

void MpvNewerMediaEngine::setCurrentPosition(double seconds) {
    media_->seek(seconds);
}

QString MpvNewerMediaEngine::currentPositionString() const {
    return media_->isLoaded() ? clockText(media_->position()) : QString();
}

QString MpvNewerMediaEngine::durationString() const {
    const double d = media_->duration();
    return d > 0 ? clockText(d) : QString();
}

double MpvNewerMediaEngine::duration() const {
    return media_->duration();
}

void MpvNewerMediaEngine::setVolume(int volume) {
    volume_ = qBound(0, volume, 100);
    media_->setVolume(volume_);
}

double MpvNewerMediaEngine::rate() const {
    return media_->speed();
}

void MpvNewerMediaEngine::setRate(double rate) {
    media_->setSpeed(rate);
}

void MpvNewerMediaEngine::clearPlaylist() {
    const bool had = !url_.isEmpty();
    url_.clear();
    opening_ = false;
    media_->unload();
    if (had)
        setOpenState(PlaylistChanging);
    setState(Stopped);
}

void MpvNewerMediaEngine::setFullScreen(bool on) {
    fullScreen_.set(on);
    layoutChildren();
}

void MpvNewerMediaEngine::setUiMode(const QString& mode) {
    uiMode_ = mode;
    layoutChildren();
}

QSize MpvNewerMediaEngine::imageSourceSize() const {
    return media_->videoSize();
}

void MpvNewerMediaEngine::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

void MpvNewerMediaEngine::mousePressEvent(QMouseEvent* event) {
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton:
        button = 1;
        break;
    case Qt::RightButton:
        button = 2;
        break;
    case Qt::MiddleButton:
        button = 4;
        break;
    default:
        break;
    }
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (event->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (event->modifiers() & Qt::AltModifier)
        shift |= 4;
    const QPoint p = event->position().toPoint();
    emit mouseDown(button, shift, p.x(), p.y());
    NewerMediaEngine::mousePressEvent(event);
}

void MpvNewerMediaEngine::setState(int state) {
    if (state == state_)
        return;
    state_ = state;
    emit playStateChanged(state);
}

void MpvNewerMediaEngine::setOpenState(int state) {
    openState_ = state;
    emit openStateChanged(state);
}

void MpvNewerMediaEngine::layoutChildren() {
    const bool bar = uiMode_ == QLatin1String("full") || uiMode_ == QLatin1String("mini");
    bar_->setVisible(bar);
    const int barHeight = bar ? EngineBar::kHeight : 0;
    media_->videoWidget()->setGeometry(0, 0, width(), qMax(0, height() - barHeight));
    bar_->setGeometry(0, height() - barHeight, width(), barHeight);
}

} // namespace quillon::engines
