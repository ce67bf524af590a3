#include "main/pictures/capture.h"

#include "common/numbers.h"
#include "main/core/settings.h"
#include "main/pictures/picture_reading.h"
#include "main/playback/engines.h"
#include "main/playback/player_window.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

namespace {

constexpr int kChangeTries = 26;
constexpr int kOpenWaitMs = 10000; // how long a movie may take to open in the capture engine
// A Flash engine that draws in a web page loads its player first (slow the first time).
constexpr int kFlashOpenWaitMs = 60000;

bool differs(const QImage& a, const QImage& b, QSize area) {
    if (a.isNull() || b.isNull())
        return a.isNull() != b.isNull();
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const int w = std::min({area.width() > 0 ? area.width() : x.width(), x.width(), y.width()});
    const int h = std::min({area.height() > 0 ? area.height() : x.height(), x.height(), y.height()});
    if (x.size() != y.size())
        return true;
    for (int row = 0; row < h; ++row) {
        const auto* p = reinterpret_cast<const quint32*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const quint32*>(y.constScanLine(row));
        for (int col = 0; col < w; ++col)
            if ((p[col] ^ q[col]) & 0x00FFFFFFu)
                return true;
    }
    return false;
}

QImage drawn(const QImage& picture, QSize box, const thumbs::Placement& at) {
    QImage canvas(box, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    if (!picture.isNull() && !at.size.isEmpty()) {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(at.topLeft, at.size), picture);
    }
    return canvas;
}

bool matches(const QString& name, std::initializer_list<const char*> exts) {
    for (const char* e : exts)
        if (name.endsWith(QLatin1String(e)))
            return true;
    return false;
}

} // namespace

CaptureWindow::CaptureWindow(EngineFactory* factory, const QString& appDir)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), appDir_(appDir) {
    setWindowTitle(QStringLiteral("キャプチャー中..."));
    setObjectName(QStringLiteral("CaptureWindow"));
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    if (factory) {
        MediaPlayer1 = factory->makeOlderMediaEngine(this);
        MediaPlayer2 = factory->makeOlderMediaEngine(this);
        ShockwaveFlash1 = factory->makeFlashEngine(this);
    }
    for (QWidget* w : {static_cast<QWidget*>(MediaPlayer1), static_cast<QWidget*>(MediaPlayer2),
                       static_cast<QWidget*>(ShockwaveFlash1)})
        if (w) {
            w->move(0, 0);
            w->hide();
        }
    if (MediaPlayer1) {
        MediaPlayer1->setShowControls(false);
        MediaPlayer1->setVolume(-10000); // grabbing makes no sound
    }
    if (MediaPlayer2)
        MediaPlayer2->setVolume(-10000);
}

CaptureWindow::~CaptureWindow() { unload(); }

void CaptureWindow::unload() {
    if (MediaPlayer1)
        MediaPlayer1->setFileName(QString());
    if (MediaPlayer2)
        MediaPlayer2->setFileName(QString());
    if (ShockwaveFlash1 && !ShockwaveFlash1->movie().isEmpty()) {
        ShockwaveFlash1->setMovie(appDir_);
        ShockwaveFlash1->setMovie(QString());
    }
}

ThumbnailWindow::ThumbnailWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ThumbnailWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(160, 160));
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setMovement(QListView::Static);
    ListView1->setSpacing(6);
    ListView1->setMouseTracking(true);
    progress = new QLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListView1, 1);
    layout->addWidget(progress);
    connect(ListView1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (onActivate)
            onActivate(ListView1->row(item));
    });
    connect(ListView1, &QListWidget::itemEntered, this, [this] { ListView1->setFocus(); });
}

void ThumbnailWindow::addThumbnail(const QImage& image, const QString& text) {
    ListView1->setIconSize(image.size());
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), text, ListView1);
    item->setSizeHint(QSize(image.width() + 12, image.height() + 28));
}

void ThumbnailWindow::closeEvent(QCloseEvent* e) {
    closed = true;
    QWidget::closeEvent(e);
}

CaptureAndThumbnails::CaptureAndThumbnails(PlayerWindow& player, const Settings& settings,
                                           QObject* parent)
    : QObject(parent), player_(player), settings_(settings) {}

CaptureAndThumbnails::~CaptureAndThumbnails() {
    closeCaptureWindow();
    delete thumbs_.data();
}

void CaptureAndThumbnails::wait(int ms) {
    if (hooks.clock)
        hooks.clock->waitWithEvents(ms);
}

thumbs::Settings CaptureAndThumbnails::planSettings() const {
    return {settings_.ThumbnailsMethod, settings_.ThumbnailsUnit, settings_.ThumbnailsCount,
            settings_.ThumbnailsSeenCount};
}

