#include "main/pictures/plugin_lookup.h"

#include "common/wildcard.h"
#include "main/pictures/plugin_control.h"

#include <QDir>

namespace quillon {

namespace {
constexpr int kMaxDepth = 32; // a loop of folder links ends here
void registerBelow(PluginControl& control, const QString& folder, int depth) {
    if (depth > kMaxDepth)
        return;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        control.registerSPI(f.absoluteFilePath(), true);
    for (const QFileInfo& d :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        registerBelow(control, d.absoluteFilePath(), depth + 1);
}
} // namespace

void registerPlugins(PluginControl& control, const QString& folder) {
    registerBelow(control, folder, 0);
}

bool pluginTakes(PluginControl& control, const QString& pluginFolder, const QString& path) {
    control.clearSPIList();
    registerPlugins(control, pluginFolder);
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString ext = dot > slash ? path.mid(dot + 1) : QString();
    if (!control.findSupportingSPI(ext))
        return false;
    // Any of the chosen plug-in's file types counts, each pattern of a type's list too: a TIFF
    // plug-in lists "*.tif" first and "*.tiff" after it, and both are its pictures.
    const QString name = path.toLower();
    for (int i = 0; i < control.fileTypeCount(); ++i) {
        control.setFileTypeIndex(i);
        for (const QString& pattern : control.fileExtension().toLower().split(QLatin1Char(';'))) {
            const QString p = pattern.trimmed();
            if (!p.isEmpty() && wildcardMatch(name, p))
                return true;
        }
    }
    return false;
}

QStringList pluginListLines(PluginControl& control, const QString& pluginFolder) {
    control.clearSPIList();
    registerPlugins(control, pluginFolder);
    QStringList lines;
    for (int r = control.getSPI(QStringLiteral("*")); r == 0; r = control.getSPI(QString())) {
        if (!control.spiEnabled())
            continue;
        const QString p = control.spiPath();
        lines << QLatin1Char('<') + p.mid(p.lastIndexOf(QLatin1Char('/')) + 1) + QLatin1Char('>');
        lines << control.spiInformation();
        for (int i = 0; i < control.fileTypeCount(); ++i) {
            control.setFileTypeIndex(i);
            lines << QStringLiteral("   ") + control.fileExtension();
        }
        lines << QString();
    }
    return lines;
}

} // namespace quillon
