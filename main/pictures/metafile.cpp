#include "main/pictures/metafile.h"

#include <QFile>

#if defined(QUILLON_HAVE_LIBWMF)
#include <libwmf/api.h>
#include <libwmf/gd.h>
#endif

#include <cstring>

namespace quillon {

namespace {
constexpr qint64 kMaxFileBytes = 64 << 20;
constexpr qint64 kMaxPixels = 40 * 1000 * 1000;
} // namespace

QImage loadWindowsMetafile(const QString& path) {
#if defined(QUILLON_HAVE_LIBWMF)
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes)
        return {};
    QByteArray bytes = f.readAll();
    if (bytes.size() < 18)
        return {};
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_gd_function;
    wmfAPI* api = nullptr;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR |
                                WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return {};
    }
    QImage out;
    wmf_gd_t* device = WMF_GD_GetData(api);
    device->type = wmf_gd_image;
    wmfD_Rect bbox;
    unsigned int w = 0, h = 0;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) ==
        wmf_E_None) {
        if (wmf_scan(api, 0, &bbox) == wmf_E_None &&
            wmf_display_size(api, &w, &h, 96, 96) == wmf_E_None && w > 0 && h > 0 &&
            qint64(w) * qint64(h) <= kMaxPixels) {
            device->bbox = bbox;
            device->width = w;
            device->height = h;
            if (wmf_play(api, 0, &bbox) == wmf_E_None && device->gd_image) {
                const int* px = wmf_gd_image_pixels(device->gd_image);
                if (px) {
                    out = QImage(int(w), int(h), QImage::Format_RGB32);
                    for (unsigned int y = 0; y < h && !out.isNull(); ++y) {
                        auto* row = reinterpret_cast<QRgb*>(out.scanLine(int(y)));
                        for (unsigned int x = 0; x < w; ++x) {
                            // gd's true colour: 7 bits of transparency over 0xRRGGBB.
                            const unsigned v = unsigned(px[size_t(y) * w + x]);
                            const int a = 127 - int((v >> 24) & 0x7F);
                            const auto blend = [a](int c) { return (c * a + 255 * (127 - a)) / 127; };
                            row[x] = qRgb(blend((v >> 16) & 0xFF), blend((v >> 8) & 0xFF),
                                          blend(v & 0xFF));
                        }
                    }
                }
            }
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return out;
#else
    Q_UNUSED(path);
    return {};
#endif
}

} // namespace quillon