CaptureWindow* CaptureAndThumbnails::openCaptureWindow() {
    closeCaptureWindow();
    capture_ = new CaptureWindow(hooks.engines, hooks.appDir);
    if (hooks.enableWindows)
        hooks.enableWindows(false);
    return capture_;
}

void CaptureAndThumbnails::closeCaptureWindow() {
    if (!capture_)
        return;
    capture_->unload();
    delete capture_;
    capture_ = nullptr;
    if (hooks.enableWindows)
        hooks.enableWindows(true);
}

QImage CaptureAndThumbnails::grabChangedFrame(CaptureWindow& cw) {
    QImage frame;
    if (!cw.MediaPlayer1)
        return frame;
    const QSize native = cw.MediaPlayer1->imageSourceSize();
    for (int i = 0; i < kChangeTries; ++i) {
        wait(100);
        frame = cw.MediaPlayer1->grabFrame();
        if (!frame.isNull() && differs(frame, cw.Picture2, native))
            break;
    }
    cw.Picture2 = frame;
    return frame;
}

void CaptureAndThumbnails::showFlashEngine(FlashEngine* f, QSize size) {
    CaptureWindow* cw = capture_;
    for (QWidget* w : {static_cast<QWidget*>(cw->MediaPlayer1),
                       static_cast<QWidget*>(cw->MediaPlayer2), static_cast<QWidget*>(cw->Picture1)})
        if (w)
            w->hide();
    f->move(0, 0);
    f->resize(size);
    f->show();
    // A movie drawn by a web page is drawn only while its window shows: the capture window is
    // put up, centred on the work area, as long as the run lasts.
    cw->resize(size);
    const QSize area = hooks.workAreaPixels.isEmpty() ? QSize(1200, 900) : hooks.workAreaPixels;
    cw->move(std::max(0, (area.width() - size.width()) / 2),
             std::max(0, (area.height() - size.height()) / 2));
    cw->show();
    cw->raise();
}

bool CaptureAndThumbnails::waitForFlashMovie(FlashEngine* f) {
    for (int waited = 0; waited < kFlashOpenWaitMs && f->readyState() != FlashEngine::Complete &&
                         f->errorDescription().isEmpty();
         waited += 20)
        wait(20);
    return f->readyState() == FlashEngine::Complete;
}

void CaptureAndThumbnails::goToFlashFrame(FlashEngine* f, int frame) {
    const int target = std::clamp(frame, 0, std::max(0, f->totalFrames() - 1));
    f->gotoFrame(target);
    // The engine counts the frame its picture shows: a seek that steps the movie on takes a
    // while (at least a frame's time per frame), bounded here.
    const int bound = 3000 + 50 * target;
    for (int waited = 0; waited < bound && f->currentFrame() != target &&
                         f->readyState() == FlashEngine::Complete;
         waited += 20)
        wait(20);
}

QString CaptureAndThumbnails::captureFrame() {
    OlderMediaEngine* older = player_.MediaPlayer1;
    FlashEngine* flash = player_.ShockwaveFlash1;
    const bool video = older && older->isVisible() && !older->fileName().isEmpty();
    const bool flashShown = !video && flash && flash->isVisible() && !flash->movie().isEmpty();
    const double position = older ? older->currentPosition() : 0;
    CaptureWindow* cw = openCaptureWindow();
    QImage frame;
    if (video && cw->MediaPlayer1) {
        cw->MediaPlayer1->setFileName(older->fileName());
        // Open before positioning: the engine opens asynchronously.
        for (int waited = 0; waited < kOpenWaitMs && cw->MediaPlayer1->duration() <= 0 &&
                             cw->MediaPlayer1->errorDescription().isEmpty();
             waited += 50)
            wait(50);
        const QSize native = cw->MediaPlayer1->imageSourceSize();
        cw->MediaPlayer1->resize(native.isEmpty() ? QSize(320, 240) : native);
        cw->MediaPlayer1->show();
        cw->MediaPlayer1->setCurrentPosition(position);
        cw->MediaPlayer1->stop();
        wait(500);
        frame = grabChangedFrame(*cw);
    } else if (flashShown && cw->ShockwaveFlash1) {
        FlashEngine* f = cw->ShockwaveFlash1;
        f->setMovie(hooks.appDir);
        f->setMovie(QString());
        f->setMovie(flash->movie());
        showFlashEngine(f, QSize(std::max(1, settings_.FlashCapWidth),
                                 std::max(1, settings_.FlashCapHeight)));
        if (waitForFlashMovie(f)) {
            goToFlashFrame(f, flash->currentFrame());
            wait(100); // the drawn frame reaches the view
            frame = f->grabFrame();
        }
    }
    closeCaptureWindow();
    if (frame.isNull())
        return {};
    QString templ = settings_.CapSaveFileName;
    if (templ.isEmpty())
        templ = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) +
                QStringLiteral("/Movie.bmp");
    const QString name =
        thumbs::nextCaptureFileName(templ, [](const QString& p) { return QFileInfo::exists(p); });
    // A desktop folder that was never made would lose every capture.
    if (!name.isEmpty())
        QDir().mkpath(QFileInfo(name).absolutePath());
    if (name.isEmpty() || !frame.convertToFormat(QImage::Format_RGB888).save(name, "BMP"))
        return {};
    return name;
}

