// How App connects Open from outside, the mailbox and the exit to the windows and parts.
#include "main/app/app.h"

#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/core/single_instance.h"
#include "main/playback/player_window.h"
#include "main/playback/window_behaviour.h"
#include "platform/termination_signals.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace quillon {
namespace {

QString kindName(OutsideKind k) {
    switch (k) {
    case OutsideKind::Empty:
        return QStringLiteral("empty");
    case OutsideKind::Local:
        return QStringLiteral("local");
    case OutsideKind::WebAll:
        return QStringLiteral("web-all");
    case OutsideKind::WebLines:
        return QStringLiteral("web-lines");
    case OutsideKind::WebUrl:
        return QStringLiteral("web-url");
    }
    return {};
}

} // namespace

void App::wireOpenTargets() {
    OpenTargets& t = openTargets;
    FileListWindow* w = fileList_.get();
    t.bringPlayerToFront = [this] { bringToFront(player_.get()); };
    t.inLinkView = [w] { return w->Command10 && !w->Command10->isHidden(); };
    t.switchToFileMode = [this] { folderBrowser_->switchMode(0); };
    t.switchToWebMode = [this] { folderBrowser_->switchMode(1); };
    t.goToFolder = [this](const QString& folder) {
        if (!QFileInfo(folder).isDir())
            return false;
        folderBrowser_->goToFolder(folder);
        return true;
    };
    t.selectFullPath = [this](const QString& path) { return folderBrowser_->selectFullPath(path); };
    t.relistFolder = [this] { folderBrowser_->listFolder(); };
    t.isFolder = [](const QString& path) { return QFileInfo(path).isDir(); };
    // The web list is kept sorted by name, so an address from outside goes to its place.
    t.addToPlayList = [w](const QString& text) { return w->insertSortedPair(text, text); };
    t.selectPlayListEntry = [w](int row) {
        if (row >= 0 && row < w->List1->count())
            w->List1->setCurrentRow(row);
    };
    t.playListFirstEntryEmpty = [w] {
        return w->List1->count() == 0 || w->List1->item(0)->text().isEmpty();
    };
    t.refreshPlayList = [w] { w->List1->update(); };
    t.alignPathList = [w] { w->mirrorPathList(); };
    t.setMailboxSilently = [this](const QString& text) {
        writingMailbox_ = true;
        player_->Text3->setText(text);
        writingMailbox_ = false;
    };
    t.measurePlayListExtent = [w] { FileListWindow::setHorizontalExtent(w->List1); };
    // The web steps (closeDownloader, clearLinkViewFlag, openLinkView, harvestLinks,
    // returnToPlainWebMode, expandRange) are filled in app_web.cpp.
}

void App::openFromOutside(const QString& text) {
    const OutsideRequest r = classifyOutsideText(normaliseOutsideText(text), openTargets.isFolder);
    log(QStringLiteral("open\t%1\t%2\t%3").arg(kindName(r.kind), r.text, r.folder));
    quillon::openFromOutside(text, openTargets);
}

void App::receiveHandOff(const QString& text) {
    log(QStringLiteral("handoff\t") + text);
    // Put into the mailbox field quietly, then opened once: the same text twice in a row
    // (or an empty text) must still bring the window to front.
    openTargets.setMailboxSilently(text);
    openFromOutside(text);
}

void App::wireMailboxField() {
    connect(player_->Text3, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!writingMailbox_)
            openFromOutside(text);
    });
}

void App::wireExit() {
    onExitSequence = [this] { runExitSequence(); };
    player_->installEventFilter(this);
    fileList_->installEventFilter(this);
    if (config_.handleTerminationSignals) {
        signals_ = new TerminationSignals(this);
        connect(signals_, &TerminationSignals::terminationRequested, this,
                [this](int) { player_->close(); });
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this] { player_->close(); });
}

bool App::eventFilter(QObject* watched, QEvent* event) {
    // A window manager frames the windows only after they are shown: once the frame is
    // known, the window is placed again so that its outer rectangle is the tiled one.
    const int which = watched == fileList_.get() ? 0 : watched == player_.get() ? 1 : -1;
    if (which >= 0 && framePending_[which] && item_.startupDone &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        auto* w = static_cast<QWidget*>(watched);
        const QSize frame = w->frameGeometry().size() - w->geometry().size();
        if (frame != QSize(0, 0) && frame != placedFrame_[which]) {
            framePending_[which] = false;
            const bool wide = which == 1 && behaviour_ && behaviour_->wide();
            if (!wide && !w->isMaximized() && !w->isFullScreen())
                QTimer::singleShot(0, this, [this, which] { placeTiled(which); });
        }
    }
    if (watched == fileList_.get() && event->type() == QEvent::Close && !exiting_) {
        // The list's own close button gives the wide view, from which Esc or "wide" brings
        // the list back; closing it outright would leave a gap nothing fills.
        event->ignore();
        if (behaviour_ && !behaviour_->wide())
            behaviour_->wideToggle();
        return true;
    }
    if (watched == player_.get() && event->type() == QEvent::Close && !exiting_) {
        exiting_ = true;
        // From now on a second start runs a program of its own: handed to this instance, which
        // is going away, its argument would be lost and nothing would show.
        mailbox_.reset();
        log(QStringLiteral("exiting"));
        if (onExitSequence)
            onExitSequence();
        log(QStringLiteral("exit"));
        // Quit once the close has gone through; the close itself is never cancelled.
        const auto quit = config_.quit ? config_.quit : [] { QCoreApplication::quit(); };
        QTimer::singleShot(0, this, quit);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillon
