#include "platform/mpris.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace quillon {

namespace {
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kBaseName = QStringLiteral("org.mpris.MediaPlayer2.quillon");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
// A position further than this from where playing on would have taken it counts as a seek.
constexpr qint64 kSeekToleranceUs = 1500000;
} // namespace

class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool CanSetFullscreen READ no)
    Q_PROPERTY(bool Fullscreen READ no)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ schemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ mimeTypes)
public:
    MprisRootAdaptor(QObject* carrier, MprisService& s) : QDBusAbstractAdaptor(carrier), s_(s) {}
    bool canQuit() const { return bool(s_.hooks().quit); }
    bool canRaise() const { return bool(s_.hooks().raise); }
    bool no() const { return false; }
    QString identity() const { return QStringLiteral("Quillon"); }
    QString desktopEntry() const { return QStringLiteral("quillon"); }
    QStringList schemes() const {
        return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};
    }
    QStringList mimeTypes() const {
        return {QStringLiteral("video/mp4"), QStringLiteral("video/x-matroska"),
                QStringLiteral("video/x-msvideo"), QStringLiteral("video/x-ms-wmv"),
                QStringLiteral("audio/mpeg"), QStringLiteral("audio/x-wav"),
                QStringLiteral("application/x-shockwave-flash")};
    }
public slots:
    void Raise() { s_.call(s_.hooks().raise); }
    void Quit() { s_.call(s_.hooks().quit); }

private:
    MprisService& s_;
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(bool Shuffle READ no)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ yes)
    Q_PROPERTY(bool CanControl READ yes)
public:
    MprisPlayerAdaptor(QObject* carrier, MprisService& s) : QDBusAbstractAdaptor(carrier), s_(s) {
        connect(&s_, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
    }
    QString playbackStatus() const { return s_.playbackStatus(); }
    QString loopStatus() const { return QStringLiteral("None"); }
    double rate() const { return s_.rate(); }
    void setRate(double r) { s_.setRate(r); }
    bool no() const { return false; }
    bool yes() const { return true; }
    QVariantMap metadata() const { return s_.metadata(); }
    double volume() const { return s_.volume(); }
    void setVolume(double v) { s_.setVolume(v); }
    qlonglong position() const { return s_.position(); }
    double minimumRate() const { return 0.1; }
    double maximumRate() const { return 4.0; }
    bool canGoNext() const { return s_.canGoNext(); }
    bool canGoPrevious() const { return s_.canGoPrevious(); }
public slots:
    void Next() { s_.call(s_.hooks().next); }
    void Previous() { s_.call(s_.hooks().previous); }
    void Pause() { s_.call(s_.hooks().pause); }
    void PlayPause() { s_.call(s_.hooks().playPause); }
    void Stop() { s_.call(s_.hooks().stop); }
    void Play() { s_.call(s_.hooks().play); }
    void Seek(qlonglong offset) { s_.seek(offset); }
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
        s_.setPosition(trackId.path(), position);
    }
    void OpenUri(const QString& uri) {
        const auto& open = s_.hooks().openUri;
        s_.call([&open, uri] {
            if (open)
                open(uri);
        });
    }
signals:
    void Seeked(qlonglong position);

private:
    MprisService& s_;
};

bool sessionBusConfigured() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

MprisService::MprisService(MprisHooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), root_(new QObject(this)) {
    new MprisRootAdaptor(root_, *this);
    new MprisPlayerAdaptor(root_, *this);
}

MprisService::~MprisService() {
    unpublish();
}

bool MprisService::publish(const QDBusConnection& busIn) {
    QDBusConnection bus = busIn;
    if (published_ || !bus.isConnected())
        return published_;
    if (!bus.registerObject(kObjectPath, root_, QDBusConnection::ExportAdaptors))
        return false;
    for (const QString& name :
         {kBaseName, kBaseName + QStringLiteral(".instance") + QString::number(::getpid())}) {
        if (bus.registerService(name)) {
            service_ = name;
            break;
        }
    }
    if (service_.isEmpty()) {
        bus.unregisterObject(kObjectPath);
        return false;
    }
    busName_ = bus.name();
    published_ = true;
    refresh();
    return true;
}

void MprisService::unpublish() {
    if (!published_)
        return;
    QDBusConnection bus(busName_);
    bus.unregisterService(service_);
    bus.unregisterObject(kObjectPath);
    service_.clear();
    published_ = false;
}

QString MprisService::trackIdFor(int serial) {
    return QStringLiteral("/org/quillon/Quillon/Track/%1").arg(serial);
}

