#pragma once
// The main program's side of the plug-in wrapper control `KvSPIWrp1`: it owns the control
// and talks to it only through its dispatch interface, with one named call per property or
// method the program uses. The control runs in the plug-in helper process (KvSPIWrpHost), so
// that a plug-in that crashes or hangs costs one picture (KvSPI_DataBroken, an empty view)
// and not the program; in-process is for comparisons. Window thread only.
#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>

class QPainter;

namespace quillon {

class KvSPIWrp;
class KvSPIWrpHost;

class PluginControl {
public:
    enum class Placement { Helper, InProcess };
    // Helper: the helper program of the application directory appDir (ending with "/"),
    // prg/SpiHost/SpiHost; when it has none (or appDir is empty), the one beside the control
    // library (KvSPIWrpHost::defaultProgram).
    explicit PluginControl(Placement placement = Placement::Helper,
                           const QString& appDir = QString());
    ~PluginControl();

    // The helper's side (call timeout, its process); null in-process.
    KvSPIWrpHost* host() { return host_.get(); }

    // The registry store file the control's list operations use (empty: in memory).
    void setRegistryPath(const QString& path);

    void clearSPIList();
    int registerSPI(const QString& path, bool enabled);
    bool findSupportingSPI(const QString& extension);
    int getSPI(const QString& path);
    int getPicture(QPainter* painter, int width, int height, int rop = 0xCC0020);
    // The whole picture at its own size as GetPicture draws it onto white, in Format_RGB32.
    // From the helper it is the helper's bitmap itself where it can be (no copy made here):
    // read-only pages, copied on the first write.
    QImage picture(int width, int height);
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
    QVariant invoke(int dispId, int kind, const QVariantList& args) const;

    std::unique_ptr<KvSPIWrp> control_;
    std::unique_ptr<KvSPIWrpHost> host_;
};

} // namespace quillon
