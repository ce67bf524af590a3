#include "main/playback/player_window.h"

#include <QLineEdit>

namespace quillon {

PlayerWindow::PlayerWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Quillon"));
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->hide();
}

} // namespace quillon
