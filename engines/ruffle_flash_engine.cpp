#include "engines/ruffle_flash_engine.h"

#include "engines/flash_engine.h"
#include "engines/ruffle_scheme.h"
#include "engines/web_module.h"

#include <cstdio>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>


namespace quillon::engines {

namespace {
constexpr double kDefaultFrameRate = 12.0;
// How long Ruffle may take to load a movie before the engine reports a failure.
constexpr int kLoadTimeoutMs = 30000;
const char kConsolePrefix[] = "quillon-flash:";

QString unknownError() {
    return QStringLiteral("不明なエラーが発生しました。");
}

// What the view shows for a movie Ruffle cannot play (its own page would be in English).
QString cannotPlayText() {
    return QStringLiteral("この Flash ムービーは再生できません。");
}

QString jsString(const QString& text) {
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("v"), text}})
                                 .toJson(QJsonDocument::Compact))
        .mid(5)
        .chopped(1);
}
} // namespace

RuffleFlashEngine::RuffleFlashEngine(QString ruffleDir, QWidget* parent)
    : FlashEngine(parent), ruffleDir_(std::move(ruffleDir)), stack_(new QStackedLayout(this)),
      loadTimeout_(new QTimer(this)) {
    stack_->setContentsMargins(0, 0, 0, 0);
    loadTimeout_->setSingleShot(true);
    connect(loadTimeout_, &QTimer::timeout, this, [this] {
        if (ready_ != Complete && !movie_.isEmpty())
            fail(unknownError());
    });
    setFocusPolicy(Qt::StrongFocus);
}

RuffleFlashEngine::~RuffleFlashEngine() {
    if (!movieKey_.isEmpty())
        FlashSchemeContent::shared(ruffleDir_).removeMovie(movieKey_);
    delete page_;
}

SwfFlashEngine* RuffleFlashEngine::timeline() {
    if (!timeline_) {
        timeline_ = new SwfFlashEngine(this);
        stack_->addWidget(timeline_);
        connect(timeline_, &FlashEngine::readyStateChanged, this, [this](int s) {
            if (timelineActive_)
                emit readyStateChanged(s);
        });
        timeline_->setQuality(quality_);
        timeline_->setBackgroundColorText(bgText_);
        timeline_->setLoop(loop_);
    }
    return timeline_;
}

void RuffleFlashEngine::handToTimeline(bool forThisMovieOnly) {
    if (!forThisMovieOnly)
        pageBroken_ = true;
    timelineActive_ = true;
    loadTimeout_->stop();
    SwfFlashEngine* t = timeline();
    stack_->setCurrentWidget(t);
    const bool wasPlaying = playing_ || playWhenReady_;
    const int before = ready_;
    t->setMovie(movie_);
    if (wasPlaying)
        t->play();
    if (t->readyState() != before)
        emit readyStateChanged(t->readyState());
}

void RuffleFlashEngine::ensureView() {
    if (page_ || pageBroken_)
        return;
    // One profile with the browser; made on the first movie, not at start-up.
    WebModule* module = webModule();
    if (!module) {
        pageBroken_ = true;
        return;
    }
    FlashPageEvents events;
    // The host page's reports arrive as console messages.
    events.message = [this](const QString& message) {
        if (qEnvironmentVariableIsSet("QUILLON_FLASH_DEBUG"))
            qInfo("flash page: %s", qPrintable(message));
        if (message.startsWith(QLatin1String(kConsolePrefix)))
            pageMessage(message.mid(int(sizeof(kConsolePrefix)) - 1));
    };
    events.failed = [this] { pageFailed(); };
    page_ = module->makeFlashPage(this, &FlashSchemeContent::shared(ruffleDir_), std::move(events));
    view_ = page_->widget();
    setFocusProxy(view_);
    stack_->addWidget(view_);
    stack_->setCurrentWidget(view_);
}

void RuffleFlashEngine::pageFailed() {
    if (pageBroken_)
        return;
    handToTimeline(false);
}

void RuffleFlashEngine::runJs(const QString& script) {
    if (page_ && pageReady_)
        page_->runJavaScript(script);
}

