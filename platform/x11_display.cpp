#include "platform/x11_display.h"

#ifdef QUILLON_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace quillon {

bool x11ServerAnswers(const QByteArray& display) {
#ifdef QUILLON_HAVE_X11
    Display* d = XOpenDisplay(display.constData());
    if (!d)
        return false;
    XCloseDisplay(d);
    return true;
#else
    return !display.isEmpty();
#endif
}

} // namespace quillon
