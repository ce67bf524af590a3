#include "main/browser/text_width.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <vector>

namespace quillon {

namespace {

// Characters whose advance is the same wherever they stand: Latin, Greek, Cyrillic without
// combining marks, general punctuation, kana and CJK ideographs, full- and half-width forms.
bool simpleCharacter(char16_t c) {
    return (c >= 0x20 && c < 0x300) || (c >= 0x370 && c < 0x483) || (c >= 0x2000 && c < 0x2070) ||
           (c >= 0x3000 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4) ||
           (c >= 0xFF00 && c < 0xFFF0);
}

} // namespace

int widestTextWidth(const QFont& font, const QStringList& texts) {
    const QFontMetrics fm(font);
    const QFontMetricsF fmf(font);
    std::vector<float> advance(0x10000, -1.0f);
    struct Estimate {
        float width;
        qsizetype index;
    };
    std::vector<Estimate> estimates;
    estimates.reserve(size_t(texts.size()));
    int widest = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        float sum = 0;
        bool simple = true;
        for (const QChar ch : texts[i]) {
            const char16_t c = ch.unicode();
            if (!simpleCharacter(c)) {
                simple = false;
                break;
            }
            float& a = advance[c];
            if (a < 0)
                a = float(fmf.horizontalAdvance(ch));
            sum += a;
        }
        if (simple)
            estimates.push_back({sum, i});
        else
            widest = std::max(widest, fm.horizontalAdvance(texts[i]));
    }
    const auto byWidth = [](const Estimate& a, const Estimate& b) { return a.width > b.width; };
    const size_t exact = std::min(estimates.size(), size_t(kExactlyMeasuredTexts));
    std::nth_element(estimates.begin(), estimates.begin() + qsizetype(exact), estimates.end(),
                     byWidth);
    for (size_t k = 0; k < exact; ++k)
        widest = std::max(widest, fm.horizontalAdvance(texts[estimates[k].index]));
    return widest;
}

} // namespace quillon
