#pragma once
// The widget an mpv instance draws its video into, through mpv's render API: OpenGL into a
// native child window where the platform gives us a GL context, mpv's software renderer
// painted from a QImage otherwise (the offscreen platform has no GL). Frames are rendered even
// while the view is hidden (as "skipped"), because mpv holds playback back until each frame is
// taken.
#include <QWidget>

namespace quillon::engines {

class MpvBridge;

// The view as its engine sees it.
class MpvVideoView {
public:
    virtual ~MpvVideoView() = default;
    virtual QWidget* widget() = 0;
    // Makes sure mpv has a render target before a file is loaded (mpv opens no video output
    // without one): on the first call it starts the bridge's mpv and makes the render context
    // (OpenGL or software). Until then the view is black and has made nothing. False when the
    // view could not get one (no libmpv, no GL context).
    virtual bool ensureRenderContext() = 0;
    // Shows an empty (black) picture, and keeps it so until resumeFrames(): a file that failed
    // to open, or none at all, leaves no frame of the one before on screen (mpv may draw the
    // last frame it holds again after the failure).
    virtual void clearFrame() = 0;
    // The next file has started: its frames are shown again.
    virtual void resumeFrames() = 0;
};

// True when video goes through OpenGL. QUILLON_MPV_RENDER=sw or =gl overrides the detection,
// which otherwise makes a probe context (once, on the first call).
bool mpvUsesOpenGl();

// A new video view for `bridge`, a child widget of `parent`. Delete it before the bridge.
MpvVideoView* makeMpvVideoView(MpvBridge* bridge, QWidget* parent);

} // namespace quillon::engines
