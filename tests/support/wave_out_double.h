#pragma once
#include "platform/wave_out.h"

namespace quillon::test {

// A sound card that remembers its level; level -1 means no device.
class FakeWaveOut : public WaveOut {
public:
    int level = 32768;
    int sets = 0;
    int leftLevel() override { return level; }
    bool setLevel(int l) override {
        if (level < 0)
            return false;
        level = l;
        ++sets;
        return true;
    }
};

} // namespace quillon::test
