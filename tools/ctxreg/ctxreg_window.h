#pragma once
#include <QWidget>

class QPushButton;

namespace quillon {
class Dialogs;
class RegistryStore;
}

namespace quillon::ctxreg {

struct BrowserSetup;

// frmMain: the two buttons of the registrar. A run that ends the program closes the window.
class CtxregWindow : public QWidget {
    Q_OBJECT
public:
    // scriptFolder: where the script pages lie (the registrar's own folder).
    // desktop: what the desktop's browsers get besides (see browser_setup.h); borrowed.
    CtxregWindow(RegistryStore& store, Dialogs& dialogs, QString scriptFolder,
                 QWidget* parent = nullptr, const BrowserSetup* desktop = nullptr);

    QPushButton* cmdReg;
    QPushButton* cmdUnReg;

private:
    void refreshButtons();

    RegistryStore& store_;
    Dialogs& dialogs_;
    QString folder_;
    const BrowserSetup* desktop_;
};

} // namespace quillon::ctxreg
