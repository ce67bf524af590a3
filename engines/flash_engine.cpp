#include "engines/flash_engine.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace quillon::engines {

namespace {
// A movie that declares a frame rate of 0 runs at Flash's customary default.
constexpr double kDefaultFrameRate = 12.0;
constexpr int kFetchTimeoutMs = 5000;
} // namespace

SwfFlashEngine::SwfFlashEngine(QWidget* parent) : FlashEngine(parent), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, &SwfFlashEngine::advance);
}

SwfFlashEngine::~SwfFlashEngine() {
    if (reply_)
        reply_->abort();
}

void SwfFlashEngine::setMovie(const QString& path) {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    movie_ = path;
    header_ = SwfHeader{};
    frame_ = 0;
    playing_ = false;
    playWhenReady_ = false;
    updateTimer();
    setReady(Loading);
    update();
    if (path.isEmpty())
        return;
    const QUrl url(path);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!network_)
            network_ = new QNetworkAccessManager(this);
        QNetworkRequest request(url);
        request.setTransferTimeout(kFetchTimeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        reply_ = network_->get(request);
        QNetworkReply* reply = reply_;
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            if (reply != reply_)
                return;
            if (reply->error() == QNetworkReply::NoError)
                loaded(reply->readAll());
        });
        return;
    }
    const QString local = url.isLocalFile() ? url.toLocalFile() : path;
    if (!QFileInfo(local).isFile())
        return; // a folder (how callers force a reload) or nothing: stays unloaded
    QFile f(local);
    if (f.open(QIODevice::ReadOnly))
        loaded(f.readAll());
}

void SwfFlashEngine::loaded(const QByteArray& bytes) {
    const SwfReadResult r = readSwf(bytes);
    if (!r.ok || r.header.frameCount <= 0)
        return; // unreadable: never ready
    header_ = r.header;
    frame_ = 0;
    setReady(Complete);
    if (playWhenReady_) {
        playWhenReady_ = false;
        play();
    }
    update();
}

void SwfFlashEngine::gotoFrame(int frame) {
    if (ready_ != Complete)
        return;
    frame_ = qBound(0, frame, header_.frameCount - 1);
    playing_ = false;
    updateTimer();
    update();
}

void SwfFlashEngine::play() {
    if (ready_ != Complete) {
        playWhenReady_ = !movie_.isEmpty();
        return;
    }
    // A movie halted on its last frame starts over, as Flash does.
    if (frame_ >= header_.frameCount - 1 && header_.frameCount > 1)
        frame_ = 0;
    playing_ = header_.frameCount > 1;
    updateTimer();
    update();
}

void SwfFlashEngine::stop() {
    playWhenReady_ = false;
    playing_ = false;
    updateTimer();
}

std::optional<quint32> backgroundFromHex(const QString& hex) {
    QString t = hex.trimmed();
    if (t.startsWith(QLatin1Char('#')))
        t.remove(0, 1);
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    if (t.isEmpty() || !ok)
        return std::nullopt;
    return v & 0xFFFFFF;
}

void SwfFlashEngine::setBackgroundColorText(const QString& hex) {
    bgText_ = hex;
    bgOverride_ = backgroundFromHex(hex);
    update();
}

void SwfFlashEngine::setBackgroundColor(int rgb) {
    if (rgb < 0)
        setBackgroundColorText(QString());
    else
        setBackgroundColorText(QString::number(rgb & 0xFFFFFF, 16).toUpper());
}

void SwfFlashEngine::setQuality(const QString& quality) {
    const QString q = quality.toLower();
    if (q == QLatin1String("high") || q == QLatin1String("medium") || q == QLatin1String("low"))
        quality_ = q;
}

QImage SwfFlashEngine::grabFrame() {
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&image);
    paintFrame(p, image.rect());
    return image;
}

void SwfFlashEngine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintFrame(p, rect());
}

void SwfFlashEngine::paintFrame(QPainter& p, const QRect& area) const {
    const quint32 rgb = bgOverride_ ? *bgOverride_ : header_.backgroundColor.value_or(0xFFFFFF);
    const QColor bg = QColor::fromRgb(rgb);
    p.fillRect(area, bg);
    if (movie_.isEmpty() || ready_ != Complete)
        return;
    p.setPen(bg.lightness() > 128 ? Qt::black : Qt::white);
    const QString text = QFileInfo(movie_).fileName() + QLatin1Char('\n') +
                         QStringLiteral("%1 / %2").arg(frame_).arg(header_.frameCount - 1);
    p.drawText(area, Qt::AlignCenter, text);
}

void SwfFlashEngine::setReady(int state) {
    if (state == ready_)
        return;
    ready_ = state;
    emit readyStateChanged(state);
}

void SwfFlashEngine::advance() {
    if (!playing_ || ready_ != Complete)
        return;
    if (frame_ + 1 < header_.frameCount) {
        ++frame_;
    } else if (loop_) {
        frame_ = 0;
    } else {
        playing_ = false; // halts on the last frame
        updateTimer();
    }
    update();
}

void SwfFlashEngine::updateTimer() {
    if (!playing_) {
        timer_->stop();
        return;
    }
    const double rate = header_.frameRate > 0 ? header_.frameRate : kDefaultFrameRate;
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->start(qMax(1, int(1000.0 / rate + 0.5)));
}

} // namespace quillon::engines
