#include "main/mediainfo/rename_tools.h"

#include "common/paths.h"
#include "main/browser/file_list_window.h"
#include "main/core/item_state.h"
#include "main/mediainfo/media_info_reader.h"
#include "main/mediainfo/rename.h"
#include "main/mediainfo/rename_window.h"
#include "main/playback/engines.h"
#include "main/playback/player_window.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace quillon {

namespace {

enum PlaybackKind { NoPlayback = 0, OlderMedia = 1, NewerMedia = 2, Flash = 3 };
enum PlaybackState { Playing = 1, Paused = 2, Stopped = 3 };

// Longest list of failed files the completion message spells out.
constexpr int kFailuresShown = 10;

QString completionText(const QStringList& failed) {
    QString text = QStringLiteral("リネームが完了しました！");
    if (failed.isEmpty())
        return text;
    text +=
        QStringLiteral("\n\nリネームできなかったファイルがあります（%1個）：").arg(failed.size());
    for (int i = 0; i < failed.size() && i < kFailuresShown; ++i)
        text += QStringLiteral("\n") + failed[i];
    if (failed.size() > kFailuresShown)
        text += QStringLiteral("\nほか%1個").arg(failed.size() - kFailuresShown);
    return text;
}

} // namespace

RenameTools::RenameTools(FileListWindow& list, PlayerWindow& player, ItemState& item,
                         Services services, QObject* parent)
    : QObject(parent), m_list(list), m_player(player), m_item(item), m_services(services) {}

RenameTools::~RenameTools() {
    delete m_window.data();
}

RenameWindow* RenameTools::renameWindow() const {
    return m_window;
}

// --- Rename one file ----------------------------------------------------------------------

void RenameTools::renameOneFile(int row, int mode) {
    QListWidget* names = m_list.List1;
    QListWidget* pathList = m_list.List2;
    if (!m_services.dialogs || row < 0 || row >= names->count() || row >= pathList->count())
        return;
    const QString oldPath = pathList->item(row)->text();
    const QString oldName = names->item(row)->text();
    const QString folder = rename::folderWithSlashOf(oldPath);
    const QString proposal =
        mode == 1 ? rename::informationName(oldName, readMediaInfo(oldPath).text) : oldName;

    const QString answer =
        m_services.dialogs->input(QStringLiteral("新しいファイル名を入力してください。"),
                                  QStringLiteral("ファイルのリネーム"), proposal, &m_list);
    if (answer.isEmpty() || folder + answer == oldPath)
        return;
    // The list may have moved on while the box was open (the player walks the list).
    if (row >= pathList->count() || pathList->item(row)->text() != oldPath)
        row = m_list.pathRowOf(oldPath);
    if (row < 0)
        return;

    // What can be seen without touching the file is refused before playback is disturbed.
    if (rename::checkNewName(answer) != rename::RenameError::None) {
        showFailure(rename::failureReason({rename::RenameError::InvalidName, {}}, answer));
        return;
    }
    const QFileInfo target(folder + answer);
    if (target.exists() || target.isSymLink()) {
        showFailure(rename::failureReason({rename::RenameError::TargetExists, {}}, answer));
        return;
    }

    const bool isOpenItem = row == m_list.List1->selectedRow();
    Playback playback;
    if (isOpenItem) {
        playback = capturePlayback();
        // Cleared first, so taking the row out below selects (and opens) no neighbour.
        names->setCurrentRow(-1);
        unloadPlayback(playback);
    }

    const rename::RenameResult result = rename::renameInFolder(oldPath, answer);
    if (!result.ok()) {
        if (isOpenItem) {
            reopenRow(row);
            restorePlayback(playback);
        }
        showFailure(rename::failureReason(result, answer));
        return;
    }

    int newRow = -1;
    {
        // Rows above the selected one come and go here: its row number moves, which must not
        // open it again.
        const QSignalBlocker blockNames(names);
        delete names->takeItem(row);
        delete pathList->takeItem(row);
        // Both rows go in at one index: a name that some other row already shows (possible
        // in a virtual folder) must not pair the new path with that other row.
        newRow = m_list.insertSortedPair(answer, folder + answer);
    }
    if (isOpenItem)
        reopenRow(newRow);
    pathList->setCurrentRow(names->currentRow());
    m_list.refreshLists();
    if (isOpenItem)
        restorePlayback(playback);
}

RenameTools::Playback RenameTools::capturePlayback() const {
    Playback p;
    if (m_item.kind == ItemKind::Media) {
        if (m_item.newerEngine) {
            if (const NewerMediaEngine* e = m_player.WindowsMediaPlayer1) {
                p.kind = NewerMedia;
                p.position = e->currentPosition();
                const int s = e->playState();
                p.state = s == NewerMediaEngine::Playing  ? Playing
                          : s == NewerMediaEngine::Paused ? Paused
                                                          : Stopped;
            }
        } else if (const OlderMediaEngine* e = m_player.MediaPlayer1) {
            p.kind = OlderMedia;
            p.position = e->currentPosition();
            const int s = e->playState();
            p.state = s == OlderMediaEngine::Playing  ? Playing
                      : s == OlderMediaEngine::Paused ? Paused
                                                      : Stopped;
        }
    } else if (m_item.kind == ItemKind::Flash) {
        if (const FlashEngine* f = m_player.ShockwaveFlash1) {
            p.kind = Flash;
            p.frame = f->currentFrame();
            // Image 5 is hidden only in the playing look: a movie that halted on its own while
            // showing it counts as stopped and comes back on frame 0.
            const QLabel* pausedImage = m_player.Image1[5];
            p.state = f->isPlaying()                            ? Playing
                      : pausedImage && !pausedImage->isHidden() ? Paused
                                                                : Stopped;
        }
    }
    return p;
}

