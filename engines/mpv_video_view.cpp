#include "engines/mpv_video_view.h"

#include "engines/mpv_bridge.h"
#include "engines/web_module.h"

#include <QBackingStore>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <atomic>
#include <functional>

#ifdef QUILLON_HAVE_MPV
#include "engines/mpv_library.h"

#include <mpv/render_gl.h>
#endif

namespace quillon::engines {

bool mpvUsesOpenGl() {
    static const bool gl = [] {
        const QByteArray forced = qgetenv("QUILLON_MPV_RENDER");
        if (forced == "sw")
            return false;
        if (forced == "gl")
            return true;
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        // Every OpenGL context of the program shares with the one global context, made here
        // when video first needs OpenGL: a web view joining the player window later must
        // share with the contexts made before it.
        prepareSharedOpenGl();
        QOpenGLContext probe;
        return probe.create();
    }();
    return gl;
}

#ifdef QUILLON_HAVE_MPV

namespace {

// mpv asks for a new frame from its own threads; only one queued render is pending at a time.
class UpdateGate {
public:
    template <typename F> void post(QObject* target, F&& render) {
        if (!pending_.exchange(true))
            QMetaObject::invokeMethod(target, std::forward<F>(render), Qt::QueuedConnection);
    }
    void done() { pending_ = false; }

private:
    std::atomic<bool> pending_{false};
};

// The test log (QUILLON_TEST_LOG) gets "first frame" when the first picture of a newly
// started file is on screen: process tests and the start-up benchmark wait for it.
void noteFirstFrame() {
    const QString path = qEnvironmentVariable("QUILLON_TEST_LOG");
    if (path.isEmpty())
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write("first frame\n");
}

// Whether windows reach a screen (not the offscreen or minimal platform, where only the
// widgets' own painting can be read back).
bool hasRealWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// A render context for mpv's software renderer whose frame updates call update(view) on
// mpv's threads; null when mpv refuses one. The bridge then has a render target.
mpv_render_context* softwareRenderContext(MpvBridge* bridge, void (*update)(void*), void* view) {
    mpv_render_context* ctx = nullptr;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpvApi()->render_context_create(&ctx, bridge->handle(), params) < 0)
        return nullptr;
    mpvApi()->render_context_set_update_callback(ctx, update, view);
    bridge->setRenderReady(true);
    return ctx;
}

// The same for a view with a gate_ and a renderFrame(): each update queues one render of it
// on the window thread.
template <typename View> mpv_render_context* softwareRenderContextFor(MpvBridge* bridge, View* view) {
    return softwareRenderContext(
        bridge,
        [](void* p) {
            auto* self = static_cast<View*>(p);
            self->gate_.post(self, [self] { self->renderFrame(); });
        },
        view);
}

// Stops the updates first: none may reach a view being destroyed.
void freeRenderContext(mpv_render_context* ctx) {
    if (!ctx)
        return;
    mpvApi()->render_context_set_update_callback(ctx, nullptr, nullptr);
    mpvApi()->render_context_free(ctx);
}

// What the lazy view below hands its work to once mpv exists.
class VideoBackend : public QWidget {
public:
    using QWidget::QWidget;
    virtual bool ready() const = 0;
    virtual void clearFrame() = 0;
    virtual void resumeFrames() = 0;
};

class SwVideoView : public VideoBackend {
public:
    bool ready() const override { return ctx_ != nullptr; }
    void clearFrame() override {
        blank_ = true;
        frame_ = QImage();
        update();
    }
    void resumeFrames() override {
        blank_ = false;
        firstFramePending_ = true;
    }

    SwVideoView(MpvBridge* bridge, QWidget* parent) : VideoBackend(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        ctx_ = softwareRenderContextFor(bridge, this);
    }
    ~SwVideoView() override { freeRenderContext(ctx_); }
    template <typename View>
    friend mpv_render_context* softwareRenderContextFor(MpvBridge* bridge, View* view);

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (frame_.size() == size()) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, frame_);
            if (firstFrameRendered_) {
                firstFrameRendered_ = false;
                noteFirstFrame();
            }
        } else {
            p.fillRect(rect(), Qt::black);
        }
    }

