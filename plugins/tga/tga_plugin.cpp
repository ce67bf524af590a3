// TGA pictures through our own decoder; the one plug-in with a preview and settings.
#include "plugins/tga/tga_decoder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

const char* const kPluginInfo[] = {"00IN", "Quillon TGA plug-in", "*.tga", "Truevision TGA",
                                   "*.vda;*.icb;*.vst", "Truevision TGA", nullptr};

QString settingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/Quillon/iftga.ini");
}

// Transparent pixels are laid on white unless the settings say black.
uint32_t pictureBackground() {
    if (!QCoreApplication::instance())
        return 0xFFFFFF;
    QSettings s(settingsPath(), QSettings::IniFormat);
    return s.value(QStringLiteral("background")).toString() == QLatin1String("black") ? 0x000000
                                                                                      : 0xFFFFFF;
}

int probePicture(const std::vector<uint8_t>& data, int* width, int* height, int* depth) {
    tga::Header h;
    if (int r = tga::readHeader(data, &h); r != SPI_SUCCESS)
        return r;
    *width = h.width;
    *height = h.height;
    *depth = h.bits == 15 ? 16 : h.bits;
    return SPI_SUCCESS;
}

int decodePicture(const std::vector<uint8_t>& data, spi::Rgba* out) {
    return tga::decode(data, out);
}

constexpr int kPreviewSide = 128;

} // namespace

#include "plugins/common/spi_entry.h"

// A preview at most 128 pixels on its longer side.
SPI_EXPORT int GetPreview(const char* buf, int32_t len, unsigned int flag, void** pHBInfo,
                          void** pHBm, SpiProgressCallback, int32_t) {
    if (pHBInfo)
        *pHBInfo = nullptr;
    if (pHBm)
        *pHBm = nullptr;
    try {
        std::vector<uint8_t> data;
        if (int r = spi::readInput(buf, len, flag, &data); r != SPI_SUCCESS)
            return r;
        spi::Rgba picture;
        if (int r = tga::decode(data, &picture); r != SPI_SUCCESS)
            return r;
        const int longer = std::max(picture.width, picture.height);
        const int shrink = (longer + kPreviewSide - 1) / kPreviewSide;
        return spi::emitBitmap(picture, pHBInfo, pHBm, pictureBackground(), shrink);
    } catch (const std::bad_alloc&) {
        return SPI_NO_MEMORY;
    }
}

// fnc 0: about the plug-in; 1: settings (the colour transparent pixels are laid on).
SPI_EXPORT int ConfigurationDlg(uintptr_t, int fnc) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return SPI_NOT_IMPLEMENTED;
    if (fnc == 0) {
        QMessageBox::about(nullptr, QStringLiteral("TGA"),
                           QStringLiteral("Quillon TGA plug-in\n*.tga, *.vda, *.icb, *.vst"));
        return SPI_SUCCESS;
    }
    if (fnc != 1)
        return SPI_NOT_IMPLEMENTED;
    const QStringList items{QStringLiteral("白"), QStringLiteral("黒")};
    bool ok = false;
    const int current = pictureBackground() == 0 ? 1 : 0;
    const QString choice = QInputDialog::getItem(nullptr, QStringLiteral("TGA"),
                                                 QStringLiteral("透明部分の背景色"), items,
                                                 current, false, &ok);
    if (!ok)
        return SPI_ABORT;
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    QSettings s(settingsPath(), QSettings::IniFormat);
    s.setValue(QStringLiteral("background"),
               choice == items[1] ? QStringLiteral("black") : QStringLiteral("white"));
    return SPI_SUCCESS;
}
