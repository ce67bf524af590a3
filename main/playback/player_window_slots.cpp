// The player window's slot labels and slot menus.
#include "main/playback/player_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace quillon {

QString PlayerWindow::emptySlotCaption(int slot) {
    // Ideographic space, then the slot number in full-width digits.
    return QStringLiteral("\u3000＜空データ") + QChar(char16_t(0xFF10 + slot)) +
           QStringLiteral("＞");
}

void PlayerWindow::buildSlotControls() {
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, bottomBar);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    Label2 = label("Label2", QStringLiteral("\u3000セ｜ブ▼"));
    Label1 = label("Label1", QStringLiteral("\u3000ロ｜ド▲"));

    const auto menu = [this](const char* name, const QString& title, const char* headingName,
                             const QString& heading, QAction*& headingAction,
                             const char* separatorName, QAction*& separator, const char* entryName,
                             std::array<QAction*, 7>& entries) {
        auto* m = new QMenu(title, this);
        m->setObjectName(QLatin1String(name));
        headingAction = m->addAction(heading);
        headingAction->setObjectName(QLatin1String(headingName));
        separator = m->addSeparator();
        separator->setObjectName(QLatin1String(separatorName));
        for (int n = 1; n <= 6; ++n) {
            entries[n] = m->addAction(emptySlotCaption(n));
            entries[n]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(entryName)).arg(n));
        }
        return m;
    };
    SaveMenuOpen =
        menu("SaveMenuOpen", QStringLiteral("セーブメニュー"), "SaveMenuOpen1",
             QStringLiteral("＜セーブ＞"), SaveMenuOpen1, "SaveSen", SaveSen, "SaveMenu", SaveMenu);
    LoadMenuOpen =
        menu("LoadMenuOpen", QStringLiteral("ロードメニュー"), "LoadMenuOpen1",
             QStringLiteral("＜ロード＞"), LoadMenuOpen1, "LoadSen", LoadSen, "LoadMenu", LoadMenu);
}

void PlayerWindow::placeSlotControls() {
    // Right of the mouse-lock field, in the bottom bar: below the views and clear of the
    // other controls whatever the window's size.
    const int width = qMax(1080, Label2->sizeHint().width() * tpp_);
    place(Label2, 7500, 200, width, 360);
    place(Label1, 7500 + width + 120, 200, width, 360);
}

} // namespace quillon
