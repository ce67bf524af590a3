#pragma once
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace quillon {
class Dialogs;
}

namespace quillon::binary {

// The binary preview's one window: the dump in Text1, the name and size below it.
class BinaryWindow : public QWidget {
    Q_OBJECT
public:
    explicit BinaryWindow(Dialogs& dialogs, QWidget* parent = nullptr);
    // Places the window, fills it for the file and shows it on top.
    void open(const QString& path);

    QPlainTextEdit* Text1;
    QLabel* Label3;
    QLabel* Label4;

private:
    Dialogs& dialogs_;
};

} // namespace quillon::binary
