#include "tools/ctxreg/ctxreg_window.h"

#include "platform/companion_window.h"
#include "tools/ctxreg/browser_setup.h"
#include "tools/ctxreg/menu_ext.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace quillon::ctxreg {

CtxregWindow::CtxregWindow(RegistryStore& store, Dialogs& dialogs, QString scriptFolder,
                           QWidget* parent, const BrowserSetup* desktop)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      store_(store), dialogs_(dialogs), folder_(std::move(scriptFolder)),
      desktop_(desktop) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("IEメニュー登録"));
    setFixedSize(twipsToPixels(3840), twipsToPixels(810));
    const int half = width() / 2;
    cmdReg = new QPushButton(QStringLiteral("ｲﾝｽﾄｰﾙ(&R)"), this);
    cmdReg->setObjectName(QStringLiteral("cmdReg"));
    cmdReg->setGeometry(8, 8, half - 12, height() - 16);
    cmdUnReg = new QPushButton(QStringLiteral("ｱﾝｲﾝｽﾄｰﾙ(&U)"), this);
    cmdUnReg->setObjectName(QStringLiteral("cmdUnReg"));
    cmdUnReg->setGeometry(half + 4, 8, half - 12, height() - 16);

    connect(cmdReg, &QPushButton::clicked, this, [this] {
        if (install(store_, dialogs_, folder_, this, desktop_) == After::Close)
            close();
        else
            refreshButtons();
    });
    connect(cmdUnReg, &QPushButton::clicked, this, [this] {
        if (uninstall(store_, dialogs_, this, desktop_) == After::Close)
            close();
        else
            refreshButtons();
    });
    refreshButtons();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.center() - rect().center());
    }
}

void CtxregWindow::refreshButtons() {
    const bool on = installed(store_) || (desktop_ && isSetUp(*desktop_));
    cmdReg->setEnabled(!on);
    cmdUnReg->setEnabled(on);
}

} // namespace quillon::ctxreg