void RuffleFlashEngine::setMovie(const QString& path) {
    loadTimeout_->stop();
    playing_ = false;
    playWhenReady_ = false;
    rewinding_ = false;
    seekAfterRewind_ = -1;
    frame_ = 0;
    header_ = SwfHeader{};
    error_.clear();
    movie_ = path;
    if (!movieKey_.isEmpty())
        FlashSchemeContent::shared(ruffleDir_).removeMovie(movieKey_);
    movieKey_.clear();

    const QUrl url(path);
    const QString scheme = url.scheme().toLower();
    const bool remote = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (pageBroken_ || remote) {
        handToTimeline(!pageBroken_);
        return;
    }
    if (timelineActive_) {
        timelineActive_ = false;
        timeline_->setMovie(QString());
    }
    if (view_)
        stack_->setCurrentWidget(view_);
    setReady(Loading);
    const QString local = url.isLocalFile() ? url.toLocalFile() : path;
    if (path.isEmpty() || !QFileInfo(local).isFile()) {
        // A folder or nothing unloads (how callers force a reload).
        loadPending_ = false;
        runJs(QStringLiteral("quillonLoad('', {})"));
        update();
        return;
    }
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(unknownError());
        return;
    }
    const QByteArray bytes = f.readAll();
    const SwfReadResult r = readSwf(bytes);
    if (!r.ok || r.header.frameCount <= 0) {
        // Not a movie Ruffle could play: the page shows nothing of it, the view says so.
        if (page_)
            runJs(QStringLiteral("quillonLoad('', {})"));
        fail(r.error.isEmpty() ? unknownError() : r.error);
        return;
    }
    ensureView();
    if (pageBroken_) {
        handToTimeline(false);
        return;
    }
    movieKey_ = FlashSchemeContent::shared(ruffleDir_).addMovie(bytes);
    header_ = r.header;
    loadIntoPage(false);
    loadTimeout_->start(kLoadTimeoutMs);
}

void RuffleFlashEngine::loadIntoPage(bool play) {
    if (!pageReady_) {
        loadPending_ = true;
        pendingPlay_ = play;
        return;
    }
    loadPending_ = false;
    QJsonObject options{{QStringLiteral("play"), play},
                        {QStringLiteral("frames"), header_.frameCount},
                        {QStringLiteral("quality"), quality_},
                        {QStringLiteral("rate"), header_.frameRate > 0 ? header_.frameRate
                                                                       : kDefaultFrameRate}};
    options.insert(QStringLiteral("background"), backgroundCss());
    const QString url = movieKey_.isEmpty() ? QString() : FlashSchemeContent::movieUrl(movieKey_);
    runJs(QStringLiteral("quillonLoop(%1); quillonLoad(%2, %3)")
              .arg(loop_ ? QStringLiteral("true") : QStringLiteral("false"), jsString(url),
                   QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact))));
}

void RuffleFlashEngine::pageMessage(const QString& json) {
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    const QString event = o.value(QStringLiteral("event")).toString();
    if (event == QLatin1String("page")) {
        if (!o.value(QStringLiteral("ruffle")).toBool()) {
            pageFailed(); // the page came up without Ruffle's script
            return;
        }
        pageReady_ = true;
        if (loadPending_)
            loadIntoPage(pendingPlay_);
    } else if (event == QLatin1String("loaded")) {
        loadTimeout_->stop();
        if (!error_.isEmpty() || header_.frameCount <= 0)
            return;
        if (rewinding_) {
            // The rewound movie stands paused at its start: it steps on to a frame asked for
            // meanwhile, and a play() since then resumes it.
            rewinding_ = false;
            if (seekAfterRewind_ > 0)
                runJs(QStringLiteral("quillonSeek(%1)").arg(seekAfterRewind_));
            seekAfterRewind_ = -1;
            if (playing_)
                runJs(QStringLiteral("quillonPlay(true)"));
            return;
        }
        setReady(Complete);
        if (playWhenReady_) {
            playWhenReady_ = false;
            play();
        }
    } else if (event == QLatin1String("frame")) {
        // The frame the picture now shows, as the page's clock counts it. Reports of the
        // movie being replaced by a rewind are stale.
        if (rewinding_ || ready_ != Complete)
            return;
        frame_ = qBound(0, o.value(QStringLiteral("frame")).toInt(), header_.frameCount - 1);
        if (o.value(QStringLiteral("halted")).toBool())
            playing_ = false;
    } else if (event == QLatin1String("error")) {
        if (ready_ != Complete && !movie_.isEmpty()) {
            if (qEnvironmentVariableIsSet("QUILLON_FLASH_DEBUG"))
                qInfo("flash page error: %s",
                      qPrintable(o.value(QStringLiteral("message")).toString()));
            fail(cannotPlayText());
        }
    }
}

void RuffleFlashEngine::fail(const QString& text) {
    loadTimeout_->stop();
    playing_ = false;
    playWhenReady_ = false;
    error_ = text;
    // Ruffle's own error page is not shown: the view says in the program's words what is wrong.
    if (page_)
        runJs(QStringLiteral("quillonLoad('', {})"));
    if (!notice_) {
        notice_ = new QLabel(this);
        notice_->setObjectName(QStringLiteral("FlashNotice"));
        notice_->setAlignment(Qt::AlignCenter);
        notice_->setWordWrap(true);
        notice_->setAutoFillBackground(true);
        QPalette pal = notice_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        pal.setColor(QPalette::WindowText, Qt::white);
        notice_->setPalette(pal);
        stack_->addWidget(notice_);
    }
    notice_->setText(text == cannotPlayText() ? text : cannotPlayText() + QLatin1Char('\n') + text);
    stack_->setCurrentWidget(notice_);
    emit error();
}

bool RuffleFlashEngine::loop() const {
    return timelineActive_ ? timeline_->loop() : loop_;
}

