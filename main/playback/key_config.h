#pragma once
#include "main/core/settings.h"

#include <QString>

#include <array>
#include <span>

namespace quillon {

class KeyState;

// The player actions that take a user assignment, in their fixed order: the order of the
// JOYSTICK keys in "Quillon.ini", of the settings dialog's fields Text14(0 … 16) and of their
// storage.
enum class KeyAction {
    LISTUP,
    LISTDOWN,
    BACK1,
    GO1,
    PLAYSELLECT,
    BACK2,
    GO2,
    STOP,
    VOLUP,
    VOLDOWN,
    VOLMUTE,
    WIDE,
    ALLWIDE,
    INFO,
    INFO2,
    SKIP1,
    SKIP2,
};

inline constexpr int kKeyActionCount = 17;

struct KeyActionInfo {
    KeyAction action;
    const char* key;           // the JOYSTICK key
    QString Settings::*member; // where the assignment lives
    int qtKey;                 // the fixed keyboard key, 0 when the action has none
    bool keypad;               // qtKey is on the numeric pad
    QString label;             // the settings dialog's caption
};

// All seventeen, index = int(action).
std::span<const KeyActionInfo, kKeyActionCount> keyActions();
const KeyActionInfo& keyActionInfo(KeyAction action);

QString assignmentOf(const Settings& s, KeyAction action);
void setAssignment(Settings& s, KeyAction action, const QString& text);

// The assignments in field order (what the dialog shows on opening) and back (what it stores
// on OK).
std::array<QString, kKeyActionCount> assignmentsOf(const Settings& s);
void setAssignments(Settings& s, const std::array<QString, kKeyActionCount>& texts);

// An empty assignment matches nothing, not even the "N" of no input.
bool assignmentMatches(const QString& assignment, const QString& joystickText);

// The action's joystick assignment equals this tick's joystick text.
bool joystickFires(const Settings& s, KeyAction action, const QString& joystickText);
// The action's fixed keyboard key is held (never for an action without one).
bool keyFires(const KeyState& keys, KeyAction action);
// Either of the two: how a row of the input tick decides that its action fires.
bool actionFires(const KeyState& keys, const Settings& s, KeyAction action,
                 const QString& joystickText);

} // namespace quillon
