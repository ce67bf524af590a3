#pragma once
// What both media engines share: one mpv instance with its video view, loading, seeking and
// the end of an item, with the values the engines read kept in a cache. The engines put their
// own play-state rules on top.
#include <QObject>
#include <QSize>
#include <QString>

class QWidget;

namespace quillon::engines {

class MpvBridge;
class MpvVideoView;

class MpvMedia : public QObject {
    Q_OBJECT
public:
    // The video view becomes a child of `host`; the engine lays it out.
    explicit MpvMedia(QWidget* host);
    ~MpvMedia() override;

    QWidget* videoWidget() const;
    MpvBridge* bridge() const { return bridge_; }

    // Loads a path or URL, paused at its start. A local file that does not exist fails at
    // once (failed() is still delivered from the event loop, like every other failure).
    void load(const QString& source);
    void unload();
    bool hasSource() const { return !source_.isEmpty(); }
    bool isLoaded() const { return loaded_; }

    void setPaused(bool paused);
    // Absolute seek in seconds, exact; applied when the file is open if it is not yet.
    void seek(double seconds);
    double position() const { return position_; }
    double duration() const;
    bool atEnd() const { return eof_; }

    void setSpeed(double speed);
    double speed() const { return speed_; }
    // mpv's own volume scale, 0 … 100.
    void setVolume(double volume);
    void setBackground(quint32 rgb);

    QSize videoSize() const;
    double fps() const;
    qint64 droppedFrames() const; // by the decoder and the video output together
    qint64 delayedFrames() const;

signals:
    void loaded(); // the file is open: duration and size are known
    void ended();  // playback reached the end of the file
    void failed(const QString& description);
    void positionChanged(double seconds);

private:
    void onProperty(const QString& name, const QVariant& value);
    void startLoad();

    MpvBridge* bridge_;
    MpvVideoView* view_;
    QString source_;
    bool loaded_ = false;
    quint64 loadTag_ = 0; // identifies the replies that belong to the current load
    int repliesAwaited_ = 0;
    // Only the file asked for last counts. mpv numbers playlist entries from 1 as they are
    // added (one per loadfile, one per entry of a list file), and a file replaced before it
    // started never starts at all, so starts cannot simply be counted.
    qint64 nextEntry_ = 1;   // the id the next loadfile gets
    qint64 wantedEntry_ = 0; // the entry whose events count
    qint64 startedEntry_ = 0;
    bool loadIssued_ = false;
    bool seeking_ = false;
    bool eof_ = false;
    double pendingSeek_ = -1;
    double position_ = 0;
    double speed_ = 1.0;
};

// "MM:SS" of a time in seconds, "H:MM:SS" from an hour on.
QString clockText(double seconds);

} // namespace quillon::engines
