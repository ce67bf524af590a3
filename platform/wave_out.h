#pragma once
#include <memory>

namespace quillon {

// The sound card's output volume, one level for both channels, as 0 … 65535.
class WaveOut {
public:
    virtual ~WaveOut() = default;
    // The left channel's level 0 … 65535, or -1 when there is no output device with a volume.
    virtual int leftLevel() = 0;
    // Sets both channels; false when there is no device or the change was refused.
    virtual bool setLevel(int level) = 0;
};

// The ALSA simple mixer: the first card whose "Master" (else "PCM") element has a playback
// volume, its range mapped to 0 … 65535. Without ALSA or such a card every call reports no
// device.
std::unique_ptr<WaveOut> makeAlsaWaveOut();

} // namespace quillon
