#include "platform/joystick_linux.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

js_event ev(quint8 type, quint8 number, qint16 value) {
    js_event e{};
    e.type = type;
    e.number = number;
    e.value = value;
    return e;
}

} // namespace

TEST(JsDecoding, AxisScale) {
    const std::pair<int, int> cases[] = {
        {-32767, 0}, {32767, 65535}, {-32768, 0}, {0, 32767}, {-16384, 16383}, {16384, 49151},
    };
    for (const auto& [raw, scaled] : cases)
        EXPECT_EQ(jsAxisToScale(raw), scaled) << raw;
}

TEST(JsDecoding, EventsUpdateTheState) {
    JsDeviceState s;
    EXPECT_EQ(s.x, 32767); // centred before any event
    EXPECT_EQ(s.y, 32767);

    applyJsEvent(s, ev(JS_EVENT_AXIS | JS_EVENT_INIT, 0, -32767));
    applyJsEvent(s, ev(JS_EVENT_AXIS, 1, 32767));
    applyJsEvent(s, ev(JS_EVENT_AXIS, 2, -32767)); // a third axis is not x or y
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 65535);

    applyJsEvent(s, ev(JS_EVENT_BUTTON | JS_EVENT_INIT, 2, 1));
    applyJsEvent(s, ev(JS_EVENT_BUTTON, 0, 1));
    applyJsEvent(s, ev(JS_EVENT_BUTTON, 31, 1));
    EXPECT_EQ(s.buttons, 0x80000005u);
    applyJsEvent(s, ev(JS_EVENT_BUTTON, 0, 0));
    applyJsEvent(s, ev(JS_EVENT_BUTTON, 40, 1)); // beyond the mask: ignored, no overflow
    EXPECT_EQ(s.buttons, 0x80000004u);
    applyJsEvent(s, ev(0x7f & ~(JS_EVENT_AXIS | JS_EVENT_BUTTON | JS_EVENT_INIT), 0, 1));
    EXPECT_EQ(s.buttons, 0x80000004u);
    EXPECT_EQ(s.x, 0);
}

// A named pipe in place of js0 carries the same event records a driver sends, so the reading
// without blocking can be exercised; a pipe answers no joystick ioctl.
TEST(LinuxJoystick, ReadsPendingEventsFromTheNode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray js0 = QFile::encodeName(dir.filePath("js0"));
    ASSERT_EQ(::mkfifo(js0.constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("js5")).constData(), 0600), 0);

    auto joy = makeLinuxJoystick(dir.path());
    EXPECT_EQ(joy->deviceCount(), 1); // js5 is no id of ours

    JoystickPosition pos{1, 2, 3};
    ASSERT_TRUE(joy->position(0, pos)); // opened; nothing written yet: centred
    EXPECT_EQ(pos.x, 32767);
    EXPECT_EQ(pos.y, 32767);
    EXPECT_EQ(pos.buttons, 0u);

    const int writer = ::open(js0.constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    std::vector<js_event> events = {ev(JS_EVENT_AXIS | JS_EVENT_INIT, 0, 0),
                                    ev(JS_EVENT_AXIS, 0, 32767), ev(JS_EVENT_BUTTON, 3, 1)};
    for (int i = 0; i < 100; ++i) // more than one read's worth
        events.push_back(ev(JS_EVENT_AXIS, 1, qint16(-32767 + i)));
    const ssize_t bytes = ssize_t(events.size() * sizeof(js_event));
    ASSERT_EQ(::write(writer, events.data(), size_t(bytes)), bytes);

    ASSERT_TRUE(joy->position(0, pos));
    EXPECT_EQ(pos.x, 65535);
    EXPECT_EQ(pos.y, jsAxisToScale(-32767 + 99));
    EXPECT_EQ(pos.buttons, 1u << 3);

    ASSERT_TRUE(joy->position(0, pos)); // nothing new: the state holds
    EXPECT_EQ(pos.buttons, 1u << 3);
    ::close(writer);
    ASSERT_TRUE(joy->position(0, pos)); // no writer left: still just no news
    EXPECT_EQ(pos.x, 65535);

    JoystickCaps caps;
    EXPECT_FALSE(joy->capabilities(0, caps)); // not a joystick device

    EXPECT_FALSE(joy->position(1, pos));
    EXPECT_FALSE(joy->capabilities(1, caps));
    EXPECT_FALSE(joy->position(5, pos));
    EXPECT_FALSE(joy->position(-1, pos));
}

TEST(LinuxJoystick, NoDevicesAtAll) {
    QTemporaryDir dir;
    auto joy = makeLinuxJoystick(dir.path());
    EXPECT_EQ(joy->deviceCount(), 0);
    JoystickPosition pos;
    EXPECT_FALSE(joy->position(0, pos));
}
