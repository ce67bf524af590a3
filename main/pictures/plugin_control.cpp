#include "main/pictures/plugin_control.h"

#include "plugin-control/host_client.h"
#include "plugin-control/kvspiwrp.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace quillon {

namespace {
using D = KvSPIWrpDispId;
}

PluginControl::PluginControl(Placement placement, const QString& appDir) {
    if (placement == Placement::Helper) {
        const QString own = appDir + QStringLiteral("prg/SpiHost/SpiHost");
        host_ = std::make_unique<KvSPIWrpHost>(
            !appDir.isEmpty() && QFileInfo(own).isExecutable() ? own : QString());
    } else
        control_ = std::make_unique<KvSPIWrp>();
}
PluginControl::~PluginControl() = default;

void PluginControl::setRegistryPath(const QString& path) {
    if (host_)
        host_->setRegistryPath(path);
    else
        control_->setRegistryPath(path);
}

QVariant PluginControl::invoke(int dispId, int kind, const QVariantList& args) const {
    QVariant r;
    if (host_)
        host_->invoke(dispId, DispatchKind(kind), args, &r);
    else
        control_->invoke(dispId, DispatchKind(kind), args, &r);
    return r;
}

QVariant PluginControl::get(int dispId) const {
    return invoke(dispId, int(DispatchKind::PropertyGet), {});
}

void PluginControl::put(int dispId, const QVariant& value) {
    invoke(dispId, int(DispatchKind::PropertyPut), {value});
}

QVariant PluginControl::call(int dispId, const QVariantList& args) {
    return invoke(dispId, int(DispatchKind::Method), args);
}

void PluginControl::clearSPIList() { call(int(D::ClearSPIList)); }
int PluginControl::registerSPI(const QString& path, bool enabled) {
    return call(int(D::RegisterSPI), {path, enabled}).toInt();
}
bool PluginControl::findSupportingSPI(const QString& extension) {
    return call(int(D::FindSupportingSPI), {extension}).toBool();
}
int PluginControl::getSPI(const QString& path) { return call(int(D::GetSPI), {path}).toInt(); }
int PluginControl::getPicture(QPainter* painter, int width, int height, int rop) {
    return call(int(D::GetPicture),
                {QVariant::fromValue(qulonglong(reinterpret_cast<quintptr>(painter))), width,
                 height, rop})
        .toInt();
}
QImage PluginControl::picture(int width, int height) {
    if (host_)
        return host_->picture(width, height);
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    if (!image.isNull()) {
        image.fill(Qt::white);
        QPainter painter(&image);
        getPicture(&painter, width, height, 0xCC0020);
    }
    return image;
}
int PluginControl::saveSPIList(const QString& key) {
    return call(int(D::SaveSPIList), {key}).toInt();
}
int PluginControl::loadSPIList(const QString& key) {
    return call(int(D::LoadSPIList), {key}).toInt();
}

QString PluginControl::fileExtension() const { return get(int(D::FileExtension)).toString(); }
QString PluginControl::picturePath() const { return get(int(D::PicturePath)).toString(); }
void PluginControl::setPicturePath(const QString& path) { put(int(D::PicturePath), path); }
int PluginControl::pictureWidth() const { return get(int(D::PictureWidth)).toInt(); }
int PluginControl::pictureHeight() const { return get(int(D::PictureHeight)).toInt(); }
bool PluginControl::spiEnabled() const { return get(int(D::SPIEnabled)).toBool(); }
QString PluginControl::spiPath() const { return get(int(D::SPIPath)).toString(); }
QString PluginControl::spiInformation() const { return get(int(D::SPIInformation)).toString(); }
int PluginControl::fileTypeCount() const { return get(int(D::FileTypeCount)).toInt(); }
void PluginControl::setFileTypeIndex(int index) { put(int(D::FileTypeIndex), index); }
int PluginControl::error() const { return get(int(D::Error)).toInt(); }

} // namespace quillon
