#pragma once
// The main program's side of the plug-in wrapper control `KvSPIWrp1`: it owns the control
// and talks to it only through its dispatch interface, with one named call per property or
// method the program uses. Window thread only.
#include <QString>
#include <QVariant>

#include <memory>

class QPainter;

namespace quillon {

class KvSPIWrp;

class PluginControl {
public:
    PluginControl();
    ~PluginControl();

    // The registry store file the control's list operations use (empty: in memory).
    void setRegistryPath(const QString& path);

    void clearSPIList();
    int registerSPI(const QString& path, bool enabled);
    bool findSupportingSPI(const QString& extension);
    int getSPI(const QString& path);
    int getPicture(QPainter* painter, int width, int height, int rop = 0xCC0020);
    int saveSPIList(const QString& key);
    int loadSPIList(const QString& key);

    QString fileExtension() const;
    QString picturePath() const;
    void setPicturePath(const QString& path);
    int pictureWidth() const;
    int pictureHeight() const;
    bool spiEnabled() const;
    QString spiPath() const;
    QString spiInformation() const;
    int fileTypeCount() const;
    void setFileTypeIndex(int index);
    int error() const;

    // For tests and diagnostics: the raw dispatch.
    QVariant get(int dispId) const;
    void put(int dispId, const QVariant& value);
    QVariant call(int dispId, const QVariantList& args = {});

private:
    std::unique_ptr<KvSPIWrp> control_;
};

} // namespace quillon
