#include "main/playback/key_config_joystick.h"
#include "tests/support/joystick_double.h"

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;
using test::FakeJoystick;

namespace {

QString textFor(FakeJoystick& joy) {
    JoystickTable table(&joy);
    table.scan();
    return table.text();
}

} // namespace

TEST(JoystickTable, ThresholdsOfAFullRangePad) {
    FakeJoystick joy;
    joy.plug(0, 4);
    JoystickTable table(&joy);
    table.scan(kJoystickDeadZone);
    const JoystickRow& row = table.rows()[0];
    EXPECT_TRUE(row.connected);
    EXPECT_EQ(row.xLow, 16384);
    EXPECT_EQ(row.xHigh, 49151);
    EXPECT_EQ(row.yLow, 16384);
    EXPECT_EQ(row.yHigh, 49151);
    EXPECT_EQ(row.buttons, 4);

    const std::tuple<int, int, QString> cases[] = {
        {16383, 32767, "パッド1: ←"}, {16384, 32767, "N"},
        {49151, 32767, "N"},          {49152, 32767, "パッド1: →"},
        {0, 32767, "パッド1: ←"},     {65535, 32767, "パッド1: →"},
        {32767, 16383, "パッド1: ↑"}, {32767, 49152, "パッド1: ↓"},
        {0, 0, "パッド1: ↑"}, // vertical comes after horizontal
    };
    for (const auto& [x, y, text] : cases) {
        joy.devices[0].position = {x, y, 0};
        EXPECT_EQ(table.text(), text) << x << "," << y;
    }
}

TEST(JoystickTable, ThresholdsFollowTheReportedRange) {
    FakeJoystick joy;
    joy.plug(0).caps = JoystickCaps{100, 1100, -500, 500, 2};
    JoystickTable table(&joy);
    table.scan(200);
    const JoystickRow& row = table.rows()[0];
    EXPECT_EQ(row.xLow, 300);
    EXPECT_EQ(row.xHigh, 900);
    EXPECT_EQ(row.yLow, -300);
    EXPECT_EQ(row.yHigh, 300);
}

TEST(JoystickText, LastMatchWins) {
    FakeJoystick joy;
    joy.plug(0, 4).position = {0, 32767, 0b0100}; // left with button 3
    EXPECT_EQ(textFor(joy), QStringLiteral("パッド1: 3ボタン"));

    joy.devices[0].position.buttons = 0b0101; // buttons 1 and 3: the higher one
    EXPECT_EQ(textFor(joy), QStringLiteral("パッド1: 3ボタン"));

    joy.plug(1, 4).position = {32767, 0, 0}; // a second pad pushed up
    EXPECT_EQ(textFor(joy), QStringLiteral("パッド2: ↑"));

    joy.devices[1].position = {32767, 32767, 0}; // second pad idle: the first pad again
    EXPECT_EQ(textFor(joy), QStringLiteral("パッド1: 3ボタン"));
}

TEST(JoystickText, ButtonsBeyondTheCountAreNotNamed) {
    FakeJoystick joy;
    joy.plug(0, 2).position.buttons = 0b0110; // button 3 held on a two-button pad
    EXPECT_EQ(textFor(joy), QStringLiteral("パッド1: 2ボタン"));
    joy.devices[0].position.buttons = 0b0100;
    EXPECT_EQ(textFor(joy), QStringLiteral("N"));

    joy.plug(0, 32).position.buttons = 0x80000000u;
    EXPECT_EQ(textFor(joy), QStringLiteral("パッド1: 32ボタン"));
    joy.devices[0].caps.buttons = 40; // a count beyond the mask must not overrun it
    EXPECT_EQ(textFor(joy), QStringLiteral("パッド1: 32ボタン"));
}

