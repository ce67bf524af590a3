#pragma once
#include <QWidget>

class QPushButton;

namespace quillon {
class Dialogs;
class RegistryStore;
}

namespace quillon::ctxreg {

// frmMain: the two buttons of the registrar. A run that ends the program closes the window.
class CtxregWindow : public QWidget {
    Q_OBJECT
public:
    // scriptFolder: where the script pages lie (the registrar's own folder).
    CtxregWindow(RegistryStore& store, Dialogs& dialogs, QString scriptFolder,
                 QWidget* parent = nullptr);

    QPushButton* cmdReg;
    QPushButton* cmdUnReg;

private:
    void refreshButtons();

    RegistryStore& store_;
    Dialogs& dialogs_;
    QString folder_;
};

} // namespace quillon::ctxreg
