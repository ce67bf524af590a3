#include "main/playback/volume.h"

#include "platform/wave_out.h"

#include <algorithm>

namespace quillon {

int volumeLevel(WaveOut& out) {
    const int l = out.leftLevel();
    return l < 0 ? 0 : std::clamp(l, 0, 65535);
}

int volumeStep(WaveOut& out, int direction) {
    const int l = out.leftLevel();
    if (l < 0)
        return 0;
    const int next = std::clamp(l + direction * kVolumeStep, 0, 65535);
    return out.setLevel(next) ? next : l;
}

} // namespace quillon
