#pragma once
// The Flash engine: no Flash runtime exists on Linux, so it reads the movie's header (frame
// count, rate, size, background) and runs the movie's timeline at its frame rate, painting
// the background colour with the movie's name and the frame number. Local movies are read
// when set; http(s) movies are fetched without blocking and reach ready state 4 later.
#include "engines/engine_interfaces.h"
#include "engines/swf_header.h"

#include <QPointer>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace quillon::engines {

// A background colour given as hexadecimal text ("FF8000", "#ff8000"); nullopt for an empty
// or unreadable text (the movie's own background then shows).
std::optional<quint32> backgroundFromHex(const QString& hex);

class SwfFlashEngine : public FlashEngine {
    Q_OBJECT
public:
    explicit SwfFlashEngine(QWidget* parent = nullptr);
    ~SwfFlashEngine() override;

    void setMovie(const QString& path) override;
    QString movie() const override { return movie_; }
    bool loop() const override { return loop_; }
    void setLoop(bool on) override { loop_ = on; }
    int frameNum() const override { return frame_; }
    void setFrameNum(int frame) override { gotoFrame(frame); }
    int currentFrame() const override { return frame_; }
    int totalFrames() const override { return ready_ == Complete ? header_.frameCount : 0; }
    bool isPlaying() const override { return playing_; }
    void setPlaying(bool on) override { on ? play() : stop(); }
    void gotoFrame(int frame) override;
    void play() override;
    void stop() override;
    QString backgroundColorText() const override { return bgText_; }
    void setBackgroundColorText(const QString& hex) override;
    void setBackgroundColor(int rgb) override;
    QString quality() const override { return quality_; }
    void setQuality(const QString& quality) override;
    int readyState() const override { return ready_; }
    QImage grabFrame() override;

    const SwfHeader& header() const { return header_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setReady(int state);
    void loaded(const QByteArray& bytes);
    void advance();
    void updateTimer();
    void paintFrame(QPainter& p, const QRect& area) const;

    QTimer* timer_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QString movie_;
    SwfHeader header_;
    QString bgText_;
    std::optional<quint32> bgOverride_;
    QString quality_ = QStringLiteral("high");
    int ready_ = Loading;
    int frame_ = 0;
    bool playing_ = false;
    bool loop_ = true;
    bool playWhenReady_ = false;
};

} // namespace quillon::engines