private:
    void renderFrame() {
        gate_.done();
        if (!ctx_)
            return;
        if (!(mpvApi()->render_context_update(ctx_) & MPV_RENDER_UPDATE_FRAME))
            return;
        const bool skip = blank_ || !isVisible() || width() <= 0 || height() <= 0;
        if (!skip && frame_.size() != size())
            frame_ = QImage(size(), QImage::Format_RGB32);
        QImage& target = skip ? skipTarget_ : frame_;
        int sz[2] = {target.width(), target.height()};
        size_t stride = size_t(target.bytesPerLine());
        int skipFlag = skip ? 1 : 0;
        int block = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, sz},
                                     {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, target.bits()},
                                     {MPV_RENDER_PARAM_SKIP_RENDERING, &skipFlag},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpvApi()->render_context_render(ctx_, params);
        if (!skip) {
            // A paint before this (an expose) showed the file before's last frame.
            if (firstFramePending_) {
                firstFramePending_ = false;
                firstFrameRendered_ = true;
            }
            update();
        }
    }

    mpv_render_context* ctx_ = nullptr;
    // Rendered at the displayed size in the backing store's own format (RGB32 on X), so the
    // paint is a plain copy.
    QImage frame_;
    QImage skipTarget_{16, 16, QImage::Format_RGB32}; // what a skipped frame is "drawn" into
    UpdateGate gate_;
    bool blank_ = false; // cleared: frames are taken but not shown
    bool firstFramePending_ = false;  // a file has started; none of its frames rendered yet
    bool firstFrameRendered_ = false; // its first frame is in frame_, not yet painted
};

// A window of a video view's own, on which frames are drawn; it says when it can be drawn on.
// Clicks go through it to the widgets below (the engine reports them).
class VideoSurface : public QWindow {
public:
    explicit VideoSurface(QSurface::SurfaceType type) {
        setSurfaceType(type);
        setFlag(Qt::WindowTransparentForInput);
    }
    std::function<void()> onExposed;

protected:
    void exposeEvent(QExposeEvent*) override {
        if (isExposed() && onExposed)
            onExposed();
    }
};

// OpenGL video drawn straight into a native child window with a context of our own: no extra
// copy through the widget compositor, and a render target that exists from the start, so
// files load (and frames are taken) whether or not the view has been shown yet.
class GlSurface : public VideoSurface {
public:
    GlSurface() : VideoSurface(QSurface::OpenGLSurface) {}
};

class GlVideoView : public VideoBackend {
public:
    bool ready() const override { return ctx_ != nullptr; }
    void clearFrame() override {
        blank_ = true;
        paintBlank();
    }
    void resumeFrames() override {
        blank_ = false;
        firstFramePending_ = true;
    }

    GlVideoView(MpvBridge* bridge, QWidget* parent) : VideoBackend(parent), bridge_(bridge) {
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setSwapInterval(0); // never wait for a vertical blank on the GUI thread
        format_ = format;
        makeSurface();

        context_.setFormat(format);
        context_.setShareContext(QOpenGLContext::globalShareContext());
        offscreen_.setFormat(format);
        offscreen_.create();
        if (!context_.create() || !context_.makeCurrent(&offscreen_))
            return;
        mpv_opengl_init_params gl{[](void*, const char* name) -> void* {
                                      QOpenGLContext* c = QOpenGLContext::currentContext();
                                      return c ? reinterpret_cast<void*>(c->getProcAddress(name))
                                               : nullptr;
                                  },
                                  nullptr};
        int advanced = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
            {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpvApi()->render_context_create(&ctx_, bridge->handle(), params) < 0)
            ctx_ = nullptr;
        context_.doneCurrent();
        if (!ctx_)
            return;
        mpvApi()->render_context_set_update_callback(
            ctx_,
            [](void* p) {
                auto* self = static_cast<GlVideoView*>(p);
                self->gate_.post(self, [self] { self->onUpdate(); });
            },
            this);
        bridge->setRenderReady(true);
    }

    ~GlVideoView() override {
        if (!ctx_)
            return;
        context_.makeCurrent(&offscreen_);
        freeRenderContext(ctx_);
        context_.doneCurrent();
        bridge_->setRenderReady(false);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (ensureSurface())
            container_->setGeometry(rect());
    }

private:
    void onUpdate() {
        gate_.done();
        if (!ctx_ || !(mpvApi()->render_context_update(ctx_) & MPV_RENDER_UPDATE_FRAME))
            return;
        if (!blank_ && ensureSurface() && surface_->isExposed() && isVisible()) {
            renderToWindow(true);
            return;
        }
        // Hidden: let mpv count the frame as shown so playback keeps its pace.
        if (!context_.makeCurrent(&offscreen_))
            return;
        mpv_opengl_fbo fbo{0, 1, 1, 0};
        int skip = 1;
        int block = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpvApi()->render_context_render(ctx_, params);
        context_.doneCurrent();
    }

    void paintBlank() {
        if (!ensureSurface() || !surface_->isExposed() || !context_.makeCurrent(surface_))
            return;
        QOpenGLFunctions* f = context_.functions();
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        context_.swapBuffers(surface_);
    }

