#include "main/browser/text_width.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <thread>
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
    // Printable ASCII is known before the estimates start, so that long lists of such names
    // can be estimated by a few threads that only read the table.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        advance[c] = float(fmf.horizontalAdvance(QChar(c)));

    // Per text: its estimate, or kComplex (measured exactly), or kLater (a character not in
    // the table yet: estimated afterwards on this thread, filling the table).
    constexpr float kComplex = -1.0f, kLater = -2.0f;
    const qsizetype n = texts.size();
    std::vector<float> estimate(size_t(n), kLater);
    const QString* text = texts.constData();
    const auto estimateShare = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            float sum = 0;
            float result = 0;
            for (const QChar ch : text[i]) {
                const char16_t c = ch.unicode();
                if (!simpleCharacter(c)) {
                    result = kComplex;
                    break;
                }
                const float a = advance[c];
                if (a < 0) {
                    result = kLater;
                    break;
                }
                sum += a;
            }
            estimate[size_t(i)] = result < 0 ? result : sum;
        }
    };
    const qsizetype shares =
        n < kParallelEstimatesFrom ? 1
                                   : std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> workers;
    for (qsizetype s = 1; s < shares; ++s)
        workers.emplace_back(estimateShare, n * s / shares, n * (s + 1) / shares);
    estimateShare(0, n / shares);
    for (std::thread& w : workers)
        w.join();

    struct Estimate {
        float width;
        qsizetype index;
    };
    std::vector<Estimate> estimates;
    estimates.reserve(size_t(n));
    int widest = 0;
    for (qsizetype i = 0; i < n; ++i) {
        float e = estimate[size_t(i)];
        if (e == kLater) {
            float sum = 0;
            e = 0;
            for (const QChar ch : text[i]) {
                const char16_t c = ch.unicode();
                if (!simpleCharacter(c)) {
                    e = kComplex;
                    break;
                }
                float& a = advance[c];
                if (a < 0)
                    a = float(fmf.horizontalAdvance(ch));
                sum += a;
            }
            if (e != kComplex)
                e = sum;
        }
        if (e == kComplex)
            widest = std::max(widest, fm.horizontalAdvance(text[i]));
        else
            estimates.push_back({e, i});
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
