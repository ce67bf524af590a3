#pragma once
#include <QString>
#include <QtGlobal>

namespace quillon {

// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Values
// beyond the 64-bit range give its largest or smallest value; infinities and NaN give 0.
qint64 roundHalfEven(double value);

// Converts user or file text to a number. The rule everywhere: blanks around the text are
// ignored; the rest must be a decimal number (optional sign, digits, optional "." and
// fraction, optional exponent); anything else, including the empty text, gives 0.
double toNumber(const QString& text);
// toNumber rounded half to even, for integer settings.
qint64 toInteger(const QString& text);

// Shortest decimal form with "." and no trailing zeros: 96, 7.5, 0.1, -3.
QString shortestDecimal(double value);
// "0,0": comma grouping of thousands, at least two digits (5 -> "05", 1234 -> "1,234").
QString groupedNumber(qint64 value);
// Plain comma grouping without the two-digit minimum (5 -> "5", 1234567 -> "1,234,567").
QString thousandsGrouped(qint64 value);
// "0.0": one decimal, rounded half to even at the first decimal.
QString oneDecimal(double value);
// Zero-filled to at least width digits ("000" is width 3): 7 -> "007".
QString zeroPadded(qint64 value, int width);

} // namespace quillon
