// Held seeks, the older engine's new stream and the media seek bar.
#include "main/playback/player_control.h"

#include "common/numbers.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/playback/engines.h"
#include "main/playback/player_window.h"

#include <QCheckBox>
#include <QSlider>
#include <QTimer>

namespace quillon {

void PlayerControl::seekWithHold(int seconds) {
    const int times = hold_.press();
    if (times == 0)
        return;
    moveBy(double(times) * seconds);
    titleClockTick();
    statusShowOnce();
}

QString PlayerControl::extensionField(const QString& fileName) {
    const QString lower = fileName.toLower();
    const qsizetype dot = lower.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : lower.mid(dot + 1);
    return ext.left(4).leftJustified(4, u' ');
}

void PlayerControl::olderNewStream() {
    OlderMediaEngine* e = window_.MediaPlayer1;
    if (!e)
        return;
    window_.Slider2->hide();
    window_.Timer3->stop();
    const QString field = extensionField(e->fileName());
    const bool hidden = controlsHidden();
    if (field == QLatin1String("mp3 ") || field == QLatin1String("wma ") ||
        field == QLatin1String("mid ") || field == QLatin1String("midi")) {
        e->setShowAudioControls(true);
        e->setShowTracker(false);
    } else if (field == QLatin1String("m3u ")) {
        e->setShowAudioControls(true);
        e->setShowTracker(true);
    } else if (field == QLatin1String("gif ")) {
        e->setShowAudioControls(false);
        e->setShowTracker(false);
        window_.Slider2->setMaximum(mediaSeekBarMaximum(e->duration()));
        window_.Slider2->setVisible(!hidden);
        window_.Timer3->start();
    } else {
        engineBar(!hidden);
        e->setShowAudioControls(false);
        e->setShowTracker(false);
    }
    // The duration is known only now (engines open asynchronously): the title clock would
    // otherwise keep the empty duration cached when the item was opened.
    if (!newerInUse())
        timeText(true);
}

void PlayerControl::mediaSeekBarTick() {
    OlderMediaEngine* e = window_.MediaPlayer1;
    if (!e)
        return;
    QSlider* bar = window_.Slider2;
    bar->setValue(static_cast<int>(roundHalfEven(e->currentPosition() * 10.0)));
    // A maximum of 0 means the duration is not known: the engine's own end of stream ends
    // such an item, not a bar that stands at its end from the start.
    if (bar->maximum() <= 0 || bar->value() < bar->maximum() ||
        e->playState() != OlderMediaEngine::Playing)
        return;
    if (settings_.OnceMore == 0)
        e->stop();
    e->setCurrentPosition(0);
    bar->setValue(0);
    emit endOfItem();
}

void PlayerControl::mediaSeekBarPressed(int x) {
    window_.Timer3->stop();
    mediaSeekBarMoved(x);
}

void PlayerControl::mediaSeekBarMoved(int x) {
    QSlider* bar = window_.Slider2;
    bar->setValue(seekBarValueAt(x, bar->width(), bar->maximum()));
}

void PlayerControl::mediaSeekBarReleased() {
    if (OlderMediaEngine* e = window_.MediaPlayer1)
        e->setCurrentPosition(window_.Slider2->value() / 10.0);
    window_.Timer3->start();
}

} // namespace quillon