// The engine lets go of the file before it is renamed: files on shared folders cannot be
// renamed while they are open.
void RenameTools::unloadPlayback(const Playback& p) {
    switch (p.kind) {
    case OlderMedia:
        m_player.MediaPlayer1->setFileName(QString());
        break;
    case NewerMedia:
        m_player.WindowsMediaPlayer1->setUrl(QString());
        break;
    case Flash:
        m_player.ShockwaveFlash1->setMovie(QString());
        break;
    default:
        break;
    }
}

void RenameTools::restorePlayback(const Playback& p) {
    switch (p.kind) {
    case OlderMedia:
    case NewerMedia: {
        OlderMediaEngine* older = m_player.MediaPlayer1;
        NewerMediaEngine* newer = m_player.WindowsMediaPlayer1;
        if (p.kind == OlderMedia && older) {
            older->setCurrentPosition(p.position);
            p.state == Playing ? older->play() : p.state == Paused ? older->pause() : older->stop();
        } else if (p.kind == NewerMedia && newer) {
            newer->setCurrentPosition(p.position);
            p.state == Playing ? newer->play() : p.state == Paused ? newer->pause() : newer->stop();
        }
        break;
    }
    case Flash:
        if (FlashEngine* f = m_player.ShockwaveFlash1) {
            f->gotoFrame(p.frame);
            if (p.state == Playing)
                f->play();
            else if (p.state == Paused)
                f->stop();
            else
                f->gotoFrame(0);
        }
        break;
    default:
        break;
    }
}

// Selecting the row opens its item through the file list's own selection handling.
void RenameTools::reopenRow(int row) {
    m_list.ignoreNextClick = false;
    m_list.List1->setCurrentRow(row);
}

void RenameTools::showFailure(const QString& reason) {
    m_services.dialogs->message(QStringLiteral("リネームできませんでした。\n") + reason,
                                QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning, &m_list);
}

// --- The rename window --------------------------------------------------------------------

void RenameTools::openRenameWindow() {
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    m_window = new RenameWindow(m_list.twipsPerPixel());
    connect(m_window->Command1, &QPushButton::clicked, this, &RenameTools::renameAll);
    connect(m_window->checkout, &QAction::triggered, this, &RenameTools::dropSelectedEntries);
    fillRenameWindow();
    m_window->show();
    m_window->activateWindow();
    m_window->List1->setFocus();
}

void RenameTools::fillRenameWindow() {
    RenameWindow* w = m_window;
    w->List1->clear();
    w->List2->clear();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList names, fullPaths;
    const int rows = qMin(m_list.List1->count(), m_list.List2->count());
    for (int k = 0; k < rows; ++k) {
        const QString path = m_list.List2->item(k)->text();
        const QString information = readMediaInfo(path).text;
        if (information == u"Unknown")
            continue;
        names << rename::windowInformationName(m_list.List1->item(k)->text(), information);
        fullPaths << path;
    }
    w->List1->addItems(names);
    w->List2->addItems(fullPaths);
    QGuiApplication::restoreOverrideCursor();
}

void RenameTools::dropSelectedEntries() {
    RenameWindow* w = m_window;
    if (!w)
        return;
    for (int i = w->List1->count() - 1; i >= 0; --i) {
        if (!w->List1->item(i)->isSelected())
            continue;
        delete w->List1->takeItem(i);
        if (i < w->List2->count())
            delete w->List2->takeItem(i);
    }
}

void RenameTools::renameAll() {
    RenameWindow* w = m_window;
    if (!w || !m_services.dialogs)
        return;
    if (m_services.dialogs->message(QStringLiteral("リネームしますか？"), QStringLiteral("確認"),
                                    MsgButtons::YesNo, MsgIcon::Question, w) != MsgAnswer::Yes)
        return;
    w = m_window; // the user may have closed the window while the question was open
    if (!w)
        return;

    // One failing file does not stop the others; the user hears about it at the end.
    QStringList failed;
    const int rows = qMin(w->List1->count(), w->List2->count());
    for (int m = 0; m < rows; ++m) {
        const QString path = w->List2->item(m)->text();
        if (!rename::renameInFolder(path, w->List1->item(m)->text()).ok())
            failed << paths::fileNameOf(path);
    }
    m_services.dialogs->message(completionText(failed), QStringLiteral("リネームの完了"),
                                MsgButtons::Ok,
                                failed.isEmpty() ? MsgIcon::Information : MsgIcon::Warning, w);

    if (m_list.List2->count() > 0 && reloadFileList &&
        rename::folderWithSlashOf(m_list.List2->item(0)->text()) ==
            paths::withTrailingSlash(m_list.Dir1->path()))
        reloadFileList();
    if (m_window)
        m_window->close();
}

} // namespace quillon
