#include "main/core/settings.h"

#include "common/ini.h"
#include "common/numbers.h"
#include "main/core/settings_table.h"

#include <array>
#include <limits>

namespace quillon {
namespace {

#define Q_KEY(section, name, ...) SettingKey{section, #name, &Settings::name, __VA_ARGS__}

using DC = DialogControl;

// The ranges of the values, from the dialog's controls and the values' meanings. Field
// rules of the dialog's number fields are made from them (fieldRule), so the dialog corrects
// typing to the values that loading and the exit write keep.
constexpr ValueRange kSkipPart = clamped(0, 60);          // minutes or seconds of a skip
constexpr ValueRange kSkipTime = clamped(0, 60 * 60 + 60); // 60 min 60 s at most
constexpr ValueRange kSeconds = clamped(0, 59);
constexpr ValueRange kTime = atLeast(0);
constexpr ValueRange kBatch = clamped(1, 999);
constexpr ValueRange kThumbCount = within(0, 999, 1, 999);
// The thumbnail step's field takes six digits; its empty value follows its unit (the dialog
// fills it in).
constexpr ValueRange kThumbStep = within(0, 999999, 1, 999999);
constexpr ValueRange kCapWidth = within(0, 1600, 1, 1600);
constexpr ValueRange kCapHeight = within(0, 1200, 1, 1200);
// The speed bar runs from 10 to 300 %; a stored 0 plays at rate 1.0.
constexpr ValueRange kSpeed{10, 300, 10, 300, true, true, 0, true};
// Below 15 a component counts as 255 (kept as stored, the users of the colour apply it).
constexpr ValueRange kColour = within(0, 255, 255, 255);

constexpr FieldRule kSkipField = fieldRule(0, kSkipPart);
constexpr FieldRule kMinutes = fieldRule(0, kTime);
constexpr FieldRule kSecondsField = fieldRule(0, kSeconds);

constexpr DialogBinding check(int page, const char* control) {
    return DialogBinding{page, DC::Check, control, nullptr, {}, {}};
}
constexpr DialogBinding text(int page, const char* control, FieldRule r = {}) {
    return DialogBinding{page, DC::Text, control, nullptr, r, {}};
}
constexpr DialogBinding of(int page, DC kind, const char* control) {
    return DialogBinding{page, kind, control, nullptr, {}, {}};
}
constexpr DialogBinding timePair(int page, const char* minutes, const char* seconds,
                                 FieldRule m, FieldRule s) {
    return DialogBinding{page, DC::TimePair, minutes, seconds, m, s};
}

// One row per key: section, name, where the dialog shows it, the range of its values.
const std::array kKeys = {
    Q_KEY("CONTROL", PlayTimeBack, check(1, "Check1"), kSwitch),
    Q_KEY("CONTROL", SkipTime, timePair(3, "Text1(1)", "Text1(3)", kSkipField, kSkipField),
          kSkipTime),
    Q_KEY("CONTROL", SkipTime2, timePair(3, "Text1(2)", "Text1(4)", kSkipField, kSkipField),
          kSkipTime),
    Q_KEY("CONTROL", OnceMore, check(3, "Check2"), kSwitch),
    Q_KEY("CONTROL", PlayStartTime, timePair(3, "Text2(1)", "Text2(3)", kMinutes, kSecondsField),
          kTime),
    Q_KEY("CONTROL", EndSel, check(3, "Check3"), kSwitch),
    Q_KEY("CONTROL", PlayEndTime, timePair(3, "Text2(2)", "Text2(4)", kMinutes, kSecondsField),
          kTime),
    Q_KEY("CONTROL", MediaPlayerVol, {}, clamped(-10000, 0)), // hundredths of a dB
    Q_KEY("CONTROL", MediaPlayer9Vol, {}, clamped(0, 100)),
    Q_KEY("CONTROL", QuickStart, check(1, "Check6"), kGreyableSwitch),
    Q_KEY("CONTROL", AutoHide, check(1, "Check4"), kSwitch),
    Q_KEY("CONTROL", AutoStart, check(1, "Check10"), kSwitch),
    Q_KEY("CONTROL", AutoMove, check(1, "Check11"), kSwitch),
    Q_KEY("CONTROL", Folder, text(1, "Text9")),
    Q_KEY("CONTROL", DLPrgFile, text(7, "Text10")),
    Q_KEY("CONTROL", FrashQuality, of(4, DC::Slider, "Slider1"), orElse(1, 3, 1)),
    Q_KEY("CONTROL", FrashBG, check(4, "Check5"), kSwitch),
    Q_KEY("CONTROL", BMPResize, of(5, DC::Options, "Option1"), orElse(0, 2, 0)),
    Q_KEY("CONTROL", FastPlay1, of(3, DC::Combo, "Combo1"), orElse(0, 9, 2)),
    Q_KEY("CONTROL", FastPlay2, of(3, DC::Slider, "HScroll4"), kSpeed),
    Q_KEY("CONTROL", CPU_PRIORITY, of(1, DC::Slider, "Slider2"), orElse(1, 3, 2)),
    Q_KEY("CONTROL", LinkOpen, check(1, "Check7"), kSwitch),
    Q_KEY("CONTROL", CRCBuffSize, text(2, "Text3"), clamped(1, 32767)),
    Q_KEY("CONTROL", ArcTempDir, text(6, "Text5")),
    Q_KEY("CONTROL", WebMediaFile, check(7, "Check9(0)"), kGreyableSwitch),
    Q_KEY("CONTROL", WebJpgFileCheck, check(7, "Check9(1)"), kGreyableSwitch),
    Q_KEY("CONTROL", ThumbnailsMethod, of(8, DC::Options, "Option4"), orElse(0, 1, 0)),
    Q_KEY("CONTROL", ThumbnailsUnit, of(8, DC::Combo, "Combo2"), orElse(0, 2, 0)),
    Q_KEY("CONTROL", ThumbnailsCount, text(8, "Text6", fieldRule(10, kThumbCount)), kThumbCount),
    Q_KEY("CONTROL", ThumbnailsSeenCount, text(8, "Text7", fieldRule(24, kThumbStep)), kThumbStep),
    Q_KEY("CONTROL", FlashCapWidth, text(5, "Text8(0)", fieldRule(800, kCapWidth)), kCapWidth),
    Q_KEY("CONTROL", FlashCapHeight, text(5, "Text8(1)", fieldRule(600, kCapHeight)), kCapHeight),
    Q_KEY("CONTROL", CapSaveFileName, text(5, "Text11")),
    Q_KEY("CONTROL", WebCashOnce, text(7, "Text12", fieldRule(1, kBatch)), kBatch),
    Q_KEY("CONTROL", WebThumbnailsOnce, text(8, "Text13", fieldRule(1, kBatch)), kBatch),
    Q_KEY("CONTROL", FontSize, {}, orElse(0, 5, 4)),
    Q_KEY("CONTROL", FormChangeWidth, {}, atLeast(0)),
    Q_KEY("CONTROL", LinkOpen1, check(7, "Check8(0)"), kSwitch),
    Q_KEY("CONTROL", LinkOpen2, check(7, "Check8(1)"), kSwitch),
    Q_KEY("CONTROL", LinkOpen3, check(7, "Check8(2)"), kSwitch),
    Q_KEY("CONTROL", LinkOpen4, check(7, "Check8(3)"), kSwitch),
    Q_KEY("CONTROL", LinkOpen5, check(7, "Check8(4)"), kSwitch),
    Q_KEY("CONTROL", FrashR, of(4, DC::Colour, "HScroll(1)"), kColour),
    Q_KEY("CONTROL", FrashG, of(4, DC::Colour, "HScroll(2)"), kColour),
    Q_KEY("CONTROL", FrashB, of(4, DC::Colour, "HScroll(3)"), kColour),
    Q_KEY("CONTROL", LinkRedirectHost1),
    Q_KEY("CONTROL", LinkRedirectHost2),
    Q_KEY("CONTROL", WebImageHost),
    Q_KEY("CONTROL", FlashNetwork),
    Q_KEY("JOYSTICK", LISTUP, of(9, DC::Assignment, "Text14(0)")),
    Q_KEY("JOYSTICK", LISTDOWN, of(9, DC::Assignment, "Text14(1)")),
    Q_KEY("JOYSTICK", BACK1, of(9, DC::Assignment, "Text14(2)")),
    Q_KEY("JOYSTICK", GO1, of(9, DC::Assignment, "Text14(3)")),
    Q_KEY("JOYSTICK", PLAYSELLECT, of(9, DC::Assignment, "Text14(4)")),
    Q_KEY("JOYSTICK", BACK2, of(9, DC::Assignment, "Text14(5)")),
    Q_KEY("JOYSTICK", GO2, of(9, DC::Assignment, "Text14(6)")),
    Q_KEY("JOYSTICK", STOP, of(9, DC::Assignment, "Text14(7)")),
    Q_KEY("JOYSTICK", VOLUP, of(9, DC::Assignment, "Text14(8)")),
    Q_KEY("JOYSTICK", VOLDOWN, of(9, DC::Assignment, "Text14(9)")),
    Q_KEY("JOYSTICK", VOLMUTE, of(9, DC::Assignment, "Text14(10)")),
    Q_KEY("JOYSTICK", WIDE, of(9, DC::Assignment, "Text14(11)")),
    Q_KEY("JOYSTICK", ALLWIDE, of(9, DC::Assignment, "Text14(12)")),
    Q_KEY("JOYSTICK", INFO, of(9, DC::Assignment, "Text14(13)")),
    Q_KEY("JOYSTICK", INFO2, of(9, DC::Assignment, "Text14(14)")),
    Q_KEY("JOYSTICK", SKIP1, of(9, DC::Assignment, "Text14(15)")),
    Q_KEY("JOYSTICK", SKIP2, of(9, DC::Assignment, "Text14(16)")),
};

#undef Q_KEY

bool isColour(const SettingKey& k) {
    const QLatin1StringView n(k.key);
    return n == QLatin1StringView("FrashR") || n == QLatin1StringView("FrashG") ||
           n == QLatin1StringView("FrashB");
}

template <typename Int> Int toRanged(qint64 v) {
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
        return 0;
    return static_cast<Int>(v);
}

template <typename Int> Int toRanged(const QString& text) {
    return toRanged<Int>(toInteger(text));
}

// A range's ends are whole numbers for whole-number keys.
qint64 inRange(const ValueRange& r, qint64 v) {
    return r.active ? roundHalfEven(r.apply(double(v))) : v;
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
                return shortestDecimal(range.apply(s.*m));
            } else {
                qint64 v = inRange(range, s.*m);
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
                s.*m = range.apply(toNumber(text));
            else
                s.*m = toRanged<T>(inRange(range, toInteger(text)));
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
