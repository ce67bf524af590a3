#pragma once
#include <QFont>
#include <QStringList>

namespace quillon {

// The width in pixels of the widest text in font, as QFontMetrics::horizontalAdvance
// measures it. Measuring 100 000 file names one by one costs more than listing them, so
// each text is first estimated from cached (fractional) per-character advances, and only the
// texts with the widest estimates are measured exactly, plus every text with characters
// whose width depends on their neighbours (combining marks, complex scripts, surrogate
// pairs). Estimates differ from exact widths only by kerning and ligatures, so among texts
// of nearly equal width the result may fall short of the true widest by that much.
int widestTextWidth(const QFont& font, const QStringList& texts);

// How many of the widest estimates are measured exactly.
inline constexpr int kExactlyMeasuredTexts = 256;
// From this many texts on, a few threads share the estimates.
inline constexpr qsizetype kParallelEstimatesFrom = 8192;

} // namespace quillon
