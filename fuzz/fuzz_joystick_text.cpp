// The joystick text over any table and any poll: the input fills the rows (connected, axis
// thresholds, button count) and the readings of the five pads.
#include "fuzz/fuzz_support.h"
#include "main/playback/key_config_joystick.h"

#include <cstring>

using namespace quillon;

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    template <typename T> T next() {
        T v{};
        const size_t n = std::min(sizeof(T), size - at);
        std::memcpy(&v, data + at, n);
        at += n;
        return v;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    JoystickRows rows{};
    JoystickInputs inputs{};
    for (int i = 0; i < Joystick::kMaxDevices; ++i) {
        rows[i].connected = in.next<uint8_t>() & 1;
        rows[i].xLow = in.next<int32_t>();
        rows[i].xHigh = in.next<int32_t>();
        rows[i].yLow = in.next<int32_t>();
        rows[i].yHigh = in.next<int32_t>();
        rows[i].buttons = in.next<int32_t>();
        inputs[i].horizontal = in.next<int32_t>();
        inputs[i].vertical = in.next<int32_t>();
        inputs[i].buttons = in.next<uint32_t>();
    }
    const QString t = joystickText(rows, inputs);
    QUILLON_FUZZ_CHECK(!t.isEmpty());
    QUILLON_FUZZ_CHECK(t == kNoJoystickInput || t.startsWith(QStringLiteral("パッド")));
    return 0;
}