TEST(JoystickText, PureFormOverRowsAndInputs) {
    JoystickRows rows{};
    JoystickInputs in{};
    EXPECT_EQ(joystickText(rows, in), QStringLiteral("N"));
    rows[4].buttons = 12;
    in[4].buttons = 1u << 11;
    in[2].horizontal = +1;
    EXPECT_EQ(joystickText(rows, in), QStringLiteral("パッド5: 12ボタン"));
    in[4].buttons = 0;
    in[4].vertical = +1;
    EXPECT_EQ(joystickText(rows, in), QStringLiteral("パッド5: ↓"));
    in[4] = {};
    EXPECT_EQ(joystickText(rows, in), QStringLiteral("パッド3: →"));
}

TEST(JoystickScan, FiveDevicesAndNeverASixth) {
    FakeJoystick joy;
    for (int id = 0; id < 6; ++id)
        joy.plug(id, 4);
    joy.devices[4].position = {32767, 65535, 0};
    joy.devices[5].position = {0, 0, 0xF};
    JoystickTable table(&joy);
    table.scan();
    for (const JoystickRow& row : table.rows())
        EXPECT_TRUE(row.connected);
    EXPECT_EQ(table.text(), QStringLiteral("パッド5: ↓"));
    for (int id : joy.positionAsked)
        EXPECT_LT(id, 5);
    for (int id : joy.capsAsked)
        EXPECT_LT(id, 5);
}

TEST(JoystickScan, FirstFailureEndsTheScan) {
    struct Case {
        const char* what;
        void (*breakId1)(FakeJoystick::Device&);
    };
    const Case cases[] = {
        {"absent", [](FakeJoystick::Device& d) { d.present = false; }},
        {"position fails", [](FakeJoystick::Device& d) { d.positionFails = true; }},
        {"capabilities fail", [](FakeJoystick::Device& d) { d.capsFails = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeJoystick joy;
        for (int id = 0; id < 5; ++id)
            joy.plug(id, 4);
        c.breakId1(joy.devices[1]);
        joy.devices[2].position.buttons = 1; // would show if it were scanned
        JoystickTable table(&joy);
        table.scan();
        EXPECT_TRUE(table.rows()[0].connected);
        for (int id = 1; id < 5; ++id)
            EXPECT_FALSE(table.rows()[id].connected) << id;
        EXPECT_EQ(table.text(), QStringLiteral("N"));
        for (int id : joy.capsAsked)
            EXPECT_LE(id, 1);
    }
}

TEST(JoystickScan, NoDevicesReported) {
    FakeJoystick joy;
    joy.plug(0, 4).position.buttons = 1;
    joy.reportedCount = 0;
    JoystickTable table(&joy);
    table.scan();
    EXPECT_FALSE(table.rows()[0].connected);
    EXPECT_TRUE(joy.positionAsked.empty());
    EXPECT_EQ(table.text(), QStringLiteral("N"));

    JoystickTable none(nullptr);
    none.scan();
    EXPECT_EQ(none.text(), QStringLiteral("N"));
}

TEST(JoystickScan, RescanForgetsDevicesGoneSince) {
    FakeJoystick joy;
    joy.plug(0, 4);
    joy.plug(1, 4).position.buttons = 1;
    JoystickTable table(&joy);
    table.scan();
    EXPECT_EQ(table.text(), QStringLiteral("パッド2: 1ボタン"));
    joy.devices[0].present = false; // the scan now stops at id 0
    table.scan();
    EXPECT_FALSE(table.rows()[1].connected);
    EXPECT_EQ(table.text(), QStringLiteral("N"));
}

TEST(JoystickPoll, UnpluggedPadReadsAsNoInput) {
    FakeJoystick joy;
    joy.plug(0, 4).position = {32767, 32767, 0};
    JoystickTable table(&joy);
    table.scan();
    joy.devices[0].position = {0, 0, 1};
    joy.devices[0].positionFails = true;
    const JoystickInputs in = table.poll();
    EXPECT_EQ(in[0].horizontal, 0);
    EXPECT_EQ(in[0].vertical, 0);
    EXPECT_EQ(in[0].buttons, 0u);
    EXPECT_EQ(table.text(), QStringLiteral("N"));
}
