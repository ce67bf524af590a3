#pragma once
// Keeping the wrapper control's plug-in list filled from the application's "Plug-in"
// folder, and asking it whether a plug-in takes an item.
#include <QString>
#include <QStringList>

namespace quillon {

class PluginControl;

// Registers every file below folder, files of a folder before its subfolders, each in name
// order; files that are no plug-ins are refused by the control and skipped.
void registerPlugins(PluginControl& control, const QString& folder);

// The lookup before each item: empties the list, registers the plug-in folder and looks up
// the item's extension. True when the lower-cased path matches, as a wildcard pattern, the
// lower-cased pattern text of the chosen plug-in's first file type (a list such as
// "*.jpeg;*.jpg" matches no path).
bool pluginTakes(PluginControl& control, const QString& pluginFolder, const QString& path);

// The lines of the settings dialog's plug-in list: for each enabled plug-in "<file name>",
// its information, "   " + each file pattern, and an empty line.
QStringList pluginListLines(PluginControl& control, const QString& pluginFolder);

} // namespace quillon
