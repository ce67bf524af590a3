#pragma once
#include "platform/services.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace quillon {

class PlayerWindow;

// The player window's web address bar for web page items: the URL box Text1, the status box
// Text2 and the buttons "移動", "<", ">" and "リストに追加"; and the focus rule of the
// mouse-lock mode for the browser and the Flash view. Connects in its constructor; the window
// is borrowed and outlives it (its engines must be hosted before). GUI thread only.
class WebAddressBar : public QObject {
    Q_OBJECT
public:
    WebAddressBar(PlayerWindow& window, Services services, QObject* parent = nullptr);

    // Filled by the file-list window: whether it is in web mode.
    std::function<bool()> isWebMode;
    // Filled by the play list: Add address.
    std::function<void(const QString& address)> addToPlayList;

    // "移動": the browser goes to the URL box text.
    void go();
    void back();
    void forward();
    // "リストに追加": an address beginning with "http://" joins the play list; anything else
    // gets "アドレスを入力してください。" and is not added.
    void addToList();
    // A changed URL box: the box and the four buttons are usable only in web mode.
    void urlTextChanged();

    // The browser or the Flash view got the focus while the mouse-lock mode is on: the focus
    // moves to the focus button Command1.
    void focusChanged(QWidget* old, QWidget* now);

private:
    bool mouseLockOn() const;

    PlayerWindow& window_;
    Services services_;
};

} // namespace quillon