ThumbnailWindow* CaptureAndThumbnails::freshThumbnailWindow(const QString& source) {
    if (thumbs_)
        thumbs_->close();
    thumbs_ = new ThumbnailWindow;
    thumbs_->source = source;
    thumbs_->setWindowTitle(QStringLiteral("サムネール - ") + source);
    const QSize area = hooks.workAreaPixels.isEmpty() ? QSize(1200, 900) : hooks.workAreaPixels;
    thumbs_->resize(area.width() * 2 / 3, area.height() * 2 / 3);
    thumbs_->move((area.width() - thumbs_->width()) / 2, (area.height() - thumbs_->height()) / 2);
    ThumbnailWindow* w = thumbs_;
    thumbs_->onActivate = [this, w](int index) {
        if (thumbs_ == w)
            activate(index);
    };
    thumbs_->show();
    return thumbs_;
}

void CaptureAndThumbnails::finishRun() {
    closeCaptureWindow();
    if (thumbs_) {
        thumbs_->progress->setText(QString());
        thumbs_->progress->hide();
        thumbs_->raise();
        thumbs_->activateWindow();
    }
}

void CaptureAndThumbnails::showForPlayingItem() {
    OlderMediaEngine* older = player_.MediaPlayer1;
    FlashEngine* flash = player_.ShockwaveFlash1;
    if (older && older->isVisible() && !older->fileName().isEmpty())
        showForMovie(older->fileName());
    else if (flash && flash->isVisible() && !flash->movie().isEmpty())
        showForMovie(flash->movie());
}

void CaptureAndThumbnails::showForMovie(const QString& path) {
    freshThumbnailWindow(path);
    openCaptureWindow();
    if (path.toLower().endsWith(QLatin1String(".swf")))
        flashRun(path);
    else
        movieRun(path);
    finishRun();
}

void CaptureAndThumbnails::showForFolder(const QString& folder) {
    freshThumbnailWindow(folder);
    openCaptureWindow();
    folderRun(folder);
    finishRun();
}

void CaptureAndThumbnails::flashRun(const QString& path) {
    FlashEngine* f = capture_->ShockwaveFlash1;
    if (!f)
        return;
    f->setMovie(hooks.appDir);
    f->setMovie(QString());
    f->setMovie(path);
    showFlashEngine(f, QSize(160, 160));
    if (!waitForFlashMovie(f))
        return;
    const QList<int> frames = thumbs::flashPlan(planSettings(), f->totalFrames());
    int done = 0;
    for (int frame : frames) {
        if (!thumbs_ || thumbs_->closed)
            return;
        thumbs_->progress->setText(QStringLiteral("%1 / %2").arg(++done).arg(frames.size()));
        goToFlashFrame(f, frame);
        wait(100);
        if (!thumbs_ || thumbs_->closed)
            return;
        const QImage img = f->grabFrame().scaled(160, 160);
        thumbs_->List1 << QString::number(frame);
        thumbs_->addThumbnail(img, QString::number(frame) + QStringLiteral("フレーム"));
    }
}

