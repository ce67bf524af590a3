#pragma once
#include <QString>

namespace quillon {

class WaveOut;

// The output volume as the player shows and steps it: 0 … 65535, no device reads 0.
int volumeLevel(WaveOut& out);
// One step up (+1) or down (-1): 1310 per step, clamped to 0 … 65535, both channels set.
// Returns the new level (the old one when there is no device).
int volumeStep(WaveOut& out, int direction);
inline constexpr int kVolumeStep = 1310;

} // namespace quillon
