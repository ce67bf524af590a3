#pragma once
#include <QString>

namespace quillon {

// The time text shown in the window title while the controls are hidden and on the
// full-screen status display: "≪ position / duration ≫ Quillon - name".
namespace timetext {

// "minutes:seconds" of a duration: whole seconds rounded down, seconds two digits, either part
// "0" when negative.
QString durationText(double durationSeconds);

// " ≫ Quillon - " + the selected play-list text, or the current file name when nothing is
// selected.
QString titleSuffix(const QString& selectedText, const QString& currentName);

// Older engine: the position rounded to whole seconds, its minutes zero-filled to as many
// digits as the duration text's minutes have.
QString olderText(double positionSeconds, const QString& durationText, const QString& suffix);

// Newer engine: the engine's own position and duration texts, "00:00" when one is empty.
QString newerText(const QString& positionText, const QString& durationText, const QString& suffix);

// Flash title with the controls hidden: "≪ " + frame (zero-filled to the digits of
// totalFrames − 1) + " / " + (totalFrames − 1) + " ≫ Quillon - " + name.
QString flashTitle(int frame, int totalFrames, const QString& name);
// The frame counter: frame + " / " + (totalFrames − 1).
QString flashCounter(int frame, int totalFrames);

} // namespace timetext

// The duration text and the suffix are rebuilt only by a refreshing call; the other calls
// reuse what the last refreshing call made (both empty before the first one).
class TimeTextCache {
public:
    struct Source {
        bool newerEngine = false;
        double olderPosition = 0;
        double olderDuration = 0;
        QString newerPositionText;
        QString newerDurationText;
        QString selectedText;
        QString currentName;
    };
    QString text(bool refresh, const Source& source);
    const QString& durationText() const { return duration_; }
    const QString& suffix() const { return suffix_; }

private:
    QString duration_;
    QString suffix_;
};

} // namespace quillon
