// The desktop's own plumbing: the MPRIS2 player on the session bus (media keys, the desktop's
// player widget) and the screen kept awake while a video plays. Both act through the same
// operations the keys and menus use.
#include "main/app/app.h"

#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/playback/engines.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "platform/idle_inhibit.h"
#include "platform/mpris.h"
#include "platform/recent_files.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace quillon {

namespace {
// How often the widget's view of the player and the screen's hold are brought up to date.
constexpr int kDesktopPollMs = 400;
constexpr int kVolumeStepLevel = 1310;
constexpr double kMaxVolumeLevel = 65535.0;

// What other players do with the mouse on the player window: a double click on the video goes
// to full screen and back; files and folders dropped anywhere on the window open as a drop on
// the file list does. Watches the whole application, since the video is drawn by the engines'
// own child widgets (and in a window of its own in full screen).
class PlayerMouse : public QObject {
public:
    PlayerMouse(QWidget& player, std::function<bool(QWidget*)> onVideo,
                std::function<void()> fullScreenToggle, std::function<void(const QString&)> open,
                QObject* parent)
        : QObject(parent), player_(player), onVideo_(std::move(onVideo)),
          fullScreenToggle_(std::move(fullScreenToggle)), open_(std::move(open)) {
        player_.setAcceptDrops(true);
        qApp->installEventFilter(this);
    }
    ~PlayerMouse() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton ||
                !onVideo_(w))
                return false;
            fullScreenToggle_();
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            if (watched != &player_)
                return false;
            auto* drop = static_cast<QDropEvent*>(event);
            const QMimeData* mime = drop->mimeData();
            if (!mime || !mime->hasUrls() || mime->urls().isEmpty())
                return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (event->type() == QEvent::Drop) {
                const QUrl first = mime->urls().first();
                open_(first.isLocalFile() ? first.toLocalFile() : first.toString());
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget& player_;
    std::function<bool(QWidget*)> onVideo_;
    std::function<void()> fullScreenToggle_;
    std::function<void(const QString&)> open_;
};
} // namespace

DesktopPlayerState App::desktopPlayerState() const {
    DesktopPlayerState s;
    if (item_.kind == ItemKind::Media && item_.engineInUse) {
        if (item_.newerEngine && engines_.newer) {
            const NewerMediaEngine* e = engines_.newer;
            s.playing = e->playState() == NewerMediaEngine::Playing;
            s.paused = e->playState() == NewerMediaEngine::Paused;
            s.positionSeconds = e->currentPosition();
            s.durationSeconds = e->duration();
            s.rate = e->rate();
            s.video = !e->imageSourceSize().isEmpty();
        } else if (!item_.newerEngine && engines_.older) {
            const OlderMediaEngine* e = engines_.older;
            s.playing = e->playState() == OlderMediaEngine::Playing;
            s.paused = e->playState() == OlderMediaEngine::Paused;
            // In frame mode the engine counts frames.
            const double perSecond = e->displayMode() == OlderMediaEngine::FramesMode &&
                                             e->frameRate() > 0
                                         ? e->frameRate()
                                         : 1.0;
            s.positionSeconds = e->currentPosition() / perSecond;
            s.durationSeconds = e->duration() / perSecond;
            s.rate = e->rate();
            s.video = !e->imageSourceSize().isEmpty();
        }
    } else if (item_.kind == ItemKind::Flash && engines_.flash) {
        s.playing = engines_.flash->isPlaying();
        s.paused = !s.playing && !engines_.flash->movie().isEmpty();
    }
    return s;
}

