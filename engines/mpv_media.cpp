#include "engines/mpv_media.h"

#include "common/file_names.h"

#include "engines/mpv_bridge.h"
#include "engines/mpv_video_view.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace quillon::engines {

namespace {

bool isUrl(const QString& source) {
    const int colon = source.indexOf(QLatin1Char(':'));
    // "C:/x" style names are not URLs; a scheme has at least two letters.
    return colon > 1 && source.mid(colon, 3) == QLatin1String("://");
}

QString missingText() {
    return QStringLiteral("ファイルが見つかりません。");
}

} // namespace

MpvMedia::MpvMedia(QWidget* host) : QObject(host), bridge_(new MpvBridge(this)) {
    view_ = makeMpvVideoView(bridge_, host);
    connect(bridge_, &MpvBridge::propertyChanged, this, &MpvMedia::onProperty);
    // The file is open once mpv has answered for what callers read right after it.
    static const QStringList kOpenProperties = {
        QStringLiteral("duration"), QStringLiteral("width"), QStringLiteral("height"),
        QStringLiteral("container-fps"), QStringLiteral("estimated-vf-fps")};
    connect(bridge_, &MpvBridge::fileLoaded, this, [this] {
        if (source_.isEmpty() || loaded_ || startedEntry_ != wantedEntry_)
            return;
        repliesAwaited_ = int(kOpenProperties.size());
        bridge_->requestProperties(kOpenProperties, loadTag_);
    });
    connect(bridge_, &MpvBridge::propertyReply, this,
            [this](quint64 tag, const QString&, const QVariant&) {
                if (tag != loadTag_ || source_.isEmpty() || loaded_ || repliesAwaited_ <= 0)
                    return;
                if (--repliesAwaited_ > 0)
                    return;
                loaded_ = true;
                if (pendingSeek_ >= 0) {
                    const double s = pendingSeek_;
                    pendingSeek_ = -1;
                    seek(s);
                }
                emit loaded();
            });
    connect(bridge_, &MpvBridge::startFile, this, [this](qint64 id) {
        startedEntry_ = id;
        view_->resumeFrames();
    });
    connect(bridge_, &MpvBridge::playbackRestart, this, [this] { seeking_ = false; });
    connect(bridge_, &MpvBridge::endFile, this,
            [this](int reason, const QString& text, qint64 id, qint64 inserted, int count) {
                if (reason == MpvBridge::EndRedirect && count > 0) {
                    nextEntry_ = qMax(nextEntry_, inserted + count);
                    if (id == wantedEntry_)
                        wantedEntry_ = inserted; // the list's first entry plays in its place
                    return;
                }
                // Only the file asked for last counts; one that breaks off while playing fails too.
                if (reason != MpvBridge::EndError || source_.isEmpty() || id != wantedEntry_)
                    return;
                loadIssued_ = false;
                loaded_ = false;
                view_->clearFrame();
                emit failed(text.isEmpty()
                                ? QStringLiteral("不明なエラーが発生しました。")
                                : QStringLiteral("ファイルを開けません (%1)。").arg(text));
            });
    connect(bridge_, &MpvBridge::renderReadyChanged, this, [this](bool ready) {
        if (ready && !source_.isEmpty() && !loadIssued_)
            startLoad();
    });
}

MpvMedia::~MpvMedia() {
    // The render context must be gone before mpv itself.
    delete view_->widget();
    view_ = nullptr;
    delete bridge_;
    bridge_ = nullptr;
}

QWidget* MpvMedia::videoWidget() const {
    return view_->widget();
}

void MpvMedia::load(const QString& source) {
    source_ = source;
    ++loadTag_;
    repliesAwaited_ = 0;
    loaded_ = false;
    loadIssued_ = false;
    seeking_ = false;
    eof_ = false;
    pendingSeek_ = -1;
    position_ = 0;
    // The first file is what makes mpv (and loads libmpv).
    if (!bridge_->start()) {
        QTimer::singleShot(0, this, [this, source] {
            if (source_ == source)
                emit failed(QStringLiteral("メディアエンジンが組み込まれていません。"));
        });
        return;
    }
    if (!isUrl(source) && !file_names::isRegularFile(source)) {
        bridge_->command({QStringLiteral("stop")});
        view_->clearFrame();
        QTimer::singleShot(0, this, [this, source] {
            if (source_ == source && !loaded_)
                emit failed(missingText());
        });
        return;
    }
    setPaused(true);
    if (bridge_->renderReady() || view_->ensureRenderContext()) {
        if (!loadIssued_) // ensureRenderContext() may have started it already
            startLoad();
    }
    // else: started by renderReadyChanged once the view has a render target.
}

