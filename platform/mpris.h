#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDBusConnection;

namespace quillon {

// Whether this session names a session bus (DBUS_SESSION_BUS_ADDRESS, or the user bus at
// $XDG_RUNTIME_DIR/bus). Without one the bus is not asked at all: libdbus would otherwise
// start a bus of its own (autolaunch) that outlives the program.
bool sessionBusConfigured();

// The item the desktop's media widget shows.
struct MprisTrack {
    QString title;       // the item's name as the list shows it; "" when nothing is open
    QString url;         // its address (file:// for a local file)
    qint64 lengthUs = 0; // 0 when not known
    int serial = 0;      // changes with every item opened (for mpris:trackid)
};

// What the media widget reads and what its buttons do. The program fills every member with
// the operations its own keys and menus call; an empty member reads as nothing (stopped, no
// item, 0) or does nothing.
struct MprisHooks {
    std::function<QString()> playbackStatus; // "Playing", "Paused" or "Stopped"
    std::function<MprisTrack()> track;
    std::function<qint64()> positionUs;
    std::function<void(qint64 us)> setPositionUs; // absolute
    std::function<void(qint64 us)> seekUs;        // relative
    std::function<double()> rate;
    std::function<void(double)> setRate;
    std::function<double()> volume; // 0 … 1
    std::function<void(double)> setVolume;
    std::function<bool()> canGoNext;
    std::function<bool()> canGoPrevious;
    std::function<void()> play, pause, playPause, stop, next, previous;
    std::function<void(const QString& uri)> openUri;
    std::function<void()> raise;
    std::function<void()> quit;
};

// The MPRIS2 player on the session bus ("org.mpris.MediaPlayer2.quillon", object
// /org/mpris/MediaPlayer2): media keys, the desktop's player widget and playerctl drive the
// program through it. The program's state is read through the hooks; refresh() compares it
// with what was last announced and sends PropertiesChanged and Seeked. GUI thread only.
class MprisService : public QObject {
    Q_OBJECT
public:
    explicit MprisService(MprisHooks hooks, QObject* parent = nullptr);
    ~MprisService() override;

    // Registers the object and the bus name; false (and nothing registered) when there is no
    // session bus or the name cannot be had. A second name ("….quillon.instance<pid>") is
    // tried when the plain one is taken.
    bool publish(const QDBusConnection& bus);
    void unpublish();
    bool published() const { return published_; }
    const QString& serviceName() const { return service_; }

    // Reads the state through the hooks and announces what changed since the last call.
    void refresh();

    // --- The bus interface (the adaptors forward here) ---
    const MprisHooks& hooks() const { return hooks_; }
    QVariantMap metadata() const;
    QString playbackStatus() const;
    qint64 position() const;
    double rate() const;
    void setRate(double rate);
    double volume() const;
    void setVolume(double volume);
    bool canGoNext() const;
    bool canGoPrevious() const;
    void seek(qint64 offsetUs);
    void setPosition(const QString& trackId, qint64 positionUs);
    void call(const std::function<void()>& f);

    // The track id of a serial, an object path below the program's own.
    static QString trackIdFor(int serial);

signals:
    void seeked(qint64 positionUs);

private:
    void announce(const QString& interface, const QVariantMap& changed);

    MprisHooks hooks_;
    QObject* root_ = nullptr; // carries the two adaptors; child of this
    QString service_;
    QString busName_; // the connection the object is registered on
    bool published_ = false;
    QVariantMap lastRoot_;   // last announced properties of MediaPlayer2.Player
    qint64 lastPosUs_ = 0;
    qint64 lastPosAtMs_ = 0;
    bool hasLast_ = false;
};

} // namespace quillon
