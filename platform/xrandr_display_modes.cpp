#include "platform/xrandr_display_modes.h"

#include <QGuiApplication>

#ifdef QUILLON_HAVE_XRANDR
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#endif

namespace quillon {

namespace {
constexpr int kRefused = -2; // the mode cannot be set
constexpr int kFailed = -1;  // the change went wrong
} // namespace

#ifdef QUILLON_HAVE_XRANDR

namespace {

// The output the modes are listed for, with the server's resources; freed by its owner.
struct Output {
    XRRScreenResources* resources = nullptr;
    XRROutputInfo* info = nullptr;
    RROutput id = 0;
    ~Output() {
        if (info)
            XRRFreeOutputInfo(info);
        if (resources)
            XRRFreeScreenResources(resources);
    }
};

bool findOutput(Display* d, Output& out) {
    const Window root = DefaultRootWindow(d);
    out.resources = XRRGetScreenResourcesCurrent(d, root);
    if (!out.resources)
        return false;
    const RROutput primary = XRRGetOutputPrimary(d, root);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < out.resources->noutput; ++i) {
            const RROutput id = out.resources->outputs[i];
            if (pass == 0 && id != primary)
                continue;
            XRROutputInfo* info = XRRGetOutputInfo(d, out.resources, id);
            if (info && info->connection == RR_Connected && info->nmode > 0) {
                out.info = info;
                out.id = id;
                return true;
            }
            if (info)
                XRRFreeOutputInfo(info);
        }
    }
    return false;
}

const XRRModeInfo* modeInfo(const XRRScreenResources* r, RRMode id) {
    for (int i = 0; i < r->nmode; ++i)
        if (r->modes[i].id == id)
            return &r->modes[i];
    return nullptr;
}

} // namespace

XrandrDisplayModes::XrandrDisplayModes() = default;

XrandrDisplayModes::~XrandrDisplayModes() {
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

void* XrandrDisplayModes::open() {
    if (opened_)
        return display_;
    opened_ = true;
    // Only an X11 session has these modes; under Wayland XWayland's modes are not the
    // compositor's and cannot be changed through it.
    if (QGuiApplication::platformName() != QLatin1String("xcb") &&
        !qEnvironmentVariableIsSet("QUILLON_XRANDR_ANY_PLATFORM"))
        return nullptr;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return nullptr;
    int event = 0, error = 0;
    if (!XRRQueryExtension(d, &event, &error)) {
        XCloseDisplay(d);
        return nullptr;
    }
    display_ = d;
    return display_;
}

int XrandrDisplayModes::desktopBitsPerPixel() {
    auto* d = static_cast<Display*>(open());
    if (!d)
        return 0;
    const int depth = DefaultDepth(d, DefaultScreen(d));
    return depth == 24 ? 32 : depth;
}

QList<DisplayMode> XrandrDisplayModes::enumerate() {
    QList<DisplayMode> modes;
    auto* d = static_cast<Display*>(open());
    if (!d)
        return modes;
    Output out;
    if (!findOutput(d, out))
        return modes;
    const int bpp = desktopBitsPerPixel();
    for (int i = 0; i < out.info->nmode; ++i)
        if (const XRRModeInfo* m = modeInfo(out.resources, out.info->modes[i]))
            modes.push_back({bpp, int(m->width), int(m->height)});
    return modes;
}

int XrandrDisplayModes::test(const DisplayMode& mode) {
    if (mode.bitsPerPixel != desktopBitsPerPixel())
        return kRefused;
    for (const DisplayMode& m : enumerate())
        if (m.width == mode.width && m.height == mode.height)
            return 0;
    return kRefused;
}

int XrandrDisplayModes::change(const DisplayMode& mode) {
    auto* d = static_cast<Display*>(open());
    if (!d || mode.bitsPerPixel != desktopBitsPerPixel())
        return kRefused;
    Output out;
    if (!findOutput(d, out) || !out.info->crtc)
        return kFailed;
    // The output's modes come in its preferred order, so the first of the size is the one
    // with the best refresh rate.
    RRMode chosen = 0;
    for (int i = 0; i < out.info->nmode && !chosen; ++i) {
        const XRRModeInfo* m = modeInfo(out.resources, out.info->modes[i]);
        if (m && int(m->width) == mode.width && int(m->height) == mode.height)
            chosen = m->id;
    }
    if (!chosen)
        return kRefused;
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(d, out.resources, out.info->crtc);
    if (!crtc)
        return kFailed;
    const Window root = DefaultRootWindow(d);
    const int screen = DefaultScreen(d);
    // The screen must hold the new mode before the CRTC shows it, and shrinks after.
    const int needW = crtc->x + mode.width;
    const int needH = crtc->y + mode.height;
    const int curW = DisplayWidth(d, screen);
    const int curH = DisplayHeight(d, screen);
    const auto mm = [](int px, int curPx, int curMm) {
        return curPx > 0 ? int(qint64(px) * curMm / curPx) : px / 4;
    };
    const int mmW = DisplayWidthMM(d, screen);
    const int mmH = DisplayHeightMM(d, screen);
    XGrabServer(d);
    if (needW > curW || needH > curH)
        XRRSetScreenSize(d, root, qMax(needW, curW), qMax(needH, curH),
                         mm(qMax(needW, curW), curW, mmW), mm(qMax(needH, curH), curH, mmH));
    const Status s =
        XRRSetCrtcConfig(d, out.resources, out.info->crtc, CurrentTime, crtc->x, crtc->y, chosen,
                         crtc->rotation, crtc->outputs, crtc->noutput);
    // With one output the screen takes the mode's size; with more it keeps its size.
    if (s == RRSetConfigSuccess && out.resources->ncrtc == 1 && (needW != curW || needH != curH))
        XRRSetScreenSize(d, root, needW, needH, mm(needW, curW, mmW), mm(needH, curH, mmH));
    XUngrabServer(d);
    XSync(d, False);
    XRRFreeCrtcInfo(crtc);
    return s == RRSetConfigSuccess ? 0 : kFailed;
}

#else

XrandrDisplayModes::XrandrDisplayModes() = default;
XrandrDisplayModes::~XrandrDisplayModes() = default;
void* XrandrDisplayModes::open() {
    return nullptr;
}
int XrandrDisplayModes::desktopBitsPerPixel() {
    return 0;
}
QList<DisplayMode> XrandrDisplayModes::enumerate() {
    return {};
}
int XrandrDisplayModes::test(const DisplayMode&) {
    return kRefused;
}
int XrandrDisplayModes::change(const DisplayMode&) {
    return kRefused;
}

#endif

} // namespace quillon
