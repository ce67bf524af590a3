#include "main/playback/player_control.h"

#include "common/numbers.h"
#include "common/wildcard.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/playback/engines.h"
#include "main/playback/item_opener_rules.h"
#include "main/playback/player_window.h"
#include "main/playback/status_display.h"
#include "main/playback/volume.h"
#include "platform/processes.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>

namespace quillon {

PlayerControl::PlayerControl(PlayerWindow& window, ItemState& state, const Settings& settings,
                             const AppPaths& paths, Services services, WaveOut* waveOut,
                             QObject* parent)
    : QObject(parent), window_(window), state_(state), settings_(settings), paths_(paths),
      services_(services), waveOut_(waveOut) {
    connectControls();
    connectEngines();
}

PlayerControl::~PlayerControl() = default;

void PlayerControl::connectControls() {
    PlayerWindow& w = window_;
    connect(w.Command6, &QPushButton::clicked, this,
            [this] { skipBySetting(settings_.SkipTime2); });
    connect(w.Command7, &QPushButton::clicked, this, [this] { skipBySetting(settings_.SkipTime); });
    connect(w.restartmenu, &QAction::triggered, this, &PlayerControl::reload);
    connect(w.FramePath[0], &QAction::triggered, this, [this] { frameStep(1); });
    connect(w.FramePath[1], &QAction::triggered, this, [this] { frameStep(-1); });
    connect(w.FramePath[2], &QAction::triggered, this, [this] {
        if (hooks.openFrameController)
            hooks.openFrameController();
    });
    connect(w.FlashMenu_KOU, &QAction::triggered, this,
            [this] { setFlashQuality(QStringLiteral("high")); });
    connect(w.FlashMenu_CYUU, &QAction::triggered, this,
            [this] { setFlashQuality(QStringLiteral("medium")); });
    connect(w.FlashMenu_TEI, &QAction::triggered, this,
            [this] { setFlashQuality(QStringLiteral("low")); });

    connect(w.Timer1, &QTimer::timeout, this, &PlayerControl::titleClockTick);
    connect(w.Timer2, &QTimer::timeout, this, &PlayerControl::flashTick);
    connect(w.Timer3, &QTimer::timeout, this, &PlayerControl::mediaSeekBarTick);
    connect(w.Timer6, &QTimer::timeout, this, [this] {
        window_.Timer6->stop();
        emit endOfItem();
    });
    connect(w.Slider1, &QSlider::valueChanged, this, [this] {
        FlashEngine* flash = window_.ShockwaveFlash1;
        if (flash && flash->readyState() == FlashEngine::Complete)
            setFlashCounter(timetext::flashCounter(flash->frameNum(), flash->totalFrames()));
    });

    // Pictures and labels act on a click; the seek bars take the press and release
    // themselves so that a click seeks to the clicked place.
    for (int i = 1; i <= 6; ++i)
        w.Image1[i]->installEventFilter(this);
    w.Label5->installEventFilter(this);
    w.Image9->installEventFilter(this);
    w.Slider1->installEventFilter(this);
    w.Slider2->installEventFilter(this);
}

void PlayerControl::connectEngines() {
    if (OlderMediaEngine* older = window_.MediaPlayer1) {
        connect(older, &OlderMediaEngine::endOfStream, this, &PlayerControl::endOfItem);
        connect(older, &OlderMediaEngine::playStateChanged, this,
                [this](int, int newState) { olderPlayStateChanged(newState); });
        connect(older, &OlderMediaEngine::error, this, &PlayerControl::engineError);
        connect(older, &OlderMediaEngine::newStream, this, &PlayerControl::olderNewStream);
    }
    if (NewerMediaEngine* newer = window_.WindowsMediaPlayer1) {
        connect(newer, &NewerMediaEngine::openStateChanged, this,
                &PlayerControl::newerOpenStateChanged);
        connect(newer, &NewerMediaEngine::playStateChanged, this,
                &PlayerControl::newerPlayStateChanged);
        connect(newer, &NewerMediaEngine::error, this, &PlayerControl::engineError);
        connect(newer, &NewerMediaEngine::mouseDown, this, &PlayerControl::newerMouseDown);
    }
    if (FlashEngine* flash = window_.ShockwaveFlash1) {
        connect(flash, &FlashEngine::readyStateChanged, this,
                &PlayerControl::flashReadyStateChanged);
        connect(flash, &FlashEngine::error, this, &PlayerControl::engineError);
    }
}

bool PlayerControl::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
    if (!mouse)
        return QObject::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const int x = int(me->position().x());
    const bool left = me->button() == Qt::LeftButton;
    const bool leftHeld = me->buttons() & Qt::LeftButton;