void CaptureAndThumbnails::movieRun(const QString& path) {
    OlderMediaEngine* e = capture_->MediaPlayer1;
    if (!e)
        return;
    e->setBackgroundColor(0);
    e->setFileName(path);
    if (capture_->MediaPlayer2)
        capture_->MediaPlayer2->setFileName(path);
    for (int waited = 0;
         waited < kOpenWaitMs && e->duration() <= 0 && e->errorDescription().isEmpty(); waited += 50)
        wait(50);
    if (e->fileName().isEmpty() || e->duration() <= 0 || !e->errorDescription().isEmpty()) {
        closeCaptureWindow();
        if (hooks.dialogs)
            hooks.dialogs->message(QStringLiteral("読み込みに失敗しました。"));
        if (thumbs_)
            thumbs_->close();
        return;
    }
    const QSize native = e->imageSourceSize();
    e->resize(native.isEmpty() ? QSize(320, 240) : native);
    e->show();
    e->setDisplayMode(OlderMediaEngine::FramesMode);
    const qint64 frameCount = roundHalfEven(e->duration());
    e->setDisplayMode(OlderMediaEngine::TimeMode);
    const thumbs::MoviePlan plan = thumbs::moviePlan(planSettings(), frameCount, e->duration());
    bool first = true;
    int done = 0;
    for (double p : plan.positions) {
        if (!thumbs_ || thumbs_->closed)
            break;
        thumbs_->progress->setText(QStringLiteral("%1 / %2").arg(++done).arg(plan.positions.size()));
        if (plan.frames)
            e->setDisplayMode(OlderMediaEngine::FramesMode);
        if (first) {
            e->setCurrentPosition(1);
            e->stop();
            wait(500);
            first = false;
        } else {
            e->setCurrentPosition(p);
        }
        e->setDisplayMode(OlderMediaEngine::TimeMode);
        const QImage frame = grabChangedFrame(*capture_);
        if (!thumbs_ || thumbs_->closed)
            break;
        const QImage img = drawn(frame, QSize(160, 120), thumbs::placeInMovieBox(frame.size()));
        const double t = e->currentPosition();
        thumbs_->List1 << QString::number(t, 'g', 12);
        thumbs_->addThumbnail(img, thumbs::movieLabel(t));
    }
    e->stop();
}

void CaptureAndThumbnails::folderRun(const QString& folder) {
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    int done = 0;
    for (const QFileInfo& fi : files) {
        if (!thumbs_ || thumbs_->closed)
            return;
        thumbs_->progress->setText(QStringLiteral("%1 / %2").arg(++done).arg(files.size()));
        const QString name = fi.fileName().toLower();
        QImage thumb;
        if (matches(name, {".jpg", ".bmp", ".jpeg", ".gif", ".png"})) {
            allowLargePictures();
            QImageReader reader(fi.absoluteFilePath());
            reader.setAutoTransform(true);
            const QImage picture = reader.read();
            thumb = drawn(picture, QSize(160, 160), thumbs::placeInFolderBox(picture.size()));
            wait(1);
        } else if (matches(name, {".swf"}) && capture_->ShockwaveFlash1) {
            FlashEngine* f = capture_->ShockwaveFlash1;
            f->setMovie(hooks.appDir);
            f->setMovie(QString());
            f->setMovie(fi.absoluteFilePath());
            showFlashEngine(f, QSize(160, 160));
            if (waitForFlashMovie(f))
                goToFlashFrame(f, f->totalFrames() / 2);
            wait(100);
            thumb = f->grabFrame().scaled(160, 160);
            f->hide();
            capture_->hide();
        } else if (matches(name, {".mpg", ".avi", ".mpeg", ".wmv"}) && capture_->MediaPlayer1) {
            OlderMediaEngine* e = capture_->MediaPlayer1;
            e->setFileName(fi.absoluteFilePath());
            for (int waited = 0; waited < kOpenWaitMs && e->duration() <= 0 &&
                                 e->errorDescription().isEmpty();
                 waited += 50)
                wait(50);
            e->resize(160, 160);
            e->show();
            capture_->Picture2 = QImage();
            e->setCurrentPosition(e->duration() / 2);
            e->stop();
            wait(500);
            const QImage frame = grabChangedFrame(*capture_);
            // The top-left part of the frame, unscaled.
            thumb = QImage(160, 160, QImage::Format_RGB32);
            thumb.fill(Qt::black);
            QPainter p(&thumb);
            p.drawImage(0, 0, frame);
        } else {
            continue;
        }
        if (!thumbs_ || thumbs_->closed)
            return;
        thumbs_->addThumbnail(thumb, fi.fileName());
    }
}

void CaptureAndThumbnails::activate(int index) {
    if (!thumbs_ || index < 0 || index >= thumbs_->ListView1->count())
        return;
    const QString text = thumbs_->ListView1->item(index)->text();
    const QString source = thumbs_->source;
    static const QRegularExpression frameLabel(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d$"));
    const QString stored = index < thumbs_->List1.size() ? thumbs_->List1[index] : QString();
    if (frameLabel.match(text).hasMatch()) {
        if (hooks.openPath)
            hooks.openPath(source);
        if (OlderMediaEngine* e = player_.MediaPlayer1) {
            e->setCurrentPosition(stored.toDouble());
            e->play();
            e->pause();
        }
    } else if (text.endsWith(QStringLiteral("フレーム"))) {
        if (hooks.openPath)
            hooks.openPath(source);
        if (FlashEngine* f = player_.ShockwaveFlash1) {
            f->gotoFrame(int(std::lround(stored.toDouble())));
            f->play();
            f->stop();
        }
    } else if (hooks.openPath) {
        hooks.openPath(QDir(source).filePath(text));
    }
    player_.raise();
    player_.activateWindow();
}

} // namespace quillon
