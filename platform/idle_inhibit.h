#pragma once
#include <QObject>
#include <QString>

namespace quillon {

// Keeps the screen awake while asked to: org.freedesktop.ScreenSaver's Inhibit on the session
// bus where a screen saver offers it, else the XDG desktop portal's Inhibit (idle), else, under
// X, the XScreenSaverSuspend of the X server's own saver. setInhibited(false), and the
// destructor, give the screen back by the same way it was held. Every failure leaves the
// screen to its saver and is not reported further. GUI thread only.
class IdleInhibitor : public QObject {
    Q_OBJECT
public:
    enum class Way { None, ScreenSaver, Portal, X11 };

    // busName: the Qt D-Bus connection to use ("" for the session bus).
    explicit IdleInhibitor(QString busName = {}, QObject* parent = nullptr);
    ~IdleInhibitor() override;

    // Asks for (true) or gives back (false) the awake screen; repeated calls with the same
    // value do nothing.
    void setInhibited(bool on);
    bool inhibited() const { return way_ != Way::None; }
    // How the screen is held now (None while it is not).
    Way way() const { return way_; }

private:
    bool inhibitScreenSaver();
    bool inhibitPortal();
    bool suspendX(bool on);

    QString busName_;
    Way way_ = Way::None;
    QString saverPath_;    // the object path the screen saver answered on
    uint cookie_ = 0;      // the screen saver's cookie
    QString portalHandle_; // the portal's request object
};

} // namespace quillon
