#pragma once
// The "エフェクト" submenu of the picture menu and the effect routine behind it.
#include "main/pictures/effects.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace quillon {

class Dialogs;
class PictureView;
class PlayerWindow;

class PictureEffects : public QObject {
    Q_OBJECT
public:
    // Fills `menu` (the picture menu's "エフェクト"); everything is borrowed. dialogs asks for
    // the "指定する" values (may be null: those entries then do nothing).
    PictureEffects(QMenu* menu, PlayerWindow& window, PictureView& view, Dialogs* dialogs,
                   QObject* parent = nullptr);

    // The effect routine: kind 0 brightness (index 0..6), 1 blur, 2 mosaic (index 0..6 of
    // its entries), 3 grayscale, 4 negative, 5 emboss. At a zoom other than 100 % the working
    // picture is first redrawn at its shown size. Shows the result at once.
    void run(int kind, int index);

    QMenu* PicEffect00 = nullptr; // "明るさ調整"
    QList<QAction*> brightnessEntries; // PicEffect0010 ... PicEffect0016
    QAction* PicEffect01 = nullptr;    // "ぼかす"
    QMenu* PicEffect02 = nullptr;      // "モザイク"
    QList<QAction*> PicEffect002;      // the mosaic entries, index 5 the separator
    QAction* PicEffect03 = nullptr;
    QAction* PicEffect04 = nullptr;
    QAction* PicEffect05 = nullptr;

    // The file-list window, repainted with the player window when the busy cursor goes on
    // (none: only the player window).
    QWidget* fileListWindow = nullptr;

private:
    void busy(bool on);

    PlayerWindow& window_;
    PictureView& view_;
    Dialogs* dialogs_;
};

} // namespace quillon