QVariantMap MprisService::metadata() const {
    QVariantMap m;
    const MprisTrack t = hooks_.track ? hooks_.track() : MprisTrack{};
    if (t.title.isEmpty() && t.url.isEmpty()) {
        m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack)));
        return m;
    }
    m.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(trackIdFor(t.serial))));
    m.insert(QStringLiteral("xesam:title"), t.title);
    if (!t.url.isEmpty())
        m.insert(QStringLiteral("xesam:url"), t.url);
    if (t.lengthUs > 0)
        m.insert(QStringLiteral("mpris:length"), qlonglong(t.lengthUs));
    return m;
}

QString MprisService::playbackStatus() const {
    const QString s = hooks_.playbackStatus ? hooks_.playbackStatus() : QString();
    return s.isEmpty() ? QStringLiteral("Stopped") : s;
}

qint64 MprisService::position() const {
    return hooks_.positionUs ? std::max<qint64>(0, hooks_.positionUs()) : 0;
}

double MprisService::rate() const {
    const double r = hooks_.rate ? hooks_.rate() : 1.0;
    return r > 0 ? r : 1.0;
}

void MprisService::setRate(double r) {
    // A rate of 0 would mean pause; the program has its own pause for that.
    if (hooks_.setRate && std::isfinite(r) && r >= 0.1 && r <= 4.0)
        call([this, r] { hooks_.setRate(r); });
}

double MprisService::volume() const {
    return hooks_.volume ? std::clamp(hooks_.volume(), 0.0, 1.0) : 0.0;
}

void MprisService::setVolume(double v) {
    if (hooks_.setVolume && std::isfinite(v))
        call([this, v] { hooks_.setVolume(std::clamp(v, 0.0, 1.0)); });
}

bool MprisService::canGoNext() const {
    return hooks_.canGoNext && hooks_.canGoNext();
}

bool MprisService::canGoPrevious() const {
    return hooks_.canGoPrevious && hooks_.canGoPrevious();
}

void MprisService::seek(qint64 offsetUs) {
    if (!hooks_.seekUs || offsetUs == 0)
        return;
    hooks_.seekUs(offsetUs);
    hasLast_ = false;
    refresh();
    emit seeked(position());
}

void MprisService::setPosition(const QString& trackId, qint64 positionUs) {
    // Stale requests (another item since) are ignored, as the interface asks.
    const MprisTrack t = hooks_.track ? hooks_.track() : MprisTrack{};
    if (!hooks_.setPositionUs || trackId != trackIdFor(t.serial) || positionUs < 0 ||
        (t.lengthUs > 0 && positionUs > t.lengthUs))
        return;
    hooks_.setPositionUs(positionUs);
    hasLast_ = false;
    refresh();
    emit seeked(position());
}

void MprisService::call(const std::function<void()>& f) {
    if (f)
        f();
    refresh();
}

void MprisService::refresh() {
    QVariantMap now;
    now.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
    now.insert(QStringLiteral("Metadata"), metadata());
    now.insert(QStringLiteral("Rate"), rate());
    now.insert(QStringLiteral("Volume"), volume());
    now.insert(QStringLiteral("CanGoNext"), canGoNext());
    now.insert(QStringLiteral("CanGoPrevious"), canGoPrevious());
    QVariantMap changed;
    for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
        const auto old = lastRoot_.constFind(it.key());
        if (old == lastRoot_.constEnd() || *old != it.value())
            changed.insert(it.key(), it.value());
    }
    const bool newItem = changed.contains(QStringLiteral("Metadata"));
    lastRoot_ = now;
    if (published_ && !changed.isEmpty())
        announce(kPlayerInterface, changed);

    // A jump of the position that playing on does not explain is a seek made elsewhere (the
    // keys, the seek bar): the widget hears of it, since Position itself is never announced.
    const qint64 pos = position();
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    if (hasLast_ && !newItem) {
        const bool playing = lastRoot_.value(QStringLiteral("PlaybackStatus")).toString() ==
                             QLatin1String("Playing");
        const qint64 expected =
            lastPosUs_ + (playing ? qint64(double(at - lastPosAtMs_) * 1000.0 * rate()) : 0);
        if (std::llabs(pos - expected) > kSeekToleranceUs && published_)
            emit seeked(pos);
    }
    lastPosUs_ = pos;
    lastPosAtMs_ = at;
    hasLast_ = true;
}

void MprisService::announce(const QString& interface, const QVariantMap& changed) {
    QDBusMessage m = QDBusMessage::createSignal(
        kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    m << interface << changed << QStringList();
    QDBusConnection(busName_).send(m);
}

} // namespace quillon

#include "mpris.moc"
