#include "platform/idle_inhibit.h"

#include "platform/mpris.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QGuiApplication>
#include <QVariantMap>


namespace quillon {

namespace {
const QString kSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kReason = QStringLiteral("動画を再生中");
// The bus calls wait at most this long: a hung screen saver must not hold up playing.
constexpr int kCallTimeoutMs = 2000;
constexpr uint kPortalIdleFlag = 8;

QDBusConnection busFor(const QString& name) {
    if (name.isEmpty() && !sessionBusConfigured())
        return QDBusConnection(QStringLiteral("quillon-no-bus")); // not connected
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}
} // namespace

IdleInhibitor::IdleInhibitor(QString busName, QObject* parent)
    : QObject(parent), busName_(std::move(busName)) {}

IdleInhibitor::~IdleInhibitor() {
    setInhibited(false);
}

void IdleInhibitor::setInhibited(bool on) {
    if (on == inhibited())
        return;
    if (on) {
        if (inhibitScreenSaver())
            way_ = Way::ScreenSaver;
        else if (inhibitPortal())
            way_ = Way::Portal;
        else if (suspendX(true))
            way_ = Way::X11;
        return;
    }
    QDBusConnection bus = busFor(busName_);
    switch (way_) {
    case Way::ScreenSaver: {
        QDBusMessage m = QDBusMessage::createMethodCall(kSaverService, saverPath_, kSaverService,
                                                        QStringLiteral("UnInhibit"));
        m << cookie_;
        bus.call(m, QDBus::Block, kCallTimeoutMs);
        break;
    }
    case Way::Portal:
        bus.call(QDBusMessage::createMethodCall(kPortalService, portalHandle_,
                                                QStringLiteral("org.freedesktop.portal.Request"),
                                                QStringLiteral("Close")),
                 QDBus::Block, kCallTimeoutMs);
        break;
    case Way::X11:
        suspendX(false);
        break;
    case Way::None:
        break;
    }
    way_ = Way::None;
}

bool IdleInhibitor::inhibitScreenSaver() {
    QDBusConnection bus = busFor(busName_);
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(kSaverService).value())
        return false;
    // GNOME and most others answer on the long path, older KDE on the short one.
    for (const QString& path :
         {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")}) {
        QDBusMessage m = QDBusMessage::createMethodCall(kSaverService, path, kSaverService,
                                                        QStringLiteral("Inhibit"));
        m << QStringLiteral("Quillon") << kReason;
        const QDBusReply<uint> reply = bus.call(m, QDBus::Block, kCallTimeoutMs);
        if (reply.isValid()) {
            saverPath_ = path;
            cookie_ = reply.value();
            return true;
        }
    }
    return false;
}

bool IdleInhibitor::inhibitPortal() {
    QDBusConnection bus = busFor(busName_);
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(kPortalService).value())
        return false;
    QDBusMessage m = QDBusMessage::createMethodCall(
        kPortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    QVariantMap options;
    options.insert(QStringLiteral("reason"), kReason);
    m << QString() << kPortalIdleFlag << options;
    const QDBusReply<QDBusObjectPath> reply = bus.call(m, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid())
        return false;
    portalHandle_ = reply.value().path();
    return true;
}

} // namespace quillon

// Xlib's macros (None, Bool, ...) would clash with the names above: its part comes last.
#ifdef QUILLON_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#endif

namespace quillon {

bool IdleInhibitor::suspendX(bool on) {
#ifdef QUILLON_HAVE_XSS
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    Display* d = x11 ? x11->display() : nullptr;
    int event = 0, error = 0;
    if (!d || !XScreenSaverQueryExtension(d, &event, &error))
        return false;
    XScreenSaverSuspend(d, on ? True : False);
    // A blank already on screen goes away now rather than at the next key.
    if (on)
        XResetScreenSaver(d);
    XFlush(d);
    return true;
#else
    (void)on;
    return false;
#endif
}

} // namespace quillon
