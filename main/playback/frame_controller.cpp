#include "main/playback/frame_controller.h"

#include "common/numbers.h"
#include "main/core/settings.h"
#include "main/playback/engines.h"
#include "main/playback/frame_controller_window.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace quillon {

FrameController::FrameController(PlayerWindow& player, PlayerControl& control, Settings& settings,
                                 QObject* parent)
    : QObject(parent), player_(player), control_(control), settings_(settings) {}

FrameController::~FrameController() {
    delete window_.data();
}

void FrameController::open() {
    if (!window_) {
        window_ = new FrameControllerWindow(player_.twipsPerPixel());
        window_->owner = &player_;
        FrameControllerWindow* w = window_;
        loaded_ = false;
        connect(w->Command1, &QPushButton::clicked, this, [this] { stepFrames(-1); });
        connect(w->Command2, &QPushButton::clicked, this, [this] { stepFrames(1); });
        connect(w->Command3, &QPushButton::clicked, this, [this] { stepFrames(-10); });
        connect(w->Command4, &QPushButton::clicked, this, [this] { stepFrames(10); });
        connect(w->Command5, &QPushButton::clicked, this, &FrameController::takeStartFromPosition);
        connect(w->Command6, &QPushButton::clicked, this, &FrameController::takeEndFromPosition);
        connect(w->Check1, &QCheckBox::toggled, this, &FrameController::applyToggled);
        connect(w->Timer1, &QTimer::timeout, this, &FrameController::refreshFrameDisplay);
        load();
        w->Timer1->start();
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void FrameController::close() {
    delete window_.data();
    loaded_ = false;
}

void FrameController::load() {
    FrameControllerWindow* w = window_;
    refreshFrameDisplay();
    w->Text2->setText(shortestDecimal(settings_.PlayStartTime));
    w->Text3->setText(shortestDecimal(settings_.PlayEndTime));
    w->Check1->setChecked(settings_.OnceMore == 1);
    loaded_ = true;
    const OlderMediaEngine* older = player_.MediaPlayer1;
    const FlashEngine* flash = player_.ShockwaveFlash1;
    if (older && older->isVisibleTo(&player_))
        enableSectionControls(true);
    else if (flash && flash->isVisibleTo(&player_))
        enableSectionControls(false);
}

void FrameController::stepFrames(int n) {
    control_.frameStep(n);
    refreshFrameDisplay();
}

void FrameController::refreshFrameDisplay() {
    FrameControllerWindow* w = window_;
    if (!w)
        return;
    OlderMediaEngine* older = player_.MediaPlayer1;
    const FlashEngine* flash = player_.ShockwaveFlash1;
    if (older && older->isVisibleTo(&player_)) {
        const int state = older->playState();
        if (state == OlderMediaEngine::Stopped || state == OlderMediaEngine::Paused) {
            older->setDisplayMode(OlderMediaEngine::FramesMode);
            const double frame = std::floor(older->currentPosition());
            older->setDisplayMode(OlderMediaEngine::TimeMode);
            if (std::isfinite(frame))
                w->Text1->setText(QString::number(qint64(frame)));
        } else if (state != OlderMediaEngine::Playing) {
            w->Text1->setText(QStringLiteral("0"));
        }
    } else if (flash && flash->isVisibleTo(&player_)) {
        const QString counter = player_.Label4->text();
        const qsizetype slash = counter.indexOf(u'/');
        if (slash >= 0)
            w->Text1->setText(counter.left(slash));
    }
}

void FrameController::takeStartFromPosition() {
    OlderMediaEngine* older = player_.MediaPlayer1;
    if (!older)
        return;
    settings_.PlayStartTime = older->currentPosition();
    if (window_)
        window_->Text2->setText(shortestDecimal(settings_.PlayStartTime));
}

void FrameController::takeEndFromPosition() {
    OlderMediaEngine* older = player_.MediaPlayer1;
    if (!older)
        return;
    settings_.EndSel = 1;
    settings_.PlayEndTime = older->currentPosition();
    if (window_)
        window_->Text3->setText(shortestDecimal(settings_.PlayEndTime));
    older->setSelectionEnd(settings_.PlayEndTime);
}

void FrameController::applyToggled(bool on) {
    if (!loaded_)
        return;
    OlderMediaEngine* older = player_.MediaPlayer1;
    if (!older) {
        settings_.OnceMore = on ? 1 : 0;
        return;
    }
    enum class Resume { None, Play, PlayAndPause };
    const int state = older->playState();
    const Resume resume = state == OlderMediaEngine::Playing ? Resume::Play
                          : state == OlderMediaEngine::Stopped || state == OlderMediaEngine::Paused
                              ? Resume::PlayAndPause
                              : Resume::None;
    if (on) {
        settings_.OnceMore = 1;
        older->setFileName(older->fileName());
        older->setCurrentPosition(settings_.PlayStartTime);
        older->setSelectionStart(settings_.PlayStartTime);
        older->setSelectionEnd(settings_.PlayEndTime);
    } else {
        settings_.OnceMore = 0;
        const double at = older->currentPosition();
        older->setFileName(older->fileName());
        older->setCurrentPosition(at);
    }
    switch (resume) {
    case Resume::Play:
        older->play();
        break;
    case Resume::PlayAndPause:
        older->play();
        older->pause();
        break;
    case Resume::None:
        break;
    }
}

void FrameController::enableSectionControls(bool on) {
    FrameControllerWindow* w = window_;
    if (!w)
        return;
    for (QWidget* c :
         std::initializer_list<QWidget*>{w->Frame1, w->Command5, w->Command6, w->Text2, w->Text3,
                                         w->Check1, w->Label1, w->Label2, w->Label3, w->Label4})
        c->setEnabled(on);
}

} // namespace quillon
