#include "main/systools/display_mode_menu.h"

#include "platform/dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace quillon {

QString modeCaption(const DisplayMode& m) {
    return QStringLiteral("%1x%2 %3Bit").arg(m.width).arg(m.height).arg(m.bitsPerPixel);
}

std::optional<DisplayMode> parseModeCaption(const QString& caption) {
    const qsizetype x = caption.indexOf(QLatin1Char('x'));
    const qsizetype blank = caption.lastIndexOf(QLatin1Char(' '));
    if (x <= 0 || blank <= x || !caption.endsWith(QLatin1String("Bit")))
        return std::nullopt;
    bool okW = false, okH = false, okB = false;
    DisplayMode m;
    m.width = caption.left(x).toInt(&okW);
    m.height = caption.mid(x + 1, blank - x - 1).toInt(&okH);
    m.bitsPerPixel = caption.mid(blank + 1).chopped(3).toInt(&okB);
    if (!okW || !okH || !okB)
        return std::nullopt;
    return m;
}

bool modeQualifies(const DisplayMode& m) {
    return m.width > 799 && m.height > 599 &&
           (m.bitsPerPixel == 16 || m.bitsPerPixel == 24 || m.bitsPerPixel == 32);
}

DisplayModeMenu::DisplayModeMenu(const Services& services, QWidget* owner, QObject* parent)
    : QObject(parent), services_(services), owner_(owner) {
    FormMenu1 = new QMenu(QStringLiteral("解像度変更")); // ours, not the window's
    FormMenu1->setObjectName(QStringLiteral("FormMenu1"));
    for (int i = 0; i < kEntries; ++i) {
        QAction* a = FormMenu1->addAction(i == 0 ? QStringLiteral("(なし)") : QString());
        a->setObjectName(QStringLiteral("FormMenu11"));
        a->setProperty("index", i);
        a->setCheckable(true);
        a->setVisible(i == 0);
        connect(a, &QAction::triggered, this, [this, i] {
            // Qt flips a checkable entry on its own; the mark follows the display only.
            FormMenu11[i]->setChecked(checked_[i]);
            chooseMode(i);
        });
        FormMenu11[i] = a;
    }
}

DisplayModeMenu::~DisplayModeMenu() {
    delete FormMenu1;
}

void DisplayModeMenu::setChecked(int i, bool on) {
    checked_[i] = on;
    FormMenu11[i]->setChecked(on);
}

QString DisplayModeMenu::currentModeCaption() const {
    QSize px;
    if (hooks.screenPixels)
        px = hooks.screenPixels();
    else if (const QScreen* s = QGuiApplication::primaryScreen())
        px = s->geometry().size() * s->devicePixelRatio();
    const int bpp = services_.displayModes ? services_.displayModes->desktopBitsPerPixel() : 0;
    return modeCaption({bpp, px.width(), px.height()});
}

void DisplayModeMenu::fillModeEntries() {
    DisplayModes* display = services_.displayModes;
    if (!display)
        return;
    const QString current = currentModeCaption();
    int k = 0;
    for (const DisplayMode& mode : display->enumerate()) {
        if (k >= kEntries)
            break;
        if (!modeQualifies(mode))
            continue;
        const QString caption = modeCaption(mode);
        bool present = false;
        for (const QAction* a : FormMenu11)
            present = present || a->text() == caption;
        if (present || display->test(mode) != 0)
            continue;
        FormMenu11[k]->setVisible(true);
        if (caption == current)
            setChecked(k, true);
        FormMenu11[k]->setText(caption);
        ++k;
    }
}

void DisplayModeMenu::chooseMode(int i) {
    if (i < 0 || i >= kEntries || checked_[i] || !services_.displayModes)
        return;
    const auto mode = parseModeCaption(FormMenu11[i]->text());
    if (!mode)
        return;
    int result = services_.displayModes->test(*mode);
    if (result >= 0)
        result = services_.displayModes->change(*mode);
    if (result == 0) {
        for (int j = 0; j < kEntries; ++j)
            setChecked(j, false);
        setChecked(i, true);
        if (hooks.relayOut)
            hooks.relayOut(QSize(mode->width, mode->height));
        return;
    }
    if (!services_.dialogs)
        return;
    if (result == 1)
        services_.dialogs->message(
            QStringLiteral("このディスプレイ設定を有効にするには、再起動が必要です。"),
            QStringLiteral("Quillon"), MsgButtons::Ok, MsgIcon::None, owner_);
    else
        services_.dialogs->message(QStringLiteral("解像度変更に失敗しました。"),
                                   QStringLiteral("Quillon"), MsgButtons::Ok, MsgIcon::None,
                                   owner_);
}

} // namespace quillon
