#include "main/playback/time_text.h"

#include "common/numbers.h"

#include <cmath>

namespace quillon {
namespace timetext {

QString durationText(double durationSeconds) {
    const qint64 d = static_cast<qint64>(std::floor(durationSeconds));
    // Integer division and remainder truncate toward zero, as the original arithmetic did.
    const qint64 mod = d % 60;
    const qint64 div = d / 60;
    QString seconds = QString::number(mod);
    if (seconds.size() != 2)
        seconds.prepend(u'0');
    if (mod < 0)
        seconds = QStringLiteral("0");
    const QString minutes = div < 0 ? QStringLiteral("0") : QString::number(div);
    return minutes + u':' + seconds;
}

QString titleSuffix(const QString& selectedText, const QString& currentName) {
    return QStringLiteral(" ≫ Quillon - ") + (selectedText.isEmpty() ? currentName : selectedText);
}

QString olderText(double positionSeconds, const QString& durationText, const QString& suffix) {
    const qint64 p = std::max<qint64>(0, roundHalfEven(positionSeconds));
    const qsizetype colon = durationText.indexOf(u':');
    const int width = colon < 0 ? 0 : int(colon);
    return QStringLiteral("≪ ") + zeroPadded(p / 60, width) + u':' + zeroPadded(p % 60, 2) +
           QStringLiteral(" / ") + durationText + suffix;
}

QString newerText(const QString& positionText, const QString& durationText, const QString& suffix) {
    const QString none = QStringLiteral("00:00");
    return QStringLiteral("≪ ") + (positionText.isEmpty() ? none : positionText) +
           QStringLiteral(" / ") + (durationText.isEmpty() ? none : durationText) + suffix;
}

QString flashTitle(int frame, int totalFrames, const QString& name) {
    const QString last = QString::number(totalFrames - 1);
    return QStringLiteral("≪ ") + zeroPadded(frame, int(last.size())) + QStringLiteral(" / ") +
           last + QStringLiteral(" ≫ Quillon - ") + name;
}

QString flashCounter(int frame, int totalFrames) {
    return QString::number(frame) + QStringLiteral(" / ") + QString::number(totalFrames - 1);
}

} // namespace timetext

QString TimeTextCache::text(bool refresh, const Source& s) {
    if (refresh) {
        if (!s.newerEngine)
            duration_ = timetext::durationText(s.olderDuration);
        suffix_ = timetext::titleSuffix(s.selectedText, s.currentName);
    }
    if (s.newerEngine)
        return timetext::newerText(s.newerPositionText, s.newerDurationText, suffix_);
    return timetext::olderText(s.olderPosition, duration_, suffix_);
}

} // namespace quillon
