#pragma once
// One libmpv instance and the only code that talks to it. mpv's wakeup callback merely posts a
// queued drain() to the GUI thread; drain() reads events until none are left. Properties the
// engines need are observed through one table and cached, so getters never call into mpv.
// Commands and property writes go out asynchronously and never block the GUI thread.
//
// The mpv instance is made on first real use (start(): the first file to load), not with the
// bridge: libmpv itself is only opened then (mpv_library.h). Property writes before that are
// kept and reach mpv, in their order, as soon as it exists; commands before it do nothing (there
// is nothing loaded to act on).
//
// In a build without libmpv (QUILLON_HAVE_MPV undefined), or when the library cannot be
// opened, start() is false and every call does nothing.
#include <QHash>
#include <QList>
#include <QPair>
#include <QImage>
#include <QObject>

#include <QStringList>
#include <QVariant>

#include <atomic>
#include <vector>

struct mpv_handle;

namespace quillon::engines {

class MpvBridge : public QObject {
    Q_OBJECT
public:
    // Reasons of endFile, as mpv numbers them.
    enum EndReason { EndEof = 0, EndStop = 2, EndQuit = 3, EndError = 4, EndRedirect = 5 };

    explicit MpvBridge(QObject* parent = nullptr);
    ~MpvBridge() override;

    // Makes the mpv instance if there is none yet (loading libmpv on the first call of the
    // process). True when there is one. GUI thread.
    bool start();
    bool isStarted() const { return handle_ != nullptr; }
    mpv_handle* handle() const { return handle_; }
    // Why start() failed; empty while it has not.
    QString startError() const { return startError_; }

    void command(const QStringList& args);
    // The same with arguments given as bytes (a file name that is not UTF-8).
    void commandBytes(const std::vector<QByteArray>& args);
    void setProperty(const char* name, const QVariant& value);
    // Reads properties without waiting: each arrives as propertyReply(tag, name, value) and
    // is cached (invalid value when mpv has none).
    void requestProperties(const QStringList& names, quint64 tag);
    // Last value reported for an observed property (invalid until mpv reports one).
    QVariant cached(const char* name) const { return cache_.value(QLatin1String(name)); }

    // The current video frame at its own size (mpv "screenshot-raw video"). Synchronous: it
    // waits for mpv's core, which is not held up by network reads. Null without a frame.
    QImage screenshotRaw();

    // Whether a video view has given mpv a render target (set by the view).
    bool renderReady() const { return renderReady_; }
    void setRenderReady(bool ready) {
        if (ready == renderReady_)
            return;
        renderReady_ = ready;
        emit renderReadyChanged(ready);
    }

signals:
    void renderReadyChanged(bool ready);
    void propertyChanged(const QString& name, const QVariant& value);
    // entryId: mpv's playlist entry id; each loadfile of one file takes the next one, from 1.
    void startFile(qint64 entryId);
    void fileLoaded();
    // A list file ends with EndRedirect, its entries taking the ids insertedFirst onwards.
    void endFile(int reason, const QString& errorText, qint64 entryId, qint64 insertedFirst,
                 int insertedCount);
    void playbackRestart(); // a seek or a start has completed
    void propertyReply(quint64 tag, const QString& name, const QVariant& value);

private:
    void drain();
    void handleEvent(void* event);

    mpv_handle* handle_ = nullptr;
    void applyProperty(const char* name, const QVariant& value);

    QHash<QString, QVariant> cache_;
    // Written before the instance existed, in order; the last value of a name counts.
    QList<QPair<QByteArray, QVariant>> pending_;
    bool startTried_ = false;
    QString startError_;
    std::atomic<bool> drainQueued_{false};
    bool renderReady_ = false;
};

} // namespace quillon::engines
