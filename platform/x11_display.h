#pragma once
#include <QByteArray>

namespace quillon {

// Whether the X server named by display (a DISPLAY value) accepts a connection. True where
// the program is built without Xlib (it cannot tell, and Qt will say).
bool x11ServerAnswers(const QByteArray& display);

} // namespace quillon
