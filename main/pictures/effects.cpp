#include "main/pictures/effects.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillon::effects {

namespace {

// sum / count to the nearest integer, halves to even (sum, count > 0).
inline uint32_t meanHalfEven(uint32_t sum, uint32_t count) {
    const uint32_t q = sum / count;
    const uint32_t r2 = (sum - q * count) * 2;
    if (r2 > count || (r2 == count && (q & 1)))
        return q + 1;
    return q;
}

inline uint8_t* row(QImage& img, int y) { return img.scanLine(y); }

} // namespace

void brightness(QImage& grid, int level) {
    uint8_t lut[256];
    for (int v = 0; v < 256; ++v)
        lut[v] = uint8_t(std::clamp(v + level, 0, 255));
    const int w = grid.width();
    for (int y = 0; y < grid.height(); ++y) {
        uint8_t* p = row(grid, y);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = lut[p[0]];
            p[1] = lut[p[1]];
            p[2] = lut[p[2]];
        }
    }
}

void negative(QImage& grid) {
    const int w = grid.width();
    for (int y = 0; y < grid.height(); ++y) {
        auto* p = reinterpret_cast<uint32_t*>(row(grid, y));
        for (int x = 0; x < w; ++x)
            p[x] ^= 0x00FFFFFFu;
    }
}

void grayscale(QImage& grid) {
    const int w = grid.width();
    for (int y = 0; y < grid.height(); ++y) {
        uint8_t* p = row(grid, y);
        for (int x = 0; x < w; ++x, p += 4) {
            // A third never ends in one half: (s + 1) / 3 is the rounded value.
            const uint8_t g = uint8_t((uint32_t(p[0]) + p[1] + p[2] + 1) / 3);
            p[0] = p[1] = p[2] = g;
        }
    }
}

void blur(QImage& grid) {
    const int w = grid.width(), h = grid.height();
    if (w <= 0 || h <= 0)
        return;
    const QImage src = grid.copy();
    // Column sums of the (up to) three rows around y, per channel.
    std::vector<uint32_t> col(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        const int y0 = std::max(0, y - 1), y1 = std::min(h - 1, y + 1);
        const uint32_t rows = uint32_t(y1 - y0 + 1);
        std::fill(col.begin(), col.end(), 0u);
        for (int yy = y0; yy <= y1; ++yy) {
            const uint8_t* s = src.constScanLine(yy);
            uint32_t* c = col.data();
            for (int x = 0; x < w; ++x, s += 4, c += 3) {
                c[0] += s[0];
                c[1] += s[1];
                c[2] += s[2];
            }
        }
        uint8_t* out = row(grid, y);
        const auto edge = [&](int x) {
            const int x0 = std::max(0, x - 1), x1 = std::min(w - 1, x + 1);
            const uint32_t count = rows * uint32_t(x1 - x0 + 1);
            for (int ch = 0; ch < 3; ++ch) {
                uint32_t s = 0;
                for (int xx = x0; xx <= x1; ++xx)
                    s += col[size_t(xx) * 3 + size_t(ch)];
                out[x * 4 + ch] = uint8_t(meanHalfEven(s, count));
            }
        };
        edge(0);
        if (w > 1)
            edge(w - 1);
        if (rows == 3) {
            // Nine cells: a ninth never ends in one half, so (s + 4) / 9 is the rounded mean.
            const uint32_t* c = col.data();
            for (int x = 1; x < w - 1; ++x) {
                const size_t i = size_t(x) * 3;
                out[x * 4 + 0] = uint8_t((c[i - 3] + c[i] + c[i + 3] + 4) / 9);
                out[x * 4 + 1] = uint8_t((c[i - 2] + c[i + 1] + c[i + 4] + 4) / 9);
                out[x * 4 + 2] = uint8_t((c[i - 1] + c[i + 2] + c[i + 5] + 4) / 9);
            }
        } else {
            for (int x = 1; x < w - 1; ++x)
                edge(x);
        }
    }
}

void mosaic(QImage& grid, int n) {
    const int w = grid.width(), h = grid.height();
    if (n <= 0 || w <= 0 || h <= 0)
        return;
    const int blocksX = int((int64_t(w) + n - 1) / n);
    std::vector<uint64_t> sums(size_t(blocksX) * 3);
    for (int by = 0; by < h; by += n) {
        const int bh = std::min(n, h - by);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = by; y < by + bh; ++y) {
            const uint8_t* p = grid.constScanLine(y);
            for (int x = 0; x < w; ++x, p += 4) {
                uint64_t* s = &sums[size_t(x / n) * 3];
                s[0] += p[0];
                s[1] += p[1];
                s[2] += p[2];
            }
        }
        std::vector<uint8_t> means(size_t(blocksX) * 3);
        for (int b = 0; b < blocksX; ++b) {
            const uint64_t cells = uint64_t(std::min(n, w - b * n)) * uint64_t(bh);
            for (int ch = 0; ch < 3; ++ch) {
                const uint64_t s = sums[size_t(b) * 3 + size_t(ch)];
                uint64_t q = s / cells;
                const uint64_t r2 = (s - q * cells) * 2;
                if (r2 > cells || (r2 == cells && (q & 1)))
                    ++q;
                means[size_t(b) * 3 + size_t(ch)] = uint8_t(q);
            }
        }
        for (int y = by; y < by + bh; ++y) {
            uint8_t* p = row(grid, y);
            for (int x = 0; x < w; ++x, p += 4) {
                const uint8_t* m = &means[size_t(x / n) * 3];
                p[0] = m[0];
                p[1] = m[1];
                p[2] = m[2];
            }
        }
    }
}

void emboss(QImage& grid) {
    const int w = grid.width(), h = grid.height();
    if (w <= 0 || h <= 0)
        return;
    std::vector<uint8_t> grey(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = grid.constScanLine(y);
        uint8_t* g = &grey[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x, p += 4)
            g[x] = uint8_t((uint32_t(p[0]) + p[1] + p[2] + 1) / 3);
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* g = &grey[size_t(y) * size_t(w)];
        const uint8_t* up = y > 0 ? g - w : nullptr;
        auto* out = reinterpret_cast<uint32_t*>(row(grid, y));
        for (int x = 0; x < w; ++x) {
            const int c = g[x];
            int e = 128;
            if (x > 0)
                e += g[x - 1] - c;
            if (up) {
                e += up[x] - c;
                if (x > 0)
                    e += up[x - 1] - c;
            }
            const uint32_t v = uint32_t(std::clamp(e, 0, 255));
            out[x] = (out[x] & 0xFF000000u) | (v << 16) | (v << 8) | v;
        }
    }
}

void apply(QImage& grid, Kind kind, int parameter) {
    switch (kind) {
    case Kind::Brightness: brightness(grid, parameter); break;
    case Kind::Blur: blur(grid); break;
    case Kind::Mosaic: mosaic(grid, parameter); break;
    case Kind::Grayscale: grayscale(grid); break;
    case Kind::Negative: negative(grid); break;
    case Kind::Emboss: emboss(grid); break;
    }
}

bool kindFromName(const QString& name, Kind* kind) {
    static const struct {
        const char* name;
        Kind kind;
    } table[] = {{"brightness", Kind::Brightness}, {"blur", Kind::Blur},
                 {"mosaic", Kind::Mosaic},         {"grayscale", Kind::Grayscale},
                 {"negative", Kind::Negative},     {"emboss", Kind::Emboss}};
    for (const auto& t : table)
        if (name == QLatin1String(t.name)) {
            *kind = t.kind;
            return true;
        }
    return false;
}

} // namespace quillon::effects
