#pragma once
#include "common/ini.h"
#include "main/core/settings_table.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <span>
#include <variant>

namespace quillon {

// Every option of "Quillon.ini". Members are named as the keys in the file. The key table
// below describes each one once; it drives loading at start-up, the exit-time write order,
// the command-line dump and the settings dialog.
struct Settings {
    // [Start]: resume state.
    std::optional<qint16> FormSize; // left unset until the first exit writes it
    QString StartFile;
    double StartPlayTime = 0;

    // [CONTROL], in write order.
    qint16 PlayTimeBack = 1;
    double SkipTime = 96;
    double SkipTime2 = 86;
    qint16 OnceMore = 0;
    double PlayStartTime = 0;
    qint16 EndSel = 0;
    double PlayEndTime = 60;
    qint32 MediaPlayerVol = 0;
    qint32 MediaPlayer9Vol = 100;
    qint16 QuickStart = 0;
    qint16 AutoHide = 1;
    qint16 AutoStart = 1;
    qint16 AutoMove = 1;
    QString Folder;
    QString DLPrgFile;
    qint16 FrashQuality = 1;
    qint16 FrashBG = 0;
    qint16 BMPResize = 1;
    qint16 FastPlay1 = 2;
    qint16 FastPlay2 = 100;
    qint16 CPU_PRIORITY = 2;
    qint16 LinkOpen = 1;
    qint16 CRCBuffSize = 15;
    QString ArcTempDir;
    qint16 WebMediaFile = 1;
    qint16 WebJpgFileCheck = 1;
    qint32 ThumbnailsMethod = 0;
    qint32 ThumbnailsUnit = 0;
    qint32 ThumbnailsCount = 10;
    qint32 ThumbnailsSeenCount = 24;
    qint32 FlashCapWidth = 800;
    qint32 FlashCapHeight = 600;
    QString CapSaveFileName;
    qint16 WebCashOnce = 20;
    qint16 WebThumbnailsOnce = 100;
    qint32 FontSize = 4;
    qint32 FormChangeWidth = 0;
    qint16 LinkOpen1 = 1;
    qint16 LinkOpen2 = 1;
    qint16 LinkOpen3 = 1;
    qint16 LinkOpen4 = 1;
    qint16 LinkOpen5 = 1;
    qint16 FrashR = 255;
    qint16 FrashG = 255;
    qint16 FrashB = 255;
    // Web: the host names of the two link-redirect services the harvester strips from links
    // (empty: that rule is off).
    QString LinkRedirectHost1;
    QString LinkRedirectHost2;
    // Web: an image host whose pictures the thumbnail pages leave without a source (empty:
    // none).
    QString WebImageHost;
    // Flash: 1 lets movies reach the network (loadMovie, loadVariables, sockets); 0 (the
    // default) gives them none.
    qint16 FlashNetwork = 0;

    // [JOYSTICK]: key and joystick assignments, in write order.
    QString LISTUP, LISTDOWN, BACK1, GO1, PLAYSELLECT, BACK2, GO2, STOP, VOLUP, VOLDOWN,
        VOLMUTE, WIDE, ALLWIDE, INFO, INFO2, SKIP1, SKIP2;
};

// The defaults that depend on the machine: the root folder, the temporary folder and the
// desktop folder.
struct SettingsDefaults {
    QString systemRoot = QStringLiteral("/");
    QString tempDir = QStringLiteral("/tmp");
    QString desktopDir;
};

enum class SettingType { Int16, Int32, Double, Text };

struct SettingKey {
    const char* section;
    const char* key;
    std::variant<qint16 Settings::*, qint32 Settings::*, double Settings::*, QString Settings::*>
        member;
    DialogBinding dialog{}; // where the settings dialog shows it
    // The values a number may hold (inactive: any value of its type). FormChangeWidth's
    // upper end depends on the screen: start-up clamps it (WindowTiling).
    ValueRange range{};
    SettingType type() const;
    // The value as the exit sequence writes it: shortest plain decimal (brought into its
    // range), texts as they are. Colour components below 15 are written as 255.
    QString format(const Settings& s) const;
    // Converts stored or entered text into the member: numbers by half-even rounding, then
    // brought into the key's range; text that is not a number counts as 0 (before the range
    // applies); a number outside the type's range with no range of the key gives 0.
    void assign(Settings& s, const QString& text) const;
};

// The CONTROL keys in write order, then the three colour components, then JOYSTICK.
std::span<const SettingKey> settingKeys();
const SettingKey* findSettingKey(const QString& section, const QString& key);

// A colour component below 15 counts as 255.
qint16 effectiveColour(qint16 component);

// Start-up's load: [Start] (FormSize only when present), then every CONTROL and JOYSTICK key
// with its default, all through the line table's case-sensitive lookups.
Settings loadSettings(const SettingsLineTable& table, const SettingsDefaults& defaults);

// "Section.Key=value" lines: Start keys first, then CONTROL in write order, the colours,
// then JOYSTICK. FormSize is listed only when set.
QStringList describeSettings(const Settings& s);

// The settings part of the exit write: CONTROL in order, the colours, JOYSTICK.
bool writeControlAndJoystick(const QString& iniPath, const Settings& s);
// The same writes into a module (one with a document attached gathers them in memory).
bool writeControlAndJoystick(const ini::Module& out, const Settings& s);

} // namespace quillon