void RuffleFlashEngine::setLoop(bool on) {
    loop_ = on;
    if (timeline_)
        timeline_->setLoop(on);
    runJs(QStringLiteral("quillonLoop(%1)").arg(on ? QStringLiteral("true") : QStringLiteral("false")));
}

int RuffleFlashEngine::frameNum() const {
    return timelineActive_ ? timeline_->frameNum() : frame_;
}

int RuffleFlashEngine::totalFrames() const {
    if (timelineActive_)
        return timeline_->totalFrames();
    return ready_ == Complete ? header_.frameCount : 0;
}

bool RuffleFlashEngine::isPlaying() const {
    return timelineActive_ ? timeline_->isPlaying() : playing_;
}

int RuffleFlashEngine::readyState() const {
    return timelineActive_ ? timeline_->readyState() : ready_;
}

void RuffleFlashEngine::gotoFrame(int frame) {
    if (timelineActive_) {
        timeline_->gotoFrame(frame);
        return;
    }
    if (ready_ != Complete)
        return;
    const int target = qBound(0, frame, header_.frameCount - 1);
    playing_ = false;
    if (target == 0 || target < frame_ || rewinding_) {
        // Ruffle cannot seek: the movie is loaded afresh, paused at its start, and stepped on
        // from there. The counter follows the picture.
        seekAfterRewind_ = target > 0 ? target : -1;
        if (!rewinding_ || target == 0) {
            frame_ = 0;
            rewinding_ = true;
            loadIntoPage(false);
        }
    } else if (target > frame_) {
        runJs(QStringLiteral("quillonPlay(false); quillonSeek(%1)").arg(target));
    } else {
        runJs(QStringLiteral("quillonPlay(false)"));
    }
}

void RuffleFlashEngine::play() {
    if (timelineActive_) {
        timeline_->play();
        return;
    }
    if (ready_ != Complete) {
        playWhenReady_ = !movie_.isEmpty() && error_.isEmpty();
        return;
    }
    if (header_.frameCount <= 1) {
        runJs(QStringLiteral("quillonPlay(true)"));
        return;
    }
    // A movie halted on its last frame starts over, as Flash does.
    if (frame_ >= header_.frameCount - 1 && !rewinding_) {
        frame_ = 0;
        rewinding_ = true;
        seekAfterRewind_ = -1;
        loadIntoPage(false);
    } else if (!rewinding_) {
        runJs(QStringLiteral("quillonPlay(true)"));
    }
    playing_ = true;
}

void RuffleFlashEngine::stop() {
    if (timelineActive_) {
        timeline_->stop();
        return;
    }
    playWhenReady_ = false;
    playing_ = false;
    runJs(QStringLiteral("quillonPlay(false)"));
}

void RuffleFlashEngine::setBackgroundColorText(const QString& hex) {
    bgText_ = hex;
    bgOverride_ = backgroundFromHex(hex);
    if (timeline_)
        timeline_->setBackgroundColorText(hex);
    // The movie showing takes the new colour at once.
    if (!movieKey_.isEmpty())
        runJs(QStringLiteral("quillonBackground(%1)").arg(jsString(backgroundCss())));
}

QString RuffleFlashEngine::backgroundCss() const {
    // The override, else the movie's own colour, else Flash's white.
    const quint32 rgb = bgOverride_ ? *bgOverride_ : header_.backgroundColor.value_or(0xFFFFFF);
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

void RuffleFlashEngine::setBackgroundColor(int rgb) {
    if (rgb < 0)
        setBackgroundColorText(QString());
    else
        setBackgroundColorText(QString::number(rgb & 0xFFFFFF, 16).toUpper());
}

void RuffleFlashEngine::setQuality(const QString& quality) {
    const QString q = quality.toLower();
    if (q == QLatin1String("high") || q == QLatin1String("medium") || q == QLatin1String("low"))
        quality_ = q;
    if (timeline_)
        timeline_->setQuality(q);
}

QImage RuffleFlashEngine::grabFrame() {
    if (timelineActive_)
        return timeline_->grabFrame();
    QImage image;
    if (QWidget* shown = stack_->currentWidget(); shown && shown->isVisible())
        image = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    return image;
}

void RuffleFlashEngine::setReady(int state) {
    if (state == ready_)
        return;
    ready_ = state;
    emit readyStateChanged(state);
}

FlashEngine* makeFlashEngine(QWidget* parent) {
#ifdef QUILLON_HAVE_WEBENGINE
    const QString dir = ruffleDirectory();
    if (qEnvironmentVariable("QUILLON_FLASH_ENGINE") != QLatin1String("timeline")) {
        if (ruffleFilesPresent(dir))
            return new RuffleFlashEngine(dir, parent);
        // A build or install without Ruffle: said once a run, not for every engine made.
        static bool told = false;
        if (!told) {
            told = true;
            std::fprintf(stderr, "quillon: Ruffle's files are not in %s: Flash movies are shown "
                                 "by the timeline engine\n", qPrintable(dir));
        }
    }
#endif
    return new SwfFlashEngine(parent);
}

} // namespace quillon::engines
