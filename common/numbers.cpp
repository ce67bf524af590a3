#include "common/numbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace quillon {

qint64 roundHalfEven(double value) {
    if (!std::isfinite(value))
        return 0;
    double r;
    const double floorV = std::floor(value);
    const double diff = value - floorV;
    if (diff == 0.5)
        r = std::fmod(floorV, 2.0) == 0.0 ? floorV : floorV + 1.0;
    else if (diff < 0.5)
        r = floorV;
    else
        r = floorV + 1.0;
    // Numbers beyond the 64-bit range (a setting of "1e30") stop at its ends: converting them
    // as they are is undefined.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (r >= kTwo63)
        return std::numeric_limits<qint64>::max();
    if (r < -kTwo63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}

double toNumber(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return 0.0;
    bool ok = false;
    double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

qint64 toInteger(const QString& text) {
    return roundHalfEven(toNumber(text));
}

QString shortestDecimal(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0.0)
        return QStringLiteral("0"); // also folds -0
    // Shortest text that reads back as the same double, never in exponent form.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString thousandsGrouped(qint64 value) {
    const bool negative = value < 0;
    // The magnitude as unsigned: the smallest 64-bit number has no positive counterpart.
    QString digits = QString::number(negative ? 0 - quint64(value) : quint64(value));
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return negative ? u'-' + out : out;
}

QString groupedNumber(qint64 value) {
    if (value > -10 && value < 10) {
        QString s = zeroPadded(value < 0 ? -value : value, 2);
        return value < 0 ? u'-' + s : s;
    }
    return thousandsGrouped(value);
}

QString oneDecimal(double value) {
    const double scaled = static_cast<double>(roundHalfEven(value * 10.0));
    return QString::number(scaled / 10.0, 'f', 1);
}

QString zeroPadded(qint64 value, int width) {
    if (value < 0)
        return u'-' + QString::number(0 - quint64(value)).rightJustified(width - 1, u'0');
    return QString::number(value).rightJustified(width, u'0');
}

} // namespace quillon