    // newFrame: mpv has a new frame for us (not a redraw after an expose).
    void renderToWindow(bool newFrame = false) {
        if (blank_) {
            paintBlank();
            return;
        }
        if (!ctx_ || !ensureSurface() || !surface_->isExposed() ||
            !context_.makeCurrent(surface_))
            return;
        const qreal dpr = surface_->devicePixelRatio();
        mpv_opengl_fbo fbo{int(context_.defaultFramebufferObject()), int(surface_->width() * dpr),
                           int(surface_->height() * dpr), 0};
        int flip = 1;
        int block = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpvApi()->render_context_render(ctx_, params);
        context_.swapBuffers(surface_);
        mpvApi()->render_context_report_swap(ctx_);
        if (newFrame && firstFramePending_) {
            firstFramePending_ = false;
            noteFirstFrame();
        }
    }

    MpvBridge* bridge_;
    // The native surface the frames go to, in its window container. When the top-level window
    // is made again (as when a web view first joins it), Qt can take the embedded window with
    // the old native window: then a new surface and container are made on next use.
    void makeSurface() {
        delete container_.data();
        surface_ = new GlSurface;
        surface_->setFormat(format_);
        container_ = QWidget::createWindowContainer(surface_, this);
        container_->setAttribute(Qt::WA_TransparentForMouseEvents);
        container_->setGeometry(rect());
        surface_->onExposed = [this] { renderToWindow(); };
    }
    bool ensureSurface() {
        if (!surface_ || !container_) {
            makeSurface();
            container_->show();
        }
        return surface_ != nullptr;
    }

    QSurfaceFormat format_;
    QPointer<GlSurface> surface_;  // owned by the container
    QPointer<QWidget> container_;
    QOpenGLContext context_;
    QOffscreenSurface offscreen_;
    mpv_render_context* ctx_ = nullptr;
    UpdateGate gate_;
    bool blank_ = false; // cleared: black until mpv has a new frame
    bool firstFramePending_ = false;
};

// Software video on a platform with real windows: frames go straight from mpv into the
// backing store of a window of the view's own, at the shown size, and only that window is
// flushed. Painted through the widgets instead, every frame would repaint the top-level window,
// and once a web view has been in it that means compositing the whole window through OpenGL
// (four times the processor time of the plain case).
class SwSurface : public VideoSurface {
public:
    SwSurface() : VideoSurface(QSurface::RasterSurface) {}
    QBackingStore store{this};
};

class SwWindowView : public VideoBackend {
public:
    bool ready() const override { return ctx_ != nullptr; }
    void clearFrame() override {
        blank_ = true;
        hasFrame_ = false;
        paintBlank();
    }
    void resumeFrames() override {
        blank_ = false;
        firstFramePending_ = true;
    }

    SwWindowView(MpvBridge* bridge, QWidget* parent) : VideoBackend(parent) {
        makeSurface();
        ctx_ = softwareRenderContextFor(bridge, this);
    }
    ~SwWindowView() override { freeRenderContext(ctx_); }
    template <typename View>
    friend mpv_render_context* softwareRenderContextFor(MpvBridge* bridge, View* view);

protected:
    void resizeEvent(QResizeEvent*) override {
        if (ensureSurface())
            container_->setGeometry(rect());
    }

private:
    // The backing store's image at the window's size in device pixels, or null when it is not
    // one mpv can write into (then frames go through frame_ and a painter).
    QImage* storeImage(const QSize& size) {
        QBackingStore& store = surface_->store;
        if (store.size() != size)
            store.resize(size);
        store.beginPaint(QRect(QPoint(), size));
        QPaintDevice* dev = store.paintDevice();
        if (dev && dev->devType() == QInternal::Image) {
            auto* image = static_cast<QImage*>(dev);
            if (image->format() == QImage::Format_RGB32 && !image->isNull())
                return image;
        }
        return nullptr;
    }

