#include "main/playback/key_config.h"

#include "platform/key_state.h"

#include <Qt>

namespace quillon {

namespace {

using A = KeyAction;
using S = Settings;

const std::array<KeyActionInfo, kKeyActionCount>& table() {
    static const std::array<KeyActionInfo, kKeyActionCount> t{{
        {A::LISTUP, "LISTUP", &S::LISTUP, Qt::Key_F10, false,
         QStringLiteral("前のファイルを選択( ↑ )")},
        {A::LISTDOWN, "LISTDOWN", &S::LISTDOWN, Qt::Key_F9, false,
         QStringLiteral("次のファイルを選択( ↓ )")},
        {A::BACK1, "BACK1", &S::BACK1, Qt::Key_4, true, QStringLiteral("戻る・弱( ≪ )")},
        {A::GO1, "GO1", &S::GO1, Qt::Key_6, true, QStringLiteral("進む・弱( ≫ )")},
        {A::PLAYSELLECT, "PLAYSELLECT", &S::PLAYSELLECT, Qt::Key_F3, false,
         QStringLiteral("再生・一時停止( > )")},
        {A::BACK2, "BACK2", &S::BACK2, Qt::Key_PageDown, false, QStringLiteral("戻る・強( ≪≪ )")},
        {A::GO2, "GO2", &S::GO2, Qt::Key_PageUp, false, QStringLiteral("進む・強( ≫≫ )")},
        {A::STOP, "STOP", &S::STOP, Qt::Key_F4, false, QStringLiteral("停止( ■ )")},
        {A::VOLUP, "VOLUP", &S::VOLUP, Qt::Key_F6, false, QStringLiteral("音量上げる( ＋ )")},
        {A::VOLDOWN, "VOLDOWN", &S::VOLDOWN, Qt::Key_F5, false, QStringLiteral("音量下げる( － )")},
        {A::VOLMUTE, "VOLMUTE", &S::VOLMUTE, Qt::Key_F7, false, QStringLiteral("ミュート( __ )")},
        {A::WIDE, "WIDE", &S::WIDE, Qt::Key_Escape, false, QStringLiteral("WIDE切り替え( < > )")},
        {A::ALLWIDE, "ALLWIDE", &S::ALLWIDE, Qt::Key_F12, false,
         QStringLiteral("全画面表示( ≪≫ )")},
        {A::INFO, "INFO", &S::INFO, Qt::Key_F1, false, QStringLiteral("状態表示( ？ )")},
        {A::INFO2, "INFO2", &S::INFO2, Qt::Key_F2, false,
         QStringLiteral("ずっと状態表示( \"？\" )")},
        {A::SKIP1, "SKIP1", &S::SKIP1, Qt::Key_Tab, false, QStringLiteral("スキップ( > )")},
        {A::SKIP2, "SKIP2", &S::SKIP2, 0, false, QStringLiteral("スキップ２( >> )")},
    }};
    return t;
}

} // namespace

std::span<const KeyActionInfo, kKeyActionCount> keyActions() {
    return table();
}

const KeyActionInfo& keyActionInfo(KeyAction action) {
    return table()[size_t(action)];
}

QString assignmentOf(const Settings& s, KeyAction action) {
    return s.*keyActionInfo(action).member;
}

void setAssignment(Settings& s, KeyAction action, const QString& text) {
    s.*keyActionInfo(action).member = text;
}

std::array<QString, kKeyActionCount> assignmentsOf(const Settings& s) {
    std::array<QString, kKeyActionCount> texts;
    for (const KeyActionInfo& info : table())
        texts[size_t(info.action)] = s.*info.member;
    return texts;
}

void setAssignments(Settings& s, const std::array<QString, kKeyActionCount>& texts) {
    for (const KeyActionInfo& info : table())
        s.*info.member = texts[size_t(info.action)];
}

bool assignmentMatches(const QString& assignment, const QString& joystickText) {
    return !assignment.isEmpty() && assignment == joystickText;
}

bool joystickFires(const Settings& s, KeyAction action, const QString& joystickText) {
    return assignmentMatches(assignmentOf(s, action), joystickText);
}

bool keyFires(const KeyState& keys, KeyAction action) {
    const KeyActionInfo& info = keyActionInfo(action);
    return info.qtKey != 0 && keys.isDown(info.qtKey, info.keypad);
}

bool actionFires(const KeyState& keys, const Settings& s, KeyAction action,
                 const QString& joystickText) {
    return keyFires(keys, action) || joystickFires(s, action, joystickText);
}

} // namespace quillon
