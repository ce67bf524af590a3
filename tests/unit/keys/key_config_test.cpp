#include "main/playback/key_config.h"
#include "tests/support/service_doubles.h"

#include <Qt>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

TEST(KeyActions, OrderKeysAndFixedKeys) {
    struct Row {
        const char* key;
        int qtKey;
        bool keypad;
    };
    const Row expected[] = {
        {"LISTUP", Qt::Key_F10, false},
        {"LISTDOWN", Qt::Key_F9, false},
        {"BACK1", Qt::Key_4, true},
        {"GO1", Qt::Key_6, true},
        {"PLAYSELLECT", Qt::Key_F3, false},
        {"BACK2", Qt::Key_PageDown, false},
        {"GO2", Qt::Key_PageUp, false},
        {"STOP", Qt::Key_F4, false},
        {"VOLUP", Qt::Key_F6, false},
        {"VOLDOWN", Qt::Key_F5, false},
        {"VOLMUTE", Qt::Key_F7, false},
        {"WIDE", Qt::Key_Escape, false},
        {"ALLWIDE", Qt::Key_F12, false},
        {"INFO", Qt::Key_F1, false},
        {"INFO2", Qt::Key_F2, false},
        {"SKIP1", Qt::Key_Tab, false},
        {"SKIP2", 0, false},
    };
    const auto actions = keyActions();
    for (int i = 0; i < kKeyActionCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(int(actions[i].action), i);
        EXPECT_STREQ(actions[i].key, expected[i].key);
        EXPECT_EQ(actions[i].qtKey, expected[i].qtKey);
        EXPECT_EQ(actions[i].keypad, expected[i].keypad);
    }
    EXPECT_EQ(actions[0].label, QStringLiteral("前のファイルを選択( ↑ )"));
    EXPECT_EQ(actions[14].label, QStringLiteral("ずっと状態表示( \"？\" )"));
    EXPECT_EQ(actions[16].label, QStringLiteral("スキップ２( >> )"));
}

// The assignments are stored through the settings key table: both must agree on the order
// and on which member each key fills.
TEST(KeyActions, AgreeWithTheSettingsFileOrder) {
    std::vector<const SettingKey*> joystickKeys;
    for (const SettingKey& k : settingKeys()) {
        if (QLatin1String(k.section) == QLatin1String("JOYSTICK"))
            joystickKeys.push_back(&k);
    }
    ASSERT_EQ(joystickKeys.size(), size_t(kKeyActionCount));
    for (int i = 0; i < kKeyActionCount; ++i) {
        const KeyActionInfo& info = keyActions()[i];
        EXPECT_STREQ(joystickKeys[i]->key, info.key);
        Settings s;
        setAssignment(s, info.action, QStringLiteral("パッド1: 7ボタン"));
        EXPECT_EQ(joystickKeys[i]->format(s), QStringLiteral("パッド1: 7ボタン")) << info.key;
    }
}

TEST(KeyActions, AssignmentsRoundTripInFieldOrder) {
    std::array<QString, kKeyActionCount> texts;
    for (int i = 0; i < kKeyActionCount; ++i)
        texts[i] = QStringLiteral("パッド%1: ↓").arg(i + 1);
    Settings s;
    setAssignments(s, texts);
    EXPECT_EQ(s.LISTUP, texts[0]);
    EXPECT_EQ(s.PLAYSELLECT, texts[4]);
    EXPECT_EQ(s.SKIP2, texts[16]);
    EXPECT_EQ(assignmentsOf(s), texts);
    EXPECT_EQ(assignmentOf(s, KeyAction::GO2), texts[6]);
}

TEST(KeyActions, MatchingTheJoystickText) {
    struct Case {
        QString assignment;
        QString text;
        bool fires;
    };
    const Case cases[] = {
        {"", "N", false}, // nothing pressed never fires an empty assignment
        {"", "", false},
        {"パッド1: ←", "パッド1: ←", true},
        {"パッド1: ←", "パッド2: ←", false},
        {"パッド1: 3ボタン", "パッド1: 13ボタン", false},
        {"パッド1: 3ボタン", "N", false},
    };
    for (const Case& c : cases) {
        Settings s;
        s.GO1 = c.assignment;
        EXPECT_EQ(joystickFires(s, KeyAction::GO1, c.text), c.fires)
            << c.assignment.toStdString() << " / " << c.text.toStdString();
    }
}

TEST(KeyActions, KeysFireOnTheirOwnKeyOnly) {
    test::FakeKeyState keys;
    Settings s;
    keys.down.insert(Qt::Key_6); // the main-row 6, not the keypad one
    EXPECT_FALSE(actionFires(keys, s, KeyAction::GO1, QStringLiteral("N")));
    keys.keypadDown.insert(Qt::Key_6);
    EXPECT_TRUE(actionFires(keys, s, KeyAction::GO1, QStringLiteral("N")));
    EXPECT_FALSE(actionFires(keys, s, KeyAction::BACK1, QStringLiteral("N")));

    keys.down.insert(Qt::Key_F10);
    EXPECT_TRUE(keyFires(keys, KeyAction::LISTUP));
    EXPECT_FALSE(keyFires(keys, KeyAction::LISTDOWN));

    // SKIP2 has no key: only its assignment can fire it.
    test::FakeKeyState all;
    for (int k = Qt::Key_Escape; k <= Qt::Key_F35; ++k)
        all.down.insert(k);
    EXPECT_FALSE(actionFires(all, s, KeyAction::SKIP2, QStringLiteral("N")));
    s.SKIP2 = QStringLiteral("パッド2: 1ボタン");
    EXPECT_TRUE(
        actionFires(test::FakeKeyState{}, s, KeyAction::SKIP2, QStringLiteral("パッド2: 1ボタン")));
}