    void renderFrame() {
        gate_.done();
        if (!ctx_ || !(mpvApi()->render_context_update(ctx_) & MPV_RENDER_UPDATE_FRAME))
            return;
        const bool show = !blank_ && isVisible() && ensureSurface() && surface_->isExposed() &&
                          width() > 0 && height() > 0;
        if (!show) {
            render(skipTarget_, true); // taken, so that playback keeps its pace
            return;
        }
        const QSize size = surface_->size();
        QImage* image = storeImage(size);
        if (image) {
            render(*image, false);
        } else {
            if (frame_.size() != size)
                frame_ = QImage(size, QImage::Format_RGB32);
            render(frame_, false);
            QPainter p(surface_->store.paintDevice());
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, frame_);
        }
        surface_->store.endPaint();
        surface_->store.flush(QRect(QPoint(), size));
        hasFrame_ = true;
        if (firstFramePending_) {
            firstFramePending_ = false;
            noteFirstFrame();
        }
    }

    void render(QImage& target, bool skip) {
        int sz[2] = {target.width(), target.height()};
        size_t stride = size_t(target.bytesPerLine());
        int skipFlag = skip ? 1 : 0;
        int block = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, sz},
                                     {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, target.bits()},
                                     {MPV_RENDER_PARAM_SKIP_RENDERING, &skipFlag},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpvApi()->render_context_render(ctx_, params);
    }

    void paintBlank() {
        if (!ensureSurface() || !surface_->isExposed())
            return;
        const QSize size = surface_->size();
        if (surface_->store.size() != size)
            surface_->store.resize(size);
        surface_->store.beginPaint(QRect(QPoint(), size));
        QPainter(surface_->store.paintDevice()).fillRect(QRect(QPoint(), size), Qt::black);
        surface_->store.endPaint();
        surface_->store.flush(QRect(QPoint(), size));
    }

    // An expose shows the last frame again (the backing store keeps it), or black.
    void onExposed() {
        if (blank_ || !hasFrame_ || surface_->store.size() != surface_->size()) {
            hasFrame_ = false;
            paintBlank();
            return;
        }
        surface_->store.flush(QRect(QPoint(), surface_->size()));
    }

    // As with the OpenGL view, a top-level window made again can take the embedded window
    // with it: a new surface and container are made on next use.
    void makeSurface() {
        delete container_.data();
        surface_ = new SwSurface;
        container_ = QWidget::createWindowContainer(surface_, this);
        container_->setAttribute(Qt::WA_TransparentForMouseEvents);
        container_->setGeometry(rect());
        surface_->onExposed = [this] { onExposed(); };
        hasFrame_ = false;
    }
    bool ensureSurface() {
        if (!surface_ || !container_) {
            makeSurface();
            container_->show();
        }
        return surface_ != nullptr;
    }

    QPointer<SwSurface> surface_; // owned by the container
    QPointer<QWidget> container_;
    mpv_render_context* ctx_ = nullptr;
    QImage frame_; // only when the backing store is not an RGB32 image
    QImage skipTarget_{16, 16, QImage::Format_RGB32};
    UpdateGate gate_;
    bool blank_ = false;
    bool hasFrame_ = false; // the backing store holds a frame of the current size
    bool firstFramePending_ = false;
};

// The view the engine holds from start-up: black, and nothing more, until the first file is
// loaded. Only then are mpv, the choice between OpenGL and software (which makes a probe
// context), the GL context and the surfaces made: none of that is start-up work.
class LazyVideoView : public QWidget, public MpvVideoView {
public:
    LazyVideoView(MpvBridge* bridge, QWidget* parent) : QWidget(parent), bridge_(bridge) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    ~LazyVideoView() override {
        delete backend_; // its render context goes before the bridge's mpv
    }

    QWidget* widget() override { return this; }
    bool ensureRenderContext() override {
        if (backend_)
            return backend_->ready();
        if (!bridge_->start())
            return false;
        if (mpvUsesOpenGl())
            backend_ = new GlVideoView(bridge_, this);
        else if (hasRealWindows())
            backend_ = new SwWindowView(bridge_, this);
        else
            backend_ = new SwVideoView(bridge_, this);
        backend_->setAttribute(Qt::WA_TransparentForMouseEvents);
        backend_->setGeometry(rect());
        backend_->show();
        return backend_->ready();
    }
    void clearFrame() override {
        if (backend_)
            backend_->clearFrame();
    }
    void resumeFrames() override {
        if (backend_)
            backend_->resumeFrames();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!backend_)
            QPainter(this).fillRect(rect(), Qt::black);
    }
    void resizeEvent(QResizeEvent*) override {
        if (backend_)
            backend_->setGeometry(rect());
    }

private:
    MpvBridge* bridge_;
    VideoBackend* backend_ = nullptr; // a child; made by ensureRenderContext()
};

} // namespace

MpvVideoView* makeMpvVideoView(MpvBridge* bridge, QWidget* parent) {
    return new LazyVideoView(bridge, parent);
}

#else

namespace {
class BlankView : public QWidget, public MpvVideoView {
public:
    explicit BlankView(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
    }
    QWidget* widget() override { return this; }
    bool ensureRenderContext() override { return false; }
    void clearFrame() override {}
    void resumeFrames() override {}
};
} // namespace

MpvVideoView* makeMpvVideoView(MpvBridge*, QWidget* parent) {
    return new BlankView(parent);
}

#endif

} // namespace quillon::engines
