#include "main/playback/web_address_bar.h"

#include "main/playback/engines.h"
#include "main/playback/player_window.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillon {

WebAddressBar::WebAddressBar(PlayerWindow& window, Services services, QObject* parent)
    : QObject(parent), window_(window), services_(services) {
    connect(window_.Command8, &QPushButton::clicked, this, &WebAddressBar::go);
    // Return in the URL box is "移動" (the box is usable only in web mode).
    connect(window_.Text1, &QLineEdit::returnPressed, this, [this] {
        if (window_.Text1->isEnabled())
            go();
    });
    connect(window_.Command9, &QPushButton::clicked, this, &WebAddressBar::back);
    connect(window_.Command10, &QPushButton::clicked, this, &WebAddressBar::forward);
    connect(window_.Command11, &QPushButton::clicked, this, &WebAddressBar::addToList);
    connect(window_.Text1, &QLineEdit::textChanged, this, &WebAddressBar::urlTextChanged);
    if (BrowserEngine* browser = window_.WebBrowser1) {
        connect(browser, &BrowserEngine::statusTextChanged, window_.Text2, &QLineEdit::setText);
        connect(browser, &BrowserEngine::titleChanged, this,
                [this] { window_.Text1->setText(window_.WebBrowser1->locationUrl()); });
    }
    // The engines' own focus widgets may be children of theirs, so the focus is watched
    // application-wide.
    connect(qApp, &QApplication::focusChanged, this, &WebAddressBar::focusChanged);
}

void WebAddressBar::go() {
    if (window_.WebBrowser1)
        window_.WebBrowser1->navigate(window_.Text1->text());
}

void WebAddressBar::back() {
    if (window_.WebBrowser1)
        window_.WebBrowser1->goBack();
}

void WebAddressBar::forward() {
    if (window_.WebBrowser1)
        window_.WebBrowser1->goForward();
}

void WebAddressBar::addToList() {
    const QString address = window_.Text1->text();
    if (!address.startsWith(QLatin1String("http://")) &&
        !address.startsWith(QLatin1String("https://"))) {
        if (services_.dialogs)
            services_.dialogs->message(QStringLiteral("アドレスを入力してください。"),
                                       QStringLiteral("Quillon"), MsgButtons::Ok, MsgIcon::None,
                                       &window_);
        return;
    }
    if (addToPlayList)
        addToPlayList(address);
}

void WebAddressBar::urlTextChanged() {
    const bool web = isWebMode && isWebMode();
    for (QWidget* w :
         std::initializer_list<QWidget*>{window_.Text1, window_.Command8, window_.Command9,
                                         window_.Command10, window_.Command11})
        w->setEnabled(web);
}

bool WebAddressBar::mouseLockOn() const {
    return window_.Label6->palette().color(QPalette::Window) == QColor(255, 255, 255);
}

void WebAddressBar::focusChanged(QWidget*, QWidget* now) {
    if (!now || !mouseLockOn())
        return;
    auto inside = [now](QWidget* view) { return view && (view == now || view->isAncestorOf(now)); };
    // In mouse-lock mode the focus stays on the focus button.
    if (inside(window_.WebBrowser1) || inside(window_.ShockwaveFlash1))
        window_.Command1->setFocus();
}

} // namespace quillon
