#pragma once
#include <QList>

namespace quillon {

// One display mode as the mode menu lists it.
struct DisplayMode {
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    bool operator==(const DisplayMode&) const = default;
};

// The display's modes and the switch between them. Results of test() and change() follow the
// classic display-change codes: 0 done, 1 the change needs a restart, negative for a mode
// that is refused or a change that failed. Window thread only.
class DisplayModes {
public:
    virtual ~DisplayModes() = default;
    // Every mode of the current display in the driver's order; modes that differ only in
    // refresh rate appear once per rate. Empty when there is no display to ask.
    virtual QList<DisplayMode> enumerate() = 0;
    // Bits per pixel of the desktop (0 when unknown).
    virtual int desktopBitsPerPixel() = 0;
    // Whether the mode could be set, without setting it.
    virtual int test(const DisplayMode& mode) = 0;
    // Sets the mode and keeps it.
    virtual int change(const DisplayMode& mode) = 0;
};

} // namespace quillon
