#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

// The name tests of the item opener. Every key is the lower-cased item path; patterns are
// the wildcard test's.
namespace opener {

bool matchesAny(const QString& key, std::initializer_list<const char*> patterns);

bool isUrl(const QString& key);                 // "http://*"
bool isNewerEngineName(const QString& key);     // .wmv .asf .asx
bool isStandardPictureName(const QString& key); // bmp jpg jpeg ico cur wmf emf dib
bool isFlashName(const QString& key);           // .swf .dcr
bool isNonMediaName(const QString& key);        // what the media step leaves to other views
bool isWebViewName(const QString& key);         // pages, text, .mov and addresses
bool isMusicScriptName(const QString& key);     // .bms .bme
// Names the media tag check looks at (pictures, sounds, movies, archives, programs).
bool isTagCheckedName(const QString& key);

// An archive or list the archive view opens: the extension ("zip", ..., "m3u"), else "".
QString archiveKindOf(const QString& key);

// The first entry of the script plug-in table whose pattern matches the key.
struct ScriptMatch {
    int index = -1;
    QString script; // file name below "Script/"
};
std::optional<ScriptMatch> findScript(const QStringList& table, const QString& key);

// The script page: "Quillon_File" becomes the item path with "\" turned into "/" (and '"',
// "<", ">" written as character references), the two size words the browser's size in
// pixels less 40.
QString fillScriptPage(const QString& page, const QString& itemPath, int browserWidthPx,
                       int browserHeightPx);

// The Flash background text: with the option on, the three components (each below 15 counts
// as 255) in upper-case hexadecimal without leading zeros, red, green, blue; else "".
QString flashBackgroundText(bool enabled, int red, int green, int blue);

// The quality text of the FrashQuality setting; "" leaves the engine's quality alone.
QString flashQualityText(int setting);

// The music converter's argument text (after the program name).
QString converterArguments(const QString& output, const QString& input);

// Window title: "Quillon - " + the selected play-list text, else the current file name, else
// "Quillon".
QString windowTitle(const QString& selectedText, const QString& currentName);

// Quick start: the position a resumed item starts at.
double quickStartPosition(double savedTime, bool playTimeBack);

} // namespace opener
} // namespace quillon
