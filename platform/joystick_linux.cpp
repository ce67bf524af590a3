#include "platform/joystick_linux.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quillon {

int jsAxisToScale(int value) {
    const qint64 v = qBound(-32767, value, 32767);
    return int((v + 32767) * 65535 / 65534);
}

void applyJsEvent(JsDeviceState& state, const js_event& event) {
    const int type = event.type & ~JS_EVENT_INIT;
    if (type == JS_EVENT_AXIS) {
        if (event.number == 0)
            state.x = jsAxisToScale(event.value);
        else if (event.number == 1)
            state.y = jsAxisToScale(event.value);
    } else if (type == JS_EVENT_BUTTON && event.number < 32) {
        const quint32 bit = quint32(1) << event.number;
        if (event.value)
            state.buttons |= bit;
        else
            state.buttons &= ~bit;
    }
}

namespace {

class LinuxJoystick : public Joystick {
public:
    explicit LinuxJoystick(const QString& dir) : dir_(dir) {}
    ~LinuxJoystick() override {
        for (Device& d : devices_)
            close(d);
    }

    int deviceCount() override {
        int n = 0;
        for (int id = 0; id < kMaxDevices; ++id)
            n += QFile::exists(path(id)) ? 1 : 0;
        return n;
    }

    bool position(int id, JoystickPosition& out) override {
        Device* d = open(id);
        if (!d || !drain(*d))
            return false;
        out = JoystickPosition{d->state.x, d->state.y, d->state.buttons};
        return true;
    }

    bool capabilities(int id, JoystickCaps& out) override {
        Device* d = open(id);
        if (!d)
            return false;
        __u8 axes = 0;
        __u8 buttons = 0;
        if (::ioctl(d->fd, JSIOCGAXES, &axes) < 0 || ::ioctl(d->fd, JSIOCGBUTTONS, &buttons) < 0)
            return false;
        out = JoystickCaps{0, 65535, 0, 65535, qMin(int(buttons), 32)};
        return true;
    }

private:
    struct Device {
        int fd = -1;
        JsDeviceState state;
    };

    QString path(int id) const { return dir_ + QStringLiteral("/js") + QString::number(id); }

    Device* open(int id) {
        if (id < 0 || id >= kMaxDevices)
            return nullptr;
        Device& d = devices_[id];
        if (d.fd < 0) {
            d.fd =
                ::open(QFile::encodeName(path(id)).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            d.state = JsDeviceState{};
        }
        return d.fd < 0 ? nullptr : &d;
    }

    // Reads every pending event; false (and the device closed) when it has gone away.
    bool drain(Device& d) {
        js_event events[64];
        for (;;) {
            const ssize_t n = ::read(d.fd, events, sizeof events);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return true;
                close(d);
                return false;
            }
            if (n == 0) // nothing more to read (a device node never ends its stream)
                return true;
            for (ssize_t i = 0; i < n / ssize_t(sizeof(js_event)); ++i)
                applyJsEvent(d.state, events[i]);
            if (size_t(n) < sizeof events)
                return true;
        }
    }

    static void close(Device& d) {
        if (d.fd >= 0)
            ::close(d.fd);
        d.fd = -1;
    }

    QString dir_;
    std::array<Device, kMaxDevices> devices_;
};

} // namespace

std::unique_ptr<Joystick> makeLinuxJoystick(const QString& deviceDir) {
    return std::make_unique<LinuxJoystick>(deviceDir);
}

} // namespace quillon
