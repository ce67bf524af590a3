#include "main/playback/key_config_capture.h"
#include "main/playback/key_config_joystick.h"
#include "tests/support/joystick_double.h"
#include "tests/support/service_doubles.h"

#include <Qt>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

namespace {

struct Fields : AssignmentFields {
    std::array<QString, 17> text;
    std::array<bool, 17> capturing{};
    int timerInterval = 0; // 0: stopped
    void setFieldText(int i, const QString& t) override { text.at(size_t(i)) = t; }
    void setCaptureBackground(int i, bool on) override { capturing.at(size_t(i)) = on; }
    void startCaptureTimer(int ms) override { timerInterval = ms; }
    void stopCaptureTimer() override { timerInterval = 0; }
};

struct Rig {
    Fields fields;
    test::FakeKeyState keys;
    test::FakeJoystick joy;
    JoystickTable table{&joy};
    KeyCapture capture{fields, keys, [this] { return table.text(); }};
    Rig() {
        joy.plug(0, 4);
        table.scan();
    }
};

} // namespace

TEST(KeyCapture, FocusedFieldTakesTheJoystickInput) {
    Rig r;
    r.fields.text[3] = QStringLiteral("パッド1: 1ボタン");
    r.capture.focusIn(3);
    EXPECT_TRUE(r.fields.capturing[3]);
    EXPECT_EQ(r.fields.timerInterval, 30);

    r.capture.tick(); // nothing pressed: the field keeps its assignment
    EXPECT_EQ(r.fields.text[3], QStringLiteral("パッド1: 1ボタン"));

    r.joy.devices[0].position = {0, 32767, 0b1000};
    r.capture.tick();
    EXPECT_EQ(r.fields.text[3], QStringLiteral("パッド1: 4ボタン"));
    r.joy.devices[0].position = {32767, 32767, 0}; // released: the capture stays
    r.capture.tick();
    EXPECT_EQ(r.fields.text[3], QStringLiteral("パッド1: 4ボタン"));
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(r.fields.text[i].isEmpty(), i != 3) << i;
}

TEST(KeyCapture, BackspaceOrDeleteEmptiesAndOtherKeysDoNothing) {
    const std::pair<int, bool> cases[] = {
        {Qt::Key_Delete, true}, {Qt::Key_Backspace, true}, {Qt::Key_A, false},
        {Qt::Key_F3, false},    {Qt::Key_Space, false},
    };
    for (const auto& [key, empties] : cases) {
        Rig r;
        r.fields.text[5] = QStringLiteral("パッド1: ↓");
        r.capture.focusIn(5);
        r.keys.down.insert(key);
        r.joy.devices[0].position = {32767, 0, 0}; // the pad held up at the same time
        r.capture.tick();
        EXPECT_EQ(r.fields.text[5], empties ? QString() : QStringLiteral("パッド1: ↑")) << key;
    }
}

TEST(KeyCapture, LosingTheFocusEndsTheCapture) {
    Rig r;
    r.capture.focusIn(0);
    r.capture.focusOut(0);
    EXPECT_FALSE(r.fields.capturing[0]);
    EXPECT_EQ(r.fields.timerInterval, 0);
    EXPECT_EQ(r.capture.focusedIndex(), -1);
    r.joy.devices[0].position.buttons = 1;
    r.capture.tick(); // a tick already queued
    EXPECT_TRUE(r.fields.text[0].isEmpty());
}

TEST(KeyCapture, FocusMovingBetweenFields) {
    Rig r;
    r.capture.focusIn(2);
    r.capture.focusIn(7); // the new field may report first
    EXPECT_FALSE(r.fields.capturing[2]);
    EXPECT_TRUE(r.fields.capturing[7]);
    r.capture.focusOut(2); // the old field's late loss must not stop the capture of 7
    EXPECT_EQ(r.fields.timerInterval, 30);
    r.joy.devices[0].position.buttons = 0b10;
    r.capture.tick();
    EXPECT_TRUE(r.fields.text[2].isEmpty());
    EXPECT_EQ(r.fields.text[7], QStringLiteral("パッド1: 2ボタン"));
}

TEST(KeyCapture, FocusLeavingWhileTheTextIsMade) {
    Fields fields;
    test::FakeKeyState keys;
    KeyCapture* self = nullptr;
    KeyCapture capture(fields, keys, [&] {
        self->focusOut(4); // the events run while making the text move the focus away
        return QStringLiteral("パッド1: ←");
    });
    self = &capture;
    capture.focusIn(4);
    capture.tick();
    EXPECT_TRUE(fields.text[4].isEmpty());
}
