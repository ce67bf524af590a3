#pragma once
#include "common/textfile.h"

#include <QString>
#include <QStringList>

namespace quillon {

// The settings file as start-up sees it: its first 256 lines, in file order. Start-up reads
// Start, CONTROL, JOYSTICK, FILELOG and DIRLOG through these lookups only; they are
// case-sensitive and look at the first matching section alone.
class SettingsLineTable {
public:
    static constexpr int kMaxLines = 256;

    SettingsLineTable() = default;
    explicit SettingsLineTable(QStringList lines);

    // Creates the file empty when it is missing (unless createMissing is false, for readers
    // that only look), then reads its first 256 lines. status (when given) tells why a file
    // that is there could not be read: it is then taken as empty and left as it is.
    static SettingsLineTable load(const QString& path, bool createMissing = true,
                                  textfile::ReadStatus* status = nullptr);

    const QStringList& lines() const { return lines_; }

    // The text after "K=" on the first line of section S that starts with it; empty when the
    // section or the key is not there.
    QString readFromSection(const QString& section, const QString& key) const;
    // Section CONTROL, the default when the result is empty.
    QString readOption(const QString& key, const QString& fallback) const;
    // Section JOYSTICK, the default when the result is empty.
    QString readAssignment(const QString& key, const QString& fallback) const;

private:
    QStringList lines_;
};

} // namespace quillon

namespace quillon {

// How the settings dialog corrects a number field on every change: empty text (and text that
// is not a number) becomes emptyValue; above max becomes maxValue; below min (or at min, when
// minInclusive) becomes minValue. A rule without limits only fills in the empty text.
struct FieldRule {
    double emptyValue = 0;
    bool hasMax = false;
    double max = 0;
    double maxValue = 0;
    bool hasMin = false;
    double min = 0;
    double minValue = 0;
    bool minInclusive = false;
    bool active = false; // false: the field takes any text
};

// The corrected text of a field, or the text itself when the rule leaves it.
QString applyFieldRule(const FieldRule& rule, const QString& text);

// The values a numeric setting may hold, applied wherever a value enters or leaves the
// running settings: when the file is read, when the dialog takes a value over and when the
// exit writes it. A value below min becomes below, one above max becomes above; where these
// are one value inside the range, that is the meaning the program gives every unknown value
// (an unknown priority is normal). A value with a meaning of its own outside the range is
// kept as it is (keeps). An inactive range leaves every value of the type.
struct ValueRange {
    double min = 0;
    double max = 0;
    double below = 0;
    double above = 0;
    bool hasMax = true;
    bool hasKeep = false;
    double keeps = 0;
    bool active = false;

    double apply(double v) const {
        if (!active || (hasKeep && v == keeps))
            return v;
        if (v < min)
            return below;
        if (hasMax && v > max)
            return above;
        return v;
    }
};

// min to max, a value below becoming below and one above becoming above.
constexpr ValueRange within(double min, double max, double below, double above) {
    return ValueRange{min, max, below, above, true, false, 0, true};
}
// min to max, a value outside becoming the nearer end.
constexpr ValueRange clamped(double min, double max) {
    return ValueRange{min, max, min, max, true, false, 0, true};
}
// min to max, a value outside becoming other.
constexpr ValueRange orElse(double min, double max, double other) {
    return ValueRange{min, max, other, other, true, false, 0, true};
}
// Not below min (which a lower value becomes), no upper limit.
constexpr ValueRange atLeast(double min) {
    return ValueRange{min, 0, min, 0, false, false, 0, true};
}
// 0 or 1; anything else counts as 0, as a box is ticked only for 1.
constexpr ValueRange kSwitch = orElse(0, 1, 0);
// 0, 1 or 2 (the greyed box, which the dialog leaves as it is); anything else counts as 0.
constexpr ValueRange kGreyableSwitch = orElse(0, 2, 0);

// A number field's rule made from its value's range: empty text becomes empty, a value
// below the range becomes range.below, one above it range.above.
constexpr FieldRule fieldRule(double empty, const ValueRange& r) {
    return FieldRule{empty, r.hasMax, r.max, r.above, true, r.min, r.below, false, true};
}

// The kinds of dialog controls a setting is shown in.
enum class DialogControl {
    None,       // not on the dialog
    Check,      // a box ticked for 1; 1 when ticked, else 0
    Text,       // a text field (numbers in decimal)
    Slider,     // a slider or scroll bar holding the value
    Combo,      // a list whose index is the value
    TimePair,   // two fields: whole minutes, and the seconds left (may carry a fraction)
    Options,    // a group of option buttons (the dialog knows their values)
    Colour,     // a colour bar; a stored value below 15 shows as 255
    Assignment, // a key capture field
};

// Where the settings dialog shows a setting: its page (1 to 10), its control kind, the
// control's name (control2: the seconds field of a time pair) and the rules of the fields.
struct DialogBinding {
    int page = 0;
    DialogControl kind = DialogControl::None;
    const char* control = nullptr;
    const char* control2 = nullptr;
    FieldRule rule{};
    FieldRule rule2{};
};

} // namespace quillon
