#include "main/playback/play_list.h"

#include "main/browser/file_list_window.h"
#include "main/core/settings.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"

#include <QAction>
#include <QSignalBlocker>

namespace quillon {

PlayList::PlayList(FileListWindow& files, PlayerWindow& player, const Settings& settings,
                   PlayerControl& control, QObject* parent)
    : QObject(parent), files_(files), settings_(settings), control_(control) {
    connect(&control_, &PlayerControl::endOfItem, this, &PlayList::endOfItem);
    connect(player.ListUpMenu, &QAction::triggered, this, [this] {
        if (selectPreviousItem)
            selectPreviousItem();
    });
    connect(player.ListClickMenu, &QAction::triggered, this, &PlayList::reclick);
    connect(player.ListDownMenu, &QAction::triggered, this, [this] {
        if (selectNextItem)
            selectNextItem();
    });
}

void PlayList::endOfItem() {
    if (settings_.OnceMore != 0) {
        if (settings_.AutoStart == 1)
            control_.play();
        return;
    }
    if (settings_.AutoMove == 0)
        return;
    if (files_.archiveFrameShown()) {
        ListBox* entries = files_.List4;
        // The selected row: a row the focus made current is no choice.
        const int row = entries->selectedRow();
        if (row != entries->count() - 1) {
            if (closeFrameController)
                closeFrameController();
            entries->setCurrentRow(row + 1);
            return;
        }
    }
    ListBox* list = files_.List1;
    const int n = list->count();
    const int i = list->selectedRow();
    if (i == n - 1) {
        if (n == 0)
            return;
        // The walk ends stopped on the first entry, whatever AutoStart says.
        list->setCurrentRow(0);
        control_.stop();
        return;
    }
    if (closeFrameController)
        closeFrameController();
    list->setCurrentRow(i + 1);
}

void PlayList::reclick() {
    ListBox* list = files_.List1;
    const int row = list->selectedRow();
    if (row < 0)
        return;
    list->setCurrentRow(-1);
    list->setCurrentRow(row);
}

void PlayList::addAddress(const QString& address) {
    // A row inserted above the selected one moves the selection with it, which the list
    // reports as a new selection; nothing was chosen, so nothing may open again.
    const QSignalBlocker quiet(files_.List1);
    files_.insertSortedPair(address, address);
}

} // namespace quillon