void App::buildDesktop() {
    if (!control_)
        return;
    const auto onVideo = [this](QWidget* w) {
        if (item_.kind != ItemKind::Media)
            return false;
        QWidget* video = item_.newerEngine ? static_cast<QWidget*>(engines_.newer)
                                           : static_cast<QWidget*>(engines_.older);
        return video && (w == video || video->isAncestorOf(w));
    };
    new PlayerMouse(*player_, onVideo, [this] { control_->fullScreenToggle(); },
                    [this](const QString& text) { openFromOutside(text); }, this);
    // An item the engine cannot play shows why over the video, not a black area.
    const auto showError = [this](QWidget* engine, const QString& text) {
        log(QStringLiteral("engine error\t") + text);
        if (!engine || text.isEmpty())
            return;
        if (!errorCaption_) {
            // On the player window, not the engine: an engine that failed may hide its own
            // video area.
            errorCaption_ = new QLabel(player_.get());
            errorCaption_->setObjectName(QStringLiteral("engineErrorCaption"));
            errorCaption_->setAlignment(Qt::AlignCenter);
            errorCaption_->setWordWrap(true);
            errorCaption_->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The video is drawn in a native window of its own: only a native window can
            // stack above it.
            errorCaption_->setAttribute(Qt::WA_NativeWindow);
            errorCaption_->setStyleSheet(
                QStringLiteral("QLabel { color: white; background: black; font-size: 16px; }"));
        }
        errorEngine_ = engine;
        errorCaption_->setText(text);
        errorCaption_->setGeometry(QRect(engine->mapTo(player_.get(), QPoint(0, 0)), engine->size()));
        errorCaption_->show();
        errorCaption_->raise();
    };
    if (engines_.older)
        connect(engines_.older, &OlderMediaEngine::error, this, [this, showError] {
            showError(engines_.older, engines_.older->errorDescription());
        });
    if (engines_.newer)
        connect(engines_.newer, &NewerMediaEngine::error, this, [this, showError] {
            showError(engines_.newer, engines_.newer->errorDescription());
        });
    auto* errorPoll = new QTimer(this);
    connect(errorPoll, &QTimer::timeout, this, [this] { updateErrorCaption(); });
    errorPoll->start(kDesktopPollMs);
    if (!config_.desktopServices)
        return;
    MprisHooks h;
    h.playbackStatus = [this] {
        const DesktopPlayerState s = desktopPlayerState();
        return s.playing ? QStringLiteral("Playing")
               : s.paused ? QStringLiteral("Paused")
                          : QStringLiteral("Stopped");
    };
    h.track = [this] {
        MprisTrack t;
        if (item_.kind == ItemKind::None || item_.currentName.isEmpty())
            return t;
        const QString key = item_.currentFolder + QLatin1Char('\n') + item_.currentName;
        if (key != trackKey_) {
            trackKey_ = key;
            ++trackSerial_;
        }
        t.serial = trackSerial_;
        t.title = item_.currentName;
        QString folder = item_.currentFolder;
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        t.url = item_.currentName.contains(QLatin1String("://"))
                    ? item_.currentName
                    : QUrl::fromLocalFile(folder + item_.currentName).toString();
        const DesktopPlayerState s = desktopPlayerState();
        if (s.durationSeconds > 0)
            t.lengthUs = qint64(std::llround(s.durationSeconds * 1e6));
        return t;
    };
    h.positionUs = [this] { return qint64(std::llround(desktopPlayerState().positionSeconds * 1e6)); };
    h.setPositionUs = [this](qint64 us) {
        // What the seek bar does: the engine in use goes to the place.
        if (item_.kind != ItemKind::Media)
            return;
        if (item_.newerEngine && engines_.newer) {
            engines_.newer->setCurrentPosition(double(us) / 1e6);
        } else if (engines_.older) {
            const OlderMediaEngine* e = engines_.older;
            const double perSecond =
                e->displayMode() == OlderMediaEngine::FramesMode && e->frameRate() > 0
                    ? e->frameRate()
                    : 1.0;
            engines_.older->setCurrentPosition(double(us) / 1e6 * perSecond);
        }
    };
    h.seekUs = [this](qint64 us) {
        const int seconds = int(std::lround(double(us) / 1e6));
        if (seconds != 0 && item_.kind == ItemKind::Media)
            control_->skip(seconds);
    };
    h.rate = [this] { return desktopPlayerState().rate; };
    h.setRate = [this](double r) {
        if (item_.kind != ItemKind::Media)
            return;
        if (item_.newerEngine && engines_.newer)
            engines_.newer->setRate(r);
        else if (engines_.older)
            engines_.older->setRate(r);
    };
    h.volume = [this] { return control_->volumeLevel() / kMaxVolumeLevel; };
    h.setVolume = [this](double v) {
        // In the volume keys' own steps, as far as they go.
        const int target = int(std::lround(v * kMaxVolumeLevel));
        for (int i = 0; i < 60; ++i) {
            const int level = control_->volumeLevel();
            if (std::abs(target - level) * 2 < kVolumeStepLevel)
                break;
            if (control_->volumeStep(target > level ? 1 : -1) == level)
                break; // no device, or at its end
        }
    };
    h.canGoNext = [this] {
        if (fileList_->archiveFrameShown() && fileList_->List4->count() > 1)
            return true;
        return fileList_->List1->count() > 1;
    };
    h.canGoPrevious = [this] {
        const ListBox* list =
            fileList_->archiveFrameShown() ? fileList_->List4 : fileList_->List1;
        return list->selectedRow() > 0;
    };
    const auto playPause = [this] {
        if (item_.kind == ItemKind::Flash && engines_.flash)
            control_->flashButton(engines_.flash->isPlaying() ? 2 : 1);
        else if (item_.kind == ItemKind::Media)
            control_->togglePlay();
    };
    h.playPause = playPause;
    h.play = [this, playPause] {
        if (!desktopPlayerState().playing)
            playPause();
    };
    h.pause = [this, playPause] {
        if (desktopPlayerState().playing)
            playPause();
    };
    h.stop = [this] {
        if (item_.kind == ItemKind::Flash)
            control_->flashButton(3);
        else if (item_.kind == ItemKind::Media)
            control_->stopAndRewind();
    };
    h.next = [this] { folderBrowser_->selectNextItem(); };
    h.previous = [this] { folderBrowser_->selectPreviousItem(); };
    h.openUri = [this](const QString& uri) {
        const QUrl url(uri);
        openFromOutside(url.isLocalFile() ? url.toLocalFile() : uri);
    };
    h.raise = [this] { bringToFront(player_.get()); };
    // The ordinary close of the player window: the exit sequence stores the resume state.
    h.quit = [this] { QTimer::singleShot(0, player_.get(), [this] { player_->close(); }); };

    mpris_ = new MprisService(std::move(h), this);
    if (!sessionBusConfigured() || !mpris_->publish(QDBusConnection::sessionBus()))
        log(QStringLiteral("mpris\tunavailable"));
    else
        log(QStringLiteral("mpris\t") + mpris_->serviceName());
    inhibitor_ = new IdleInhibitor(QString(), this);

    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this] { desktopTick(); });
    poll->start(kDesktopPollMs);

    // The exit gives the screen back and leaves the bus before the program's own sequence.
    const auto exit = onExitSequence;
    onExitSequence = [this, exit] {
        noteRecentFile(); // an item opened since the last poll
        inhibitor_->setInhibited(false);
        mpris_->unpublish();
        if (exit)
            exit();
    };
}

