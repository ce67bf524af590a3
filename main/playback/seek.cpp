#include "main/playback/seek.h"

#include <algorithm>
#include <cmath>

namespace quillon {

int HoldCounter::press() {
    ++press_;
    if (press_ == 1) {
        repeat_ = 0;
        return 1;
    }
    if (press_ <= 10)
        return 0;
    ++repeat_;
    if (repeat_ > 5) {
        repeat_ = 0;
        return 2;
    }
    return 0;
}

int seekBarValueAt(int x, int widthPixels, int maximum) {
    if (widthPixels <= 0 || maximum <= 0)
        return 0;
    const double perStep = double(widthPixels) / double(maximum);
    const int value = static_cast<int>(std::floor(double(x) / perStep));
    return std::clamp(value, 0, maximum);
}

int mediaSeekBarMaximum(double durationSeconds) {
    const double tenths = std::floor(durationSeconds * 10.0);
    if (!(tenths > 0))
        return 0;
    return tenths > 2147483647.0 ? 2147483647 : static_cast<int>(tenths);
}

int flashSeekBarMaximum(int totalFrames) {
    return totalFrames > 5 ? totalFrames - 5 : 1;
}

} // namespace quillon
