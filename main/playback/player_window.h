#pragma once
#include <QWidget>

class QLineEdit;

namespace quillon {

// The player window: the engines' host, the bottom bar of buttons and sliders, and the
// hidden mailbox field Text3 through which a second start hands over its argument.
class PlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWindow(QWidget* parent = nullptr);

    QLineEdit* Text3 = nullptr; // the mailbox field (hidden)
};

} // namespace quillon