void App::updateErrorCaption() {
    if (!errorCaption_ || errorCaption_->isHidden())
        return;
    // Gone once the engine it stood on has something else (or nothing) to show.
    const auto* older = qobject_cast<const OlderMediaEngine*>(errorEngine_.data());
    const auto* newer = qobject_cast<const NewerMediaEngine*>(errorEngine_.data());
    const QString now = older   ? older->errorDescription()
                        : newer ? newer->errorDescription()
                                : QString();
    if (now.isEmpty()) {
        errorCaption_->hide();
        log(QStringLiteral("engine error\tgone"));
    }
    else
        errorCaption_->setGeometry(
            QRect(errorEngine_->mapTo(player_.get(), QPoint(0, 0)), errorEngine_->size()));
}

// Each file that comes on show joins the desktop's recent files.
void App::noteRecentFile() {
    const QString opened = item_.kind == ItemKind::None || item_.currentName.isEmpty()
                               ? QString()
                               : QDir(item_.currentFolder).filePath(item_.currentName);
    if (opened != recentKey_) {
        recentKey_ = opened;
        if (!opened.isEmpty() && QFileInfo(opened).isFile()) {
            RecentFileEntry entry;
            entry.path = opened;
            if (!addRecentFile(recentFilesPath(), entry))
                log(QStringLiteral("recent\tnot written"));
        }
    }
}

void App::desktopTick() {
    if (mpris_)
        mpris_->refresh();
    noteRecentFile();
    if (inhibitor_) {
        const DesktopPlayerState s = desktopPlayerState();
        // A video that plays: not sound alone, not a picture, not paused or stopped.
        const bool awake = s.playing && s.video && !exiting_;
        if (awake != inhibitor_->inhibited()) {
            inhibitor_->setInhibited(awake);
            log(QStringLiteral("awake\t") + (inhibitor_->inhibited() ? QStringLiteral("on")
                                                                      : QStringLiteral("off")));
        }
    }
}

} // namespace quillon
