#include "main/playback/save_slots.h"

#include "common/ini.h"
#include "common/numbers.h"
#include "main/core/item_state.h"
#include "main/playback/engines.h"
#include "main/playback/player_window.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>
#include <limits>

namespace quillon {
namespace saveslots {

QString sectionName(int slot) {
    return QStringLiteral("SAVE") + QString::number(slot);
}

qint32 storedTime(const QString& fileTime) {
    const double t = std::floor(toNumber(fileTime));
    if (!std::isfinite(t))
        return 0;
    // Held in 32 bits: a value beyond them is taken as the nearest one that fits.
    return qint32(qBound(double(std::numeric_limits<qint32>::min()), t,
                         double(std::numeric_limits<qint32>::max())));
}

QString caption(const QString& fileName, const QString& fileTime) {
    const qint32 t = storedTime(fileTime);
    const QString head = QStringLiteral("[ ") + fileName + QStringLiteral(" ] - ");
    const QString tail = fileName.right(4).toLower();
    if (tail == QStringLiteral(".swf") || tail == QStringLiteral(".dcr"))
        return head + QString::number(t) + QStringLiteral("フレーム");
    const qint32 seconds = t % 60;
    QString ss = QString::number(seconds);
    if (ss.size() == 1)
        ss.prepend(u'0');
    return head + QString::number(t / 60) + u':' + ss;
}

std::optional<Record> recordFor(const QString& path, double position) {
    // An address (or anything not rooted in the file system) names no folder to come back to.
    if (!path.startsWith(u'/'))
        return std::nullopt;
    const qsizetype cut = path.lastIndexOf(u'/');
    Record r;
    const QFileInfo info(path);
    if (info.isFile())
        r.fileName = info.fileName();
    r.fileDir = cut == 0 ? QStringLiteral("/") : path.left(cut);
    const double t = std::floor(position);
    r.fileTime = QString::number(
        std::isfinite(t) ? qint64(qBound(0.0, t, double(std::numeric_limits<qint32>::max()))) : 0);
    return r;
}

} // namespace saveslots

SaveSlots::SaveSlots(PlayerWindow& window, const ItemState& item, const ini::Module& settingsFile,
                     QObject* parent)
    : QObject(parent), window_(window), item_(item), ini_(settingsFile) {
    window_.Label2->installEventFilter(this);
    window_.Label1->installEventFilter(this);
    for (int n = 1; n <= saveslots::kSlotCount; ++n) {
        connect(window_.SaveMenu[n], &QAction::triggered, this, [this, n] { saveSlot(n); });
        connect(window_.LoadMenu[n], &QAction::triggered, this, [this, n] { loadSlot(n); });
    }
}

bool SaveSlots::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == window_.Label2 || watched == window_.Label1)) {
        // Released over the label: a press that slid off it is no choice.
        auto* me = static_cast<QMouseEvent*>(event);
        auto* label = static_cast<QWidget*>(watched);
        if (label->rect().contains(me->position().toPoint()))
            openSlotMenu(watched == window_.Label2, me->button());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QPoint SaveSlots::menuPosition(bool save) const {
    const QLabel* label = save ? window_.Label2 : window_.Label1;
    const QPoint topLeft = label->mapTo(&window_, QPoint(0, 0));
    return QPoint(topLeft.x() + label->width(), topLeft.y() + window_.toPixels(200));
}

void SaveSlots::openSlotMenu(bool save, Qt::MouseButton button) {
    if (button != Qt::LeftButton)
        return;
    window_.setFocus();
    refreshSlotCaptions();
    QMenu* menu = save ? window_.SaveMenuOpen : window_.LoadMenuOpen;
    menu->popup(window_.mapToGlobal(menuPosition(save)));
}

void SaveSlots::refreshSlotCaptions() {
    for (int n = 1; n <= saveslots::kSlotCount; ++n) {
        const QString section = saveslots::sectionName(n);
        const QString name = ini_.read(section, QStringLiteral("FileName"));
        if (name.isEmpty())
            continue;
        const QString text =
            saveslots::caption(name, ini_.read(section, QStringLiteral("FileTime")));
        window_.SaveMenu[n]->setText(text);
        window_.LoadMenu[n]->setText(text);
    }
}

void SaveSlots::saveSlot(int n) {
    if (n < 1 || n > saveslots::kSlotCount)
        return;
    QString path;
    double at = 0;
    if (item_.kind == ItemKind::Media && item_.newerEngine) {
        if (NewerMediaEngine* e = window_.WindowsMediaPlayer1) {
            path = e->url();
            at = e->currentPosition();
        }
    } else if (item_.kind == ItemKind::Media) {
        if (OlderMediaEngine* e = window_.MediaPlayer1) {
            path = e->fileName();
            at = e->currentPosition();
        }
    } else if (item_.kind == ItemKind::Flash) {
        if (FlashEngine* e = window_.ShockwaveFlash1) {
            path = e->movie();
            at = e->currentFrame();
        }
    }
    if (path.isEmpty())
        return;
    const std::optional<saveslots::Record> r = saveslots::recordFor(path, at);
    if (!r)
        return;
    // The three keys go in together, so a slot never holds one item's name with another's
    // folder or time.
    ini_.writeAll(saveslots::sectionName(n), {{QStringLiteral("FileName"), r->fileName},
                                              {QStringLiteral("FileDir"), r->fileDir},
                                              {QStringLiteral("FileTime"), r->fileTime}});
}

void SaveSlots::loadSlot(int n) {
    if (n < 1 || n > saveslots::kSlotCount)
        return;
    const QString section = saveslots::sectionName(n);
    const QString name = ini_.read(section, QStringLiteral("FileName"));
    const QString dir = ini_.read(section, QStringLiteral("FileDir"));
    const QString time = ini_.read(section, QStringLiteral("FileTime"));
    const qint32 t = time.isEmpty() ? 0 : saveslots::storedTime(time);
    if (name.isEmpty())
        return;

    if (hooks.clearReselectFlags)
        hooks.clearReselectFlags();
    if (hooks.switchToFileMode)
        hooks.switchToFileMode();
    if (hooks.goToFolder)
        hooks.goToFolder(dir);
    if (hooks.selectFirstRowStartingWith)
        hooks.selectFirstRowStartingWith(name);

    OlderMediaEngine* older = window_.MediaPlayer1;
    NewerMediaEngine* newer = window_.WindowsMediaPlayer1;
    FlashEngine* flash = window_.ShockwaveFlash1;
    const bool newerItem = item_.kind == ItemKind::Media && item_.newerEngine;
    if (newerItem && newer) {
        newer->setCurrentPosition(t);
    } else if (item_.kind == ItemKind::Media && older) {
        older->setCurrentPosition(t);
    } else if (item_.kind == ItemKind::Flash && flash) {
        flash->gotoFrame(t);
        if (hooks.setFlashSeekBar)
            hooks.setFlashSeekBar(t);
    }

    // Everything stands still at the slot's place. The newer engine's stop would rewind it to
    // the start, so the item it holds is paused there instead (once open, when still opening).
    if (newer)
        newerItem ? newer->pause() : newer->stop();
    if (older)
        older->stop();
    if (flash)
        flash->stop();
    if (hooks.onLoaded)
        hooks.onLoaded(n, t);
}

} // namespace quillon
