#pragma once

namespace quillon {

// The press and repeat counters of a held seek key. The input tick calls press() on every
// tick the key is held and reset() on the first tick without input.
class HoldCounter {
public:
    // How far this tick moves, in units of the step: 1 on the first tick, 0 on ticks 2 to 10,
    // then 2 on every sixth tick (16, 22, 28, ...), 0 on the others.
    int press();
    void reset() {
        press_ = 0;
        repeat_ = 0;
    }
    int pressCount() const { return press_; }
    int repeatCount() const { return repeat_; }

private:
    int press_ = 0;
    int repeat_ = 0;
};

// A seek bar's value under a click at x pixels: x ÷ (width ÷ maximum), rounded down, kept on
// the bar.
int seekBarValueAt(int x, int widthPixels, int maximum);

// The media seek bar's maximum for a ".gif" item: tenths of a second, rounded down.
int mediaSeekBarMaximum(double durationSeconds);

// The Flash seek bar's maximum: total frames − 5 for movies longer than 5 frames, else 1.
int flashSeekBarMaximum(int totalFrames);

} // namespace quillon
