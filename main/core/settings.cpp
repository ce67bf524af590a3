#include "main/core/settings.h"

#include "common/ini.h"
#include "common/numbers.h"
#include "main/core/settings_table.h"

#include <array>
#include <limits>

namespace quillon {
namespace {

#define Q_KEY(section, name) SettingKey{section, #name, &Settings::name}

const std::array kKeys = {
    Q_KEY("CONTROL", PlayTimeBack),     Q_KEY("CONTROL", SkipTime),
    Q_KEY("CONTROL", SkipTime2),        Q_KEY("CONTROL", OnceMore),
    Q_KEY("CONTROL", PlayStartTime),    Q_KEY("CONTROL", EndSel),
    Q_KEY("CONTROL", PlayEndTime),      Q_KEY("CONTROL", MediaPlayerVol),
    Q_KEY("CONTROL", MediaPlayer9Vol),  Q_KEY("CONTROL", QuickStart),
    Q_KEY("CONTROL", AutoHide),         Q_KEY("CONTROL", AutoStart),
    Q_KEY("CONTROL", AutoMove),         Q_KEY("CONTROL", Folder),
    Q_KEY("CONTROL", DLPrgFile),        Q_KEY("CONTROL", FrashQuality),
    Q_KEY("CONTROL", FrashBG),          Q_KEY("CONTROL", BMPResize),
    Q_KEY("CONTROL", FastPlay1),        Q_KEY("CONTROL", FastPlay2),
    Q_KEY("CONTROL", CPU_PRIORITY),     Q_KEY("CONTROL", LinkOpen),
    Q_KEY("CONTROL", CRCBuffSize),      Q_KEY("CONTROL", ArcTempDir),
    Q_KEY("CONTROL", WebMediaFile),     Q_KEY("CONTROL", WebJpgFileCheck),
    Q_KEY("CONTROL", ThumbnailsMethod), Q_KEY("CONTROL", ThumbnailsUnit),
    Q_KEY("CONTROL", ThumbnailsCount),  Q_KEY("CONTROL", ThumbnailsSeenCount),
    Q_KEY("CONTROL", FlashCapWidth),    Q_KEY("CONTROL", FlashCapHeight),
    Q_KEY("CONTROL", CapSaveFileName),  Q_KEY("CONTROL", WebCashOnce),
    Q_KEY("CONTROL", WebThumbnailsOnce), Q_KEY("CONTROL", FontSize),
    Q_KEY("CONTROL", FormChangeWidth),  Q_KEY("CONTROL", LinkOpen1),
    Q_KEY("CONTROL", LinkOpen2),        Q_KEY("CONTROL", LinkOpen3),
    Q_KEY("CONTROL", LinkOpen4),        Q_KEY("CONTROL", LinkOpen5),
    Q_KEY("CONTROL", FrashR),           Q_KEY("CONTROL", FrashG),
    Q_KEY("CONTROL", FrashB),
    Q_KEY("CONTROL", LinkRedirectHost1), Q_KEY("CONTROL", LinkRedirectHost2),
    Q_KEY("CONTROL", WebImageHost),
    Q_KEY("JOYSTICK", LISTUP),
    Q_KEY("JOYSTICK", LISTDOWN),        Q_KEY("JOYSTICK", BACK1),
    Q_KEY("JOYSTICK", GO1),             Q_KEY("JOYSTICK", PLAYSELLECT),
    Q_KEY("JOYSTICK", BACK2),           Q_KEY("JOYSTICK", GO2),
    Q_KEY("JOYSTICK", STOP),            Q_KEY("JOYSTICK", VOLUP),
    Q_KEY("JOYSTICK", VOLDOWN),         Q_KEY("JOYSTICK", VOLMUTE),
    Q_KEY("JOYSTICK", WIDE),            Q_KEY("JOYSTICK", ALLWIDE),
    Q_KEY("JOYSTICK", INFO),            Q_KEY("JOYSTICK", INFO2),
    Q_KEY("JOYSTICK", SKIP1),           Q_KEY("JOYSTICK", SKIP2),
};

#undef Q_KEY

bool isColour(const SettingKey& k) {
    const QLatin1StringView n(k.key);
    return n == QLatin1StringView("FrashR") || n == QLatin1StringView("FrashG") ||
           n == QLatin1StringView("FrashB");
}

template <typename Int> Int toRanged(const QString& text) {
    const qint64 v = toInteger(text);
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
        return 0;
    return static_cast<Int>(v);
}

QString defaultText(const SettingKey& k, const Settings& fresh) {
    return k.format(fresh);
}

} // namespace

SettingType SettingKey::type() const {
    switch (member.index()) {
    case 0:
        return SettingType::Int16;
    case 1:
        return SettingType::Int32;
    case 2:
        return SettingType::Double;
    default:
        return SettingType::Text;
    }
}

QString SettingKey::format(const Settings& s) const {
    return std::visit(
        [&](auto m) -> QString {
            using T = std::decay_t<decltype(s.*m)>;
            if constexpr (std::is_same_v<T, QString>) {
                return s.*m;
            } else if constexpr (std::is_same_v<T, double>) {
                return shortestDecimal(s.*m);
            } else {
                qint64 v = s.*m;
                if (isColour(*this))
                    v = effectiveColour(static_cast<qint16>(v));
                return QString::number(v);
            }
        },
        member);
}

void SettingKey::assign(Settings& s, const QString& text) const {
    std::visit(
        [&](auto m) {
            using T = std::decay_t<decltype(s.*m)>;
            if constexpr (std::is_same_v<T, QString>)
                s.*m = text;
            else if constexpr (std::is_same_v<T, double>)
                s.*m = toNumber(text);
            else
                s.*m = toRanged<T>(text);
        },
        member);
}

std::span<const SettingKey> settingKeys() {
    return kKeys;
}

const SettingKey* findSettingKey(const QString& section, const QString& key) {
    for (const SettingKey& k : kKeys)
        if (section == QLatin1StringView(k.section) && key == QLatin1StringView(k.key))
            return &k;
    return nullptr;
}

qint16 effectiveColour(qint16 component) {
    return component < 15 ? qint16(255) : component;
}

Settings loadSettings(const SettingsLineTable& table, const SettingsDefaults& defaults) {
    Settings fresh;
    fresh.Folder = defaults.systemRoot;
    fresh.ArcTempDir = defaults.tempDir;
    fresh.CapSaveFileName = defaults.desktopDir.endsWith(u'/')
                                ? defaults.desktopDir + QStringLiteral("Movie.bmp")
                                : defaults.desktopDir + QStringLiteral("/Movie.bmp");
    Settings s = fresh;

    const QString formSize = table.readFromSection(QStringLiteral("Start"), QStringLiteral("FormSize"));
    if (!formSize.isEmpty())
        s.FormSize = toRanged<qint16>(formSize);
    s.StartFile = table.readFromSection(QStringLiteral("Start"), QStringLiteral("StartFile"));
    s.StartPlayTime =
        toNumber(table.readFromSection(QStringLiteral("Start"), QStringLiteral("StartPlayTime")));

    for (const SettingKey& k : kKeys) {
        const QString key = QString::fromLatin1(k.key);
        const QString def = defaultText(k, fresh);
        const bool control = QLatin1StringView(k.section) == QLatin1StringView("CONTROL");
        const QString text = control ? table.readOption(key, def) : table.readAssignment(key, def);
        k.assign(s, text);
    }
    return s;
}

QStringList describeSettings(const Settings& s) {
    QStringList out;
    if (s.FormSize)
        out << QStringLiteral("Start.FormSize=%1").arg(*s.FormSize);
    out << QStringLiteral("Start.StartFile=") + s.StartFile;
    out << QStringLiteral("Start.StartPlayTime=") + shortestDecimal(s.StartPlayTime);
    for (const SettingKey& k : kKeys)
        out << QString::fromLatin1(k.section) + u'.' + QString::fromLatin1(k.key) + u'=' +
                   k.format(s);
    return out;
}

bool writeControlAndJoystick(const ini::Module& out, const Settings& s) {
    bool ok = true;
    for (const SettingKey& k : kKeys)
        ok = out.write(QString::fromLatin1(k.section), QString::fromLatin1(k.key), k.format(s)) &&
             ok;
    return ok;
}

bool writeControlAndJoystick(const QString& iniPath, const Settings& s) {
    bool ok = false;
    ini::Document doc = ini::Document::load(iniPath, &ok);
    if (!ok)
        return false;
    ini::Module out(iniPath);
    out.attach(&doc);
    ok = writeControlAndJoystick(out, s);
    return doc.save(iniPath) && ok;
}

} // namespace quillon