    if (watched == window_.Slider2 || watched == window_.Slider1) {
        const bool media = watched == window_.Slider2;
        if (type == QEvent::MouseButtonPress && left)
            media ? mediaSeekBarPressed(x) : flashSeekBarPressed(x);
        else if (type == QEvent::MouseMove && leftHeld)
            media ? mediaSeekBarMoved(x) : flashSeekBarMoved(x);
        else if (type == QEvent::MouseButtonRelease && left)
            media ? mediaSeekBarReleased() : flashSeekBarReleased();
        return true;
    }
    // The speaker picture answers the release of any button.
    if (watched == window_.Image9 && type == QEvent::MouseButtonRelease) {
        openVolumeMixer();
        return true;
    }
    if (type != QEvent::MouseButtonRelease || !left)
        return QObject::eventFilter(watched, event);
    if (watched == window_.Label5) {
        showFlashMenu(me->globalPosition().toPoint());
        return true;
    }
    for (int i = 1; i <= 6; ++i) {
        if (watched == window_.Image1[i]) {
            flashButton(i);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- state helpers ---------------------------------------------------------------------

bool PlayerControl::newerInUse() const {
    return state_.newerEngine;
}

bool PlayerControl::controlsHidden() const {
    return window_.Check1->isChecked();
}

bool PlayerControl::olderUnknownError() const {
    // The classic engine described every failure to open with the one text; ours names the
    // cause ("ファイルを開けません (…)。"), and any failure must keep the error title shown.
    const OlderMediaEngine* older = window_.MediaPlayer1;
    return older && older->isVisibleTo(&window_) && !older->errorDescription().isEmpty();
}

QString PlayerControl::selectedText() const {
    return hooks.selectedPlayListText ? hooks.selectedPlayListText() : QString();
}

QString PlayerControl::nameForTitle() const {
    const QString selected = selectedText();
    return selected.isEmpty() ? state_.currentName : selected;
}

// --- play, stop, skip --------------------------------------------------------------------

void PlayerControl::play() {
    if (newerInUse()) {
        if (window_.WindowsMediaPlayer1)
            window_.WindowsMediaPlayer1->play();
    } else if (window_.MediaPlayer1) {
        window_.MediaPlayer1->play();
    }
}

void PlayerControl::stop() {
    if (newerInUse()) {
        if (window_.WindowsMediaPlayer1)
            window_.WindowsMediaPlayer1->stop();
    } else if (window_.MediaPlayer1) {
        window_.MediaPlayer1->stop();
    }
}

void PlayerControl::togglePlay() {
    if (state_.kind == ItemKind::Flash) {
        FlashEngine* flash = window_.ShockwaveFlash1;
        flashButton(flash && flash->isPlaying() ? 2 : 1);
        return;
    }
    if (newerInUse()) {
        NewerMediaEngine* e = window_.WindowsMediaPlayer1;
        if (!e)
            return;
        const int s = e->playState();
        if (s == NewerMediaEngine::Playing)
            e->pause();
        else if (s == NewerMediaEngine::Stopped || s == NewerMediaEngine::Paused ||
                 s == NewerMediaEngine::Ready)
            e->play();
        return;
    }
    OlderMediaEngine* e = window_.MediaPlayer1;
    if (!e)
        return;
    const int s = e->playState();
    if (s == OlderMediaEngine::Playing)
        e->pause();
    else if (s == OlderMediaEngine::Stopped || s == OlderMediaEngine::Paused)
        e->play();
}

void PlayerControl::stopAndRewind() {
    if (state_.kind == ItemKind::Flash) {
        flashButton(3);
        return;
    }
    if (newerInUse()) {
        NewerMediaEngine* e = window_.WindowsMediaPlayer1;
        if (!e)
            return;
        const int s = e->playState();
        if (s == NewerMediaEngine::Paused || s == NewerMediaEngine::Playing ||
            s == NewerMediaEngine::Ready) {
            e->stop();
            e->setCurrentPosition(0);
        } else if (s == NewerMediaEngine::Stopped) {
            e->setCurrentPosition(0);
        }
        return;
    }
    OlderMediaEngine* e = window_.MediaPlayer1;
    if (!e)
        return;
    const int s = e->playState();
    if (s == OlderMediaEngine::Paused || s == OlderMediaEngine::Playing) {
        e->stop();
        e->setCurrentPosition(0);
    } else if (s == OlderMediaEngine::Stopped) {
        e->setCurrentPosition(0);
    }
}

void PlayerControl::moveBy(double seconds) {
    if (newerInUse()) {
        if (NewerMediaEngine* e = window_.WindowsMediaPlayer1)
            e->setCurrentPosition(e->currentPosition() + seconds);
    } else if (OlderMediaEngine* e = window_.MediaPlayer1) {
        e->setCurrentPosition(e->currentPosition() + seconds);
    }
}

void PlayerControl::skip(int seconds) {
    moveBy(seconds);
    window_.activateWindow();
    window_.setFocus();
}

void PlayerControl::skipBySetting(double seconds) {
    skip(static_cast<int>(roundHalfEven(seconds)));
}

void PlayerControl::frameStep(int step) {
    FlashEngine* flash = window_.ShockwaveFlash1;
    if (flash && flashShown()) {
        flash->gotoFrame(flash->frameNum() + step);
        return;
    }
    OlderMediaEngine* e = window_.MediaPlayer1;
    if (!e)
        return;
    e->setDisplayMode(OlderMediaEngine::FramesMode);
    e->setCurrentPosition(e->currentPosition() + step);
    e->setDisplayMode(OlderMediaEngine::TimeMode);
    e->setCurrentPosition(e->currentPosition());
}

void PlayerControl::reload() {
    OlderMediaEngine* e = window_.MediaPlayer1;
    if (!e)
        return;
    const double at = e->currentPosition();
    e->setFileName(e->fileName());
    e->setCurrentPosition(at);
}

void PlayerControl::fullScreenToggle() {
    if (newerInUse()) {
        if (NewerMediaEngine* e = window_.WindowsMediaPlayer1)
            e->setFullScreen(!e->fullScreen());
        return;
    }
    if (OlderMediaEngine* e = window_.MediaPlayer1)
        e->setDisplaySize(e->displaySize() == OlderMediaEngine::FullScreen
                              ? OlderMediaEngine::FitToWindow
                              : OlderMediaEngine::FullScreen);
}

// --- time text and title clock -------------------------------------------------------------

QString PlayerControl::timeText(bool refresh) {
    TimeTextCache::Source s;
    s.newerEngine = newerInUse();
    if (const OlderMediaEngine* e = window_.MediaPlayer1) {
        s.olderPosition = e->currentPosition();
        s.olderDuration = e->duration();
    }
    if (const NewerMediaEngine* e = window_.WindowsMediaPlayer1) {
        s.newerPositionText = e->currentPositionString();
        s.newerDurationText = e->durationString();
    }
    if (refresh) {
        s.selectedText = selectedText();
        s.currentName = state_.currentName;
    }
    return timeCache_.text(refresh, s);
}

void PlayerControl::titleClockTick() {
    // A Flash movie's tick keeps its own frame counter in the title.
    if (!controlsHidden() || olderUnknownError() || state_.kind == ItemKind::Flash) {
        window_.Timer1->stop();
        return;
    }
    // Pages and pictures have no media time: their title is the plain one.
    if (state_.kind != ItemKind::Media) {
        window_.Timer1->stop();
        window_.setWindowTitle(opener::windowTitle(selectedText(), state_.currentName));
        return;
    }
    window_.setWindowTitle(timeText(false));
}

void PlayerControl::showTimeInTitle() {
    if (olderUnknownError()) {
        window_.Timer1->stop();
        return;
    }
    window_.Timer1->start();
    if (selectedText().isEmpty() && state_.currentName.isEmpty())
        window_.setWindowTitle(QStringLiteral("Quillon"));
    else
        window_.setWindowTitle(timeText(true));
}

// --- engine bars ---------------------------------------------------------------------------

void PlayerControl::engineBar(bool show) {
    if (newerInUse()) {
        if (NewerMediaEngine* e = window_.WindowsMediaPlayer1)
            e->setUiMode(show ? QStringLiteral("full") : QStringLiteral("none"));
        engineBarHidden_ = !show;
        return;
    }
    OlderMediaEngine* e = window_.MediaPlayer1;
    if (!e)
        return;
    e->setShowControls(show);
    e->setShowDisplay(show);
    if (wildcardMatch(e->fileName().toLower(), QStringLiteral("*.gif")))
        window_.Slider2->setVisible(show);
}

bool PlayerControl::engineBarShown() const {
    if (newerInUse())
        return !engineBarHidden_;
    return window_.MediaPlayer1 && window_.MediaPlayer1->showControls();
}

// --- volume and status display -----------------------------------------------------------

int PlayerControl::volumeLevel() const {
    return waveOut_ ? ::quillon::volumeLevel(*waveOut_) : 0;
}

int PlayerControl::volumeStep(int direction) {
    return waveOut_ ? ::quillon::volumeStep(*waveOut_, direction) : 0;
}

bool PlayerControl::openVolumeMixer() {
    if (!services_.processes)
        return false;
    struct Mixer {
        const char* program;
        QStringList arguments;
    };
    const Mixer mixers[] = {{"pavucontrol", {}},
                            {"gnome-control-center", {QStringLiteral("sound")}},
                            {"pulseaudio-volume-control", {}}};
    for (const Mixer& m : mixers) {
        const QString name = QString::fromLatin1(m.program);
        const QString found =
            hooks.findProgram ? hooks.findProgram(name) : QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return services_.processes->startDetached(found, m.arguments);
    }
    return false;
}

QSize PlayerControl::screenSize() const {
    if (hooks.screenSize)
        return hooks.screenSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->size();
    return {1920, 1080};
}

void PlayerControl::prepareStatusDisplay() {
    if (status_)
        return;
    StatusDisplay::Inputs in;
    in.engineInUseFullScreen = [this] {
        if (newerInUse())
            return window_.WindowsMediaPlayer1 && window_.WindowsMediaPlayer1->fullScreen();
        return window_.MediaPlayer1 &&
               window_.MediaPlayer1->displaySize() == OlderMediaEngine::FullScreen;
    };
    in.olderEngineInUse = [this] { return !newerInUse(); };
    in.timeText = [this] { return timeText(true); };
    in.volumeLevel = [this] { return volumeLevel(); };
    in.screenSize = [this] { return screenSize(); };
    status_ = std::make_unique<StatusDisplay>(*window_.Timer5, std::move(in));
}

StatusDisplay& PlayerControl::statusDisplay() {
    prepareStatusDisplay();
    return *status_;
}

void PlayerControl::statusShowOnce() {
    statusDisplay().showOnce();
}

void PlayerControl::statusPermanentOn() {
    statusDisplay().permanentOn();
}

void PlayerControl::statusPermanentOff() {
    statusDisplay().permanentOff();
}

void PlayerControl::resetStatusDisplay(bool switchOff) {
    StatusDisplay& s = statusDisplay();
    s.resetTexts();
    if (switchOff)
        s.switchOff();
}

void PlayerControl::releaseStatusDisplay() {
    if (!status_)
        return;
    status_->permanentOff();
    status_.reset();
}

// --- engine events -------------------------------------------------------------------------

std::optional<double> PlayerControl::fastPlayRate(int fastPlay2) {
    if (fastPlay2 == 100)
        return std::nullopt;
    if (fastPlay2 == 0)
        return 1.0;
    return fastPlay2 / 100.0;
}

bool PlayerControl::newerPressToggles(int button, int y, bool engineBarHidden) {
    return button == 1 && (y < 897 || engineBarHidden);
}

void PlayerControl::olderPlayStateChanged(int newState) {
    if (newState != OlderMediaEngine::Playing || !window_.MediaPlayer1)
        return;
    if (const std::optional<double> rate = fastPlayRate(settings_.FastPlay2))
        window_.MediaPlayer1->setRate(*rate);
}

void PlayerControl::newerOpenStateChanged(int newState) {
    NewerMediaEngine* e = window_.WindowsMediaPlayer1;
    if (!e)
        return;
    if (newState == NewerMediaEngine::PlaylistChanging) {
        if (const std::optional<double> rate = fastPlayRate(settings_.FastPlay2))
            e->setRate(*rate);
        engineBar(!controlsHidden());
    } else if (newState == NewerMediaEngine::MediaOpen && pauseWhenOpen_) {
        e->pause();
        pauseWhenOpen_ = false;
    }
}

void PlayerControl::newerPlayStateChanged(int newState) {
    if (newState == NewerMediaEngine::MediaEnded)
        window_.Timer6->start();
}

void PlayerControl::newerMouseDown(int button, int, int, int y) {
    window_.raise();
    window_.activateWindow();
    NewerMediaEngine* e = window_.WindowsMediaPlayer1;
    if (!e || !newerPressToggles(button, y, engineBarHidden_))
        return;
    const int s = e->playState();
    if (s == NewerMediaEngine::Playing)
        e->pause();
    else if (s == NewerMediaEngine::Paused || s == NewerMediaEngine::Stopped ||
             s == NewerMediaEngine::Ready)
        e->play();
}

void PlayerControl::engineError() {
    window_.setWindowTitle(opener::windowTitle(selectedText(), state_.currentName));
}

} // namespace quillon
