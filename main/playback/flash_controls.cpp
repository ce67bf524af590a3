// The Flash view's controls: ready state, tick, buttons and their looks, seek bar, held
// seeks, the show/hide layout and the quality menu.
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/playback/engines.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTimer>

namespace quillon {

bool PlayerControl::flashShown() const {
    const FlashEngine* flash = window_.ShockwaveFlash1;
    return flash && flash->isVisibleTo(&window_);
}

bool PlayerControl::imageShown(int index) const {
    return !window_.Image1[index]->isHidden();
}

void PlayerControl::setFlashCounter(const QString& text) {
    QLabel* label = window_.Label4;
    label->setText(text);
    // Right-aligned inside the bottom box, 100 twips in from its right edge.
    label->setGeometry(0, 0, qMax(0, window_.Picture4->width() - window_.toPixels(100)),
                       window_.Picture4->height());
}

void PlayerControl::flashReadyStateChanged(int state) {
    FlashEngine* flash = window_.ShockwaveFlash1;
    if (!flash)
        return;
    QSlider* bar = window_.Slider1;
    if (state == FlashEngine::Complete) {
        bar->setEnabled(true);
        bar->setMaximum(flashSeekBarMaximum(flash->totalFrames()));
        setFlashCounter(QStringLiteral("0 / ") + QString::number(flash->totalFrames() - 1));
        window_.Timer2->start();
        return;
    }
    window_.Timer2->stop();
    bar->setEnabled(false);
    setFlashCounter(QStringLiteral("Now Loading..."));
    window_.Label4->show();
}

void PlayerControl::flashTick() {
    FlashEngine* flash = window_.ShockwaveFlash1;
    if (!flash)
        return;
    QSlider* bar = window_.Slider1;
    const int n = flash->frameNum();
    window_.Label5->setText(flash->quality());
    const bool shown = !controlsHidden();
    const bool playing = flash->isPlaying();
    if (playing) {
        bar->setValue(n);
        if (shown)
            applyFlashLook(FlashLook::Playing);
    } else if (n == 0) {
        if (shown)
            applyFlashLook(FlashLook::Stopped);
        bar->setValue(n);
    } else if (shown) {
        applyFlashLook(FlashLook::Paused);
    }
    if (flash->readyState() != FlashEngine::Complete)
        return;
    const int total = flash->totalFrames();
    if (shown)
        setFlashCounter(timetext::flashCounter(n, total));
    else
        window_.setWindowTitle(timetext::flashTitle(n, total, nameForTitle()));
    // The bar's maximum stands short of the last frames: reaching it is the movie's end.
    if (bar->value() == bar->maximum() && playing) {
        flash->gotoFrame(0);
        bar->setValue(flash->frameNum());
        if (flash->loop())
            flash->play();
    }
}

void PlayerControl::applyFlashLook(FlashLook look) {
    auto set = [this](std::initializer_list<int> shownImages, std::initializer_list<int> hidden) {
        for (int i : shownImages)
            window_.Image1[i]->show();
        for (int i : hidden)
            window_.Image1[i]->hide();
    };
    switch (look) {
    case FlashLook::Playing:
        if (imageShown(1))
            set({2, 3, 4}, {1, 5, 6});
        break;
    case FlashLook::Paused:
        set({1, 3, 5}, {2, 4, 6});
        break;
    case FlashLook::Stopped:
        if (imageShown(3))
            set({1, 5, 6}, {2, 3, 4});
        break;
    }
}

void PlayerControl::flashButton(int index) {
    FlashEngine* flash = window_.ShockwaveFlash1;
    if (!flash)
        return;
    // With the controls hidden no look is on show to go by: the movie's own state decides,
    // and the tick gives the buttons their look once they are shown again.
    const bool hidden = controlsHidden();
    switch (index) {
    case 1:
        if (!flash->movie().isEmpty()) {
            applyFlashLook(FlashLook::Playing);
            flash->play();
        }
        break;
    case 2:
        if (hidden ? flash->isPlaying() : imageShown(4)) {
            if (!hidden)
                applyFlashLook(FlashLook::Paused);
            flash->stop();
        }
        break;
    case 3:
        if (hidden ? !flash->movie().isEmpty() : imageShown(4) || imageShown(5)) {
            if (!hidden)
                applyFlashLook(FlashLook::Stopped);
            // Setting the movie to a folder first forces the engine to load it afresh.
            const QString movie = flash->movie();
            flash->setMovie(paths_.appDir);
            flash->setMovie(movie);
            flash->stop();
            flash->setLoop(false);
            window_.Slider1->setValue(flash->frameNum());
        }
        break;
    default:
        break;
    }
}

void PlayerControl::flashMoveBy(int frames) {
    FlashEngine* flash = window_.ShockwaveFlash1;
    if (!flash)
        return;
    const bool wasPlaying = flash->isPlaying();
    flash->gotoFrame(flash->currentFrame() + frames);
    flashTick();
    if (wasPlaying)
        flash->play();
    else
        flash->stop();
}

void PlayerControl::flashSeekWithHold(int frames) {
    const int times = hold_.press();
    if (times != 0)
        flashMoveBy(times * frames);
}

void PlayerControl::flashSeekBarPressed(int x) {
    window_.Timer2->stop();
    flashSeekBarMoved(x);
}

void PlayerControl::flashSeekBarMoved(int x) {
    QSlider* bar = window_.Slider1;
    bar->setValue(seekBarValueAt(x, bar->width(), bar->maximum()));
}

void PlayerControl::flashSeekBarReleased() {
    if (FlashEngine* flash = window_.ShockwaveFlash1) {
        const bool wasPlaying = flash->isPlaying();
        flash->gotoFrame(window_.Slider1->value());
        if (wasPlaying)
            flash->play();
        else
            flash->stop();
    }
    window_.Timer2->start();
}

void PlayerControl::flashControls(bool show) {
    for (int i = 1; i <= 6; ++i)
        window_.Image1[i]->setVisible(show);
    window_.Slider1->setVisible(show);
    window_.Picture4->setVisible(show);
    FlashEngine* flash = window_.ShockwaveFlash1;
    if (!flash)
        return;
    // Hidden controls give the view the seek-bar row; the bottom bar with the hide-controls
    // box stays reachable.
    const int bottom = PlayerWindow::kBottomBarPixels + (show ? PlayerWindow::kSeekRowPixels : 0);
    flash->setGeometry(window_.toPixels(PlayerWindow::kViewLeftTwips), 0,
                       qMax(0, window_.width() - 20), qMax(0, window_.height() - bottom));
}

void PlayerControl::prepareFlashMenu() {
    const QString q = window_.ShockwaveFlash1 ? window_.ShockwaveFlash1->quality() : QString();
    window_.FlashMenu_KOU->setChecked(q == QLatin1String("high"));
    window_.FlashMenu_CYUU->setChecked(q == QLatin1String("medium"));
    window_.FlashMenu_TEI->setChecked(q == QLatin1String("low"));
}

void PlayerControl::showFlashMenu(const QPoint& globalPos) {
    prepareFlashMenu();
    window_.FlashMenu->popup(globalPos);
}

void PlayerControl::setFlashQuality(const QString& quality) {
    FlashEngine* flash = window_.ShockwaveFlash1;
    if (!flash)
        return;
    flash->setQuality(quality);
    window_.Label5->setText(flash->quality());
}

} // namespace quillon
