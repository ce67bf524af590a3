#pragma once
#include "platform/display_modes.h"

namespace quillon {

// The display modes of the X server's primary output (else its first connected output),
// over XRandR, on a connection of its own to $DISPLAY. Bits per pixel are 32 for a depth-24
// root window, else the depth; a mode "can be set" when the output has a mode of that size
// and the bits per pixel are the desktop's (XRandR cannot change the depth). Without X11
// (Wayland, no DISPLAY, built without libxrandr) no modes are listed and every change fails.
class XrandrDisplayModes : public DisplayModes {
public:
    XrandrDisplayModes();
    ~XrandrDisplayModes() override;
    XrandrDisplayModes(const XrandrDisplayModes&) = delete;
    XrandrDisplayModes& operator=(const XrandrDisplayModes&) = delete;

    QList<DisplayMode> enumerate() override;
    int desktopBitsPerPixel() override;
    int test(const DisplayMode& mode) override;
    int change(const DisplayMode& mode) override;

private:
    void* display_ = nullptr; // Display*, opened on first use
    bool opened_ = false;
    void* open();
};

} // namespace quillon