void MpvMedia::startLoad() {
    loadIssued_ = true;
    wantedEntry_ = nextEntry_++;
    // A local file goes by its bytes: its name need not be UTF-8.
    bridge_->commandBytes({"loadfile", isUrl(source_) ? source_.toUtf8() : file_names::resolve(source_),
                           "replace"});
}

void MpvMedia::unload() {
    source_.clear();
    ++loadTag_;
    repliesAwaited_ = 0;
    loaded_ = false;
    loadIssued_ = false;
    eof_ = false;
    pendingSeek_ = -1;
    position_ = 0;
    bridge_->command({QStringLiteral("stop")});
    view_->clearFrame();
}

void MpvMedia::setPaused(bool paused) {
    bridge_->setProperty("pause", paused);
}

void MpvMedia::seek(double seconds) {
    if (source_.isEmpty())
        return;
    const double d = duration();
    if (seconds < 0)
        seconds = 0;
    if (loaded_ && d > 0 && seconds > d)
        seconds = d;
    position_ = seconds;
    eof_ = false;
    if (!loaded_) {
        pendingSeek_ = seconds;
        return;
    }
    seeking_ = true;
    bridge_->command({QStringLiteral("seek"), QString::number(seconds, 'f', 6),
                      QStringLiteral("absolute+exact")});
}

double MpvMedia::duration() const {
    return loaded_ ? bridge_->cached("duration").toDouble() : 0.0;
}

void MpvMedia::setSpeed(double speed) {
    if (speed <= 0)
        return;
    speed_ = speed;
    bridge_->setProperty("speed", speed);
}

void MpvMedia::setVolume(double volume) {
    bridge_->setProperty("volume", qBound(0.0, volume, 100.0));
}

void MpvMedia::setBackground(quint32 rgb) {
    bridge_->setProperty("background",
                         QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')));
}

QSize MpvMedia::videoSize() const {
    if (!loaded_)
        return {};
    const int w = bridge_->cached("width").toInt();
    const int h = bridge_->cached("height").toInt();
    return w > 0 && h > 0 ? QSize(w, h) : QSize();
}

double MpvMedia::fps() const {
    if (!loaded_)
        return 0;
    const double container = bridge_->cached("container-fps").toDouble();
    return container > 0 ? container : bridge_->cached("estimated-vf-fps").toDouble();
}

qint64 MpvMedia::droppedFrames() const {
    return bridge_->cached("frame-drop-count").toLongLong() +
           bridge_->cached("decoder-frame-drop-count").toLongLong();
}

qint64 MpvMedia::delayedFrames() const {
    return bridge_->cached("vo-delayed-frame-count").toLongLong();
}

namespace {

// The test log (QUILLON_TEST_LOG) gets mpv's dropped-frame counters of the playing file as they
// change, one "<counter> <count>" line each ("frame-drop-count 0"): the benchmarks read the
// last of each.
void noteDropCount(const QString& name, const QVariant& value) {
    if (!value.isValid())
        return;
    const QString path = qEnvironmentVariable("QUILLON_TEST_LOG");
    if (path.isEmpty())
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(name.toLatin1() + ' ' + QByteArray::number(value.toLongLong()) + '\n');
}

} // namespace

void MpvMedia::onProperty(const QString& name, const QVariant& value) {
    if (source_.isEmpty())
        return;
    if (name == QLatin1String("frame-drop-count") ||
        name == QLatin1String("decoder-frame-drop-count")) {
        noteDropCount(name, value);
        return;
    }
    if (name == QLatin1String("time-pos")) {
        // While a seek is on its way mpv still reports the old place.
        if (seeking_ || !value.isValid() || !loaded_)
            return;
        position_ = value.toDouble();
        emit positionChanged(position_);
    } else if (name == QLatin1String("eof-reached")) {
        const bool end = value.toBool();
        if (end && !eof_ && loaded_ && !seeking_) {
            eof_ = true;
            const double d = duration();
            if (d > 0)
                position_ = d;
            emit ended();
        } else if (!end) {
            eof_ = false;
        }
    }
}

QString clockText(double seconds) {
    const int s = seconds > 0 ? int(seconds) : 0;
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2")
        .arg(s / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace quillon::engines
