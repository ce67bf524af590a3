#include "main/playback/item_opener.h"

#include "common/paths.h"
#include "common/textfile.h"
#include "common/wildcard.h"
#include "engines/browser_engine.h"
#include "engines/ruffle_scheme.h"
#include "main/browser/shortcut.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/pictures/picture_view.h"
#include "main/playback/engines.h"
#include "main/playback/item_opener_rules.h"
#include "main/playback/media_tag.h"
#include "main/playback/player_window.h"
#include "platform/archive_libraries.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/processes.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace quillon {

using namespace opener;

namespace {

QString archiveLibraryName(const QString& extension) {
    if (extension == QStringLiteral("zip"))
        return QStringLiteral("UNZIP32.DLL");
    if (extension == QStringLiteral("lzh"))
        return QStringLiteral("UNLHA32.DLL");
    if (extension == QStringLiteral("rar"))
        return QStringLiteral("UNRAR.DLL");
    if (extension == QStringLiteral("cab"))
        return QStringLiteral("CAB32.DLL");
    if (extension == QStringLiteral("gca"))
        return QStringLiteral("UNGCA32.DLL");
    if (extension == QStringLiteral("tar"))
        return QStringLiteral("TAR32.DLL");
    return {};
}

template <typename F, typename... Args> void callHook(const F& hook, Args&&... args) {
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace

ItemOpener::ItemOpener(PlayerWindow& window, PictureView& pictures, ItemState& state,
                       const Settings& settings, const AppPaths& paths, Services services,
                       QObject* parent)
    : QObject(parent), window_(window), pictures_(pictures), state_(state), settings_(settings),
      paths_(paths), services_(services) {}

ListMode ItemOpener::mode() const {
    return hooks.listMode ? hooks.listMode() : ListMode::File;
}

void ItemOpener::openItem(const QString& pathIn, const QString& nameIn, int origin) {
    QString path = pathIn;
    QString name = nameIn;
    converted_ = false;
    // Waits below let events run, so another open may start meanwhile; the latest one wins.
    const quint64 serial = ++openSerial_;

    // 1. Nothing else may hold on to the previous item.
    callHook(hooks.closeDownloader);
    callHook(hooks.closeFrameController);

    // 2.
    QString key = path.toLower();
    const QSize area = window_.displayAreaTwips();

    // 3. A shortcut stands for its target.
    if (isShortcutName(name) && settings_.LinkOpen == 1) {
        // Open from outside opens the target at once, so shortcuts naming each other would
        // recurse without end; a chain longer than any real one stops here.
        if (shortcutDepth_ >= kMaxShortcutChain)
            return;
        ++shortcutDepth_;
        callHook(hooks.openFromOutside, resolveShortcut(path));
        --shortcutDepth_;
        return;
    }

    // 4.
    state_.currentName = name;
    if (mode() == ListMode::VirtualFolder) {
        const qsizetype cut = path.size() - name.size() - 1;
        state_.currentFolder = cut >= 0 ? path.left(cut) : QString();
    } else {
        state_.currentFolder = hooks.listFolder ? hooks.listFolder() : QString();
    }
    state_.kind = ItemKind::Media;
    if (origin == 0)
        callHook(hooks.syncPathListSelection);

    // 5.
    if (tagCheckSaysStop(path, key) || serial != openSerial_)
        return;

    // 6.
    if (archiveHandled(path, key, origin))
        return;

    // 7.
    resetWindow();

    // 8.
    const std::optional<ScriptMatch> script = findScript(scripts_, key);
    scriptIndex_ = script ? script->index : -1;

    // 9.
    resetSeekBar();

    // 10.
    convertMusic(path, key, name);
    if (serial != openSerial_)
        return;

    // 11.
    const bool newer = isNewerEngineName(key);
    state_.newerEngine = newer;

    // 12. A picture a plug-in takes is decoded once, by the plug-in (below): the media engine
    // is not given the file as well, where it would decode it a second time beside the
    // plug-in's bitmap.
    const bool picturePattern = isStandardPictureName(key);
    const bool pluginTakes = hooks.pluginLookup && hooks.pluginLookup(path);
    const bool pluginPicture =
        pluginTakes && !script && !isUrl(key) && !picturePattern && hooks.showPluginPicture;
    const bool media =
        !pluginPicture && (newer || (!script && !state_.browserOpen && !isNonMediaName(key)));
    if (media) {
        showMedia(path, newer);
    } else {
        if (window_.MediaPlayer1)
            window_.MediaPlayer1->setFileName(QString());
        if (window_.WindowsMediaPlayer1)
            window_.WindowsMediaPlayer1->clearPlaylist();
        // The emptied engine's frame would otherwise keep its last video frame over the
        // picture or page that replaces it.
        window_.newerEngineFrame->hide();
        state_.engineInUse = false;
    }

    // 13.
    if (path.isEmpty())
        window_.setWindowTitle(QStringLiteral("Quillon"));
    else if (converted_)
        // The converted sound is what plays, so its name is the title.
        window_.setWindowTitle(opener::windowTitle(QString(), name));
    else
        updateWindowTitle();
    if (window_.Check1->isChecked())
        callHook(hooks.showTimeInTitle);

    // 14.
    if (pluginPicture) {
        hooks.showPluginPicture(path);
        state_.kind = ItemKind::PluginPicture;
    }

    // 15.
    if (picturePattern && !isUrl(key) && !script)
        pictures_.showStandardPicture(path, area, settings_.BMPResize);

    // 16.
    if (isFlashName(key) && !script && !state_.browserOpen)
        showFlash(path);
    else
        resetFlash();

    // 17.
    window_.setWebBarVisible(false);

    // 18. / 19.
    if (script)
        showScriptPage(path, script->script);
    else
        showWebOrOther(path, key);
    window_.setWebBarVisible(state_.kind == ItemKind::WebPage);

    // 20.
    controlBarState(key);

    // 21.
    if (settings_.OnceMore == 1 && window_.MediaPlayer1) {
        window_.MediaPlayer1->setSelectionStart(settings_.PlayStartTime);
        window_.MediaPlayer1->setCurrentPosition(settings_.PlayStartTime);
        if (settings_.EndSel == 1)
            window_.MediaPlayer1->setSelectionEnd(settings_.PlayEndTime);
        window_.update();
        callHook(hooks.repaintFileList);
    }

    // 22.
    if (settings_.AutoStart == 1)
        play();
    else
        stop();
    if (settings_.PlayTimeBack == 0 && state_.firstOpen)
        stop();
    state_.firstOpen = false;

    // 23. Mouse-lock mode is on while its field is white.
    if (window_.Label6->palette().color(QPalette::Window) == QColor(255, 255, 255))
        callHook(hooks.refocusMouseLock);

    // 24.
    OlderMediaEngine* older = window_.MediaPlayer1;
    NewerMediaEngine* newerEngine = window_.WindowsMediaPlayer1;
    const bool olderVisible = older && older->isVisible();
    const bool newerVisible = newerEngine && !window_.newerEngineFrame->isHidden();
    const bool olderEmpty = !older || older->fileName().isEmpty();
    const bool newerPlaying = newerEngine && newerEngine->playState() == NewerMediaEngine::Playing;
    callHook(hooks.resetStatusDisplay,
             (!olderVisible && !newerVisible) || (olderEmpty && !newerPlaying));
}

bool ItemOpener::tagCheckSaysStop(const QString& path, const QString& key) {
    if (mode() != ListMode::Web || settings_.WebMediaFile != 1 || !isTagCheckedName(key))
        return false;
    if (!hooks.fetchHead)
        return false;
    const std::optional<QByteArray> head = hooks.fetchHead(path);
    if (!head)
        return false;
    const QString text = textfile::decode(*head);
    bool stopHere = false;
    if (containsMediaTag(text) && services_.dialogs) {
        const MsgAnswer answer =
            services_.dialogs->message(mediaTagWarningText(text, path), QStringLiteral("注意"),
                                       MsgButtons::YesNo, MsgIcon::Warning, &window_);
        stopHere = answer != MsgAnswer::Yes;
    }
    callHook(hooks.closeDownloader);
    return stopHere;
}

bool ItemOpener::archiveHandled(const QString& path, const QString& key, int origin) {
    const QString kind = archiveKindOf(key);
    // An archive on the web (a link of the link view): its entries can be listed only from a
    // file on this machine, and neither the media engine nor the browser shows it. Say so
    // rather than showing nothing.
    if (isUrl(key) && !kind.isEmpty() && kind != QStringLiteral("m3u")) {
        if (services_.dialogs)
            services_.dialogs->message(
                QStringLiteral("Web 上の書庫ファイルはそのままでは開けません。\n"
                               "ダウンロードして保存してから開いてください。\n") + path,
                QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Information, &window_);
        return true;
    }
    bool toArchiveView = origin == 0 && !isUrl(key) && !kind.isEmpty();
    if (toArchiveView && kind != QStringLiteral("m3u")) {
        const bool present = hooks.archiveLibraryPresent
                                 ? hooks.archiveLibraryPresent(kind)
                                 : archive_libraries::isPresent(archiveLibraryName(kind));
        toArchiveView = present;
    }
    if (toArchiveView) {
        callHook(hooks.onOpenArchive, path, key, kind);
        return true;
    }
    // An entry chosen in the archive list plays inside the open archive view; only items of
    // the play list close it.
    if (origin == 0)
        callHook(hooks.onHideArchiveFrame);
    return false;
}

void ItemOpener::resetWindow() {
    pictures_.close();
    window_.Picture1->hide();
    window_.Picture1->setEnabled(false);
    window_.pictureFrameShape->hide();
    window_.Check1->setEnabled(true);
    window_.Command6->setEnabled(true);
    window_.Command7->setEnabled(true);
}

void ItemOpener::resetSeekBar() {
    window_.Slider2->setValue(0);
    window_.Slider2->setMaximum(300);
    window_.Slider2->hide();
    window_.Timer3->stop();
}

bool ItemOpener::convertMusic(QString& path, QString& key, QString& name) {
    if (isUrl(key) || !isMusicScriptName(key))
        return false;
    const QString converter = paths_.scriptDir() + QStringLiteral("bme2wav");
    if (!QFileInfo::exists(converter) || !services_.processes)
        return false;
    QString base = paths::fileNameOf(key);
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base = base.left(dot);
    const QString workFolder = AppPaths::archiveWorkFolder(settings_.ArcTempDir);
    if (!AppPaths::prepareArchiveWorkFolder(settings_.ArcTempDir))
        return false;
    const QString output = workFolder + base + QStringLiteral(".wav");
    // The converter reads the item under its real name: a lower-cased path would not exist
    // on a case-sensitive file system.
    services_.processes->runAndWait(converter, {converterArguments(output, path)}, true,
                                    paths_.scriptDir());
    path = output;
    key = output.toLower();
    name = base + QStringLiteral(".wav");
    converted_ = true;
    if (services_.clock)
        services_.clock->waitWithEvents(200);
    return true;
}

void ItemOpener::showMedia(const QString& path, bool newer) {
    OlderMediaEngine* older = window_.MediaPlayer1;
    NewerMediaEngine* newerEngine = window_.WindowsMediaPlayer1;
    if (newer) {
        if (older) {
            older->hide();
            older->setEnabled(false);
        }
        window_.newerEngineFrame->show();
        if (newerEngine)
            newerEngine->setEnabled(true);
    } else {
        window_.newerEngineFrame->hide();
        if (newerEngine)
            newerEngine->setEnabled(false);
        if (older) {
            older->show();
            older->setEnabled(true);
        }
    }

    if (settings_.QuickStart != 1) {
        loadMedia(path, newer);
        state_.resumeState = 2;
        return;
    }
    switch (state_.resumeState) {
    case 0: // during start-up: the resumed item is loaded later, when it is picked again
        quickStartTime_ = settings_.StartPlayTime;
        state_.resumeState = 1;
        break;
    case 1: {
        loadMedia(path, newer);
        const QString loaded = newer ? (newerEngine ? newerEngine->url() : QString())
                                     : (older ? older->fileName() : QString());
        if (!loaded.isEmpty() && loaded == settings_.StartFile) {
            const double at = quickStartPosition(quickStartTime_, settings_.PlayTimeBack == 1);
            if (newer && newerEngine)
                newerEngine->setCurrentPosition(at);
            else if (!newer && older)
                older->setCurrentPosition(at);
        }
        state_.resumeState = 2;
        break;
    }
    default:
        loadMedia(path, newer);
        break;
    }
}

void ItemOpener::loadMedia(const QString& path, bool newer) {
    window_.update();
    callHook(hooks.repaintFileList);
    if (newer) {
        if (window_.MediaPlayer1)
            window_.MediaPlayer1->setFileName(QString());
        if (window_.WindowsMediaPlayer1)
            window_.WindowsMediaPlayer1->setUrl(path);
    } else {
        if (window_.WindowsMediaPlayer1)
            window_.WindowsMediaPlayer1->clearPlaylist();
        if (window_.MediaPlayer1)
            window_.MediaPlayer1->setFileName(path);
    }
    newerInUse_ = newer;
    state_.engineInUse = true;
}

void ItemOpener::play() {
    if (newerInUse_) {
        if (window_.WindowsMediaPlayer1)
            window_.WindowsMediaPlayer1->play();
    } else if (window_.MediaPlayer1) {
        window_.MediaPlayer1->play();
    }
}

void ItemOpener::stop() {
    if (newerInUse_) {
        if (window_.WindowsMediaPlayer1)
            window_.WindowsMediaPlayer1->stop();
    } else if (window_.MediaPlayer1) {
        window_.MediaPlayer1->stop();
    }
}

QString ItemOpener::windowTitle() const {
    const QString selected = hooks.selectedPlayListText ? hooks.selectedPlayListText() : QString();
    return opener::windowTitle(selected, state_.currentName);
}

void ItemOpener::updateWindowTitle() {
    window_.setWindowTitle(windowTitle());
}

void ItemOpener::showFlash(const QString& path) {
    FlashEngine* flash = window_.ShockwaveFlash1;
    const bool hidden = window_.Check1->isChecked();
    window_.Timer2->setInterval(hidden ? 500 : 50);
    window_.Timer2->start();
    if (window_.MediaPlayer1) {
        window_.MediaPlayer1->hide();
        window_.MediaPlayer1->setEnabled(false);
    }
    window_.newerEngineFrame->hide();
    if (window_.WindowsMediaPlayer1)
        window_.WindowsMediaPlayer1->setEnabled(false);
    window_.pictureFrameShape->hide();
    window_.Timer1->stop();
    window_.Command6->setEnabled(false);
    window_.Command7->setEnabled(false);
    window_.Check1->setEnabled(true);
    // The bottom bar for Flash: the button images in the stopped look, the seek bar and the
    // frame counter box, unless the controls are hidden.
    for (int i = 1; i <= 6; ++i)
        window_.Image1[i]->setVisible(!hidden && (i == 1 || i == 5 || i == 6));
    window_.Slider1->setVisible(!hidden);
    window_.Picture4->setVisible(!hidden);
    if (!flash) {
        state_.kind = ItemKind::Flash;
        unloadEngines();
        return;
    }
    flash->setEnabled(true);
    flash->show();
    flash->raise();
    // The frame counter appears once the movie has loaded. Connected once per engine: a
    // functor cannot be a unique connection.
    if (flashReadyWatched_ != flash) {
        flashReadyWatched_ = flash;
        connect(flash, &FlashEngine::readyStateChanged, window_.Label4,
                [label = window_.Label4](int ready) {
                    if (ready == FlashEngine::Complete)
                        label->show();
                });
    }

    flash->setBackgroundColorText(flashBackgroundText(settings_.FrashBG == 1, settings_.FrashR,
                                                      settings_.FrashG, settings_.FrashB));
    state_.kind = ItemKind::Flash;
    engines::FlashSchemeContent::setNetworkAllowed(settings_.FlashNetwork == 1);
    flash->setMovie(paths_.appDir);
    flash->setMovie(path);
    flash->setLoop(false);
    flash->gotoFrame(0);
    window_.Slider1->setValue(flash->frameNum());
    if (settings_.AutoStart == 1)
        flash->play();
    flash->setLoop(false);
    const QString quality = flashQualityText(settings_.FrashQuality);
    if (!quality.isEmpty())
        flash->setQuality(quality);
    if (flash->readyState() == FlashEngine::Complete)
        window_.Label4->show();
    unloadEngines();
}

void ItemOpener::resetFlash() {
    window_.Timer2->stop();
    window_.Slider1->hide();
    if (FlashEngine* flash = window_.ShockwaveFlash1) {
        flash->stop();
        flash->gotoFrame(0);
        flash->setMovie(paths_.appDir);
        flash->setMovie(QString());
        flash->hide();
    }
    for (int i = 1; i <= 6; ++i)
        window_.Image1[i]->hide();
    window_.Picture4->hide();
    window_.Label4->hide();
}

void ItemOpener::showScriptPage(const QString& path, const QString& script) {
    const int tpp = window_.twipsPerPixel();
    window_.pictureFrameShape->hide();
    window_.Timer1->stop();
    window_.Check1->setEnabled(false);
    window_.Command6->setEnabled(false);
    window_.Command7->setEnabled(false);
    const int widthTw = window_.widthTwips() - 19 * tpp;
    const int heightTw = window_.heightTwips() - 26 * tpp;
    BrowserEngine* browser = window_.WebBrowser1;
    if (browser) {
        browser->setGeometry(PlayerWindow::kViewLeftTwips / tpp, 0, qMax(0, widthTw / tpp),
                             qMax(0, heightTw / tpp));
        browser->show();
        browser->raise();
    }
    if (window_.MediaPlayer1)
        window_.MediaPlayer1->hide();
    state_.kind = ItemKind::ScriptPage;

    const QStringList lines = textfile::readLines(paths_.scriptDir() + script);
    QString page;
    for (const QString& line : lines)
        page += line + QStringLiteral("\r\n");
    const QString pagePath = paths_.dataDir + QStringLiteral("tmp.htm");
    // An unreadable script still replaces the page, so the previous item's page never shows.
    textfile::write(pagePath, fillScriptPage(page, path, widthTw / tpp, heightTw / tpp));
    // The page is the program's own: it may load its item (a local one), and nothing else
    // a local page could not.
    engines::registerOwnPage(pagePath, QDir::isAbsolutePath(path) ? QStringList{path}
                                                                 : QStringList{});
    state_.scriptPagePath = path;
    if (browser)
        browser->navigate(pagePath);
    unloadEngines();
}

void ItemOpener::showWebOrOther(const QString& path, const QString& key) {
    const int tpp = window_.twipsPerPixel();
    BrowserEngine* browser = window_.WebBrowser1;
    OlderMediaEngine* older = window_.MediaPlayer1;
    if (browser) {
        browser->hide();
        browser->navigate(QString());
    }
    if (!isWebViewName(key))
        return;
    if (!state_.browserOpen) {
        if (isUrl(key) && wildcardMatch(key, QStringLiteral("*.gif"))) {
            const QString gif = paths_.dataDir + QStringLiteral("Temp.gif");
            if (hooks.downloadToFile && hooks.downloadToFile(path, gif) && older) {
                older->setFileName(QString());
                older->stop();
                older->setFileName(gif);
                newerInUse_ = false;
                state_.engineInUse = true;
            }
            return;
        }
        // A ".mov" of today is a clip the older engine plays, not a page.
        if (isFlashName(key) || (older && !older->fileName().isEmpty()))
            return;
    }

    if (older) {
        older->hide();
        older->setEnabled(false);
    }
    window_.Timer1->stop();
    window_.pictureFrameShape->show();
    window_.Command6->setEnabled(false);
    window_.Command7->setEnabled(false);
    window_.Check1->setEnabled(false);
    if (browser) {
        const int frameHeightTw = window_.pictureFrameShape->height() * tpp;
        browser->setGeometry(PlayerWindow::kViewLeftTwips / tpp, 800 / tpp,
                             qMax(0, window_.width() - 19), qMax(0, (frameHeightTw - 800) / tpp));
        browser->show();
        browser->raise();
    }
    window_.setWebBarVisible(true);
    state_.kind = ItemKind::WebPage;
    if (browser)
        browser->navigate(path);
    unloadEngines();
}

void ItemOpener::controlBarState(const QString& key) {
    OlderMediaEngine* older = window_.MediaPlayer1;
    if (!window_.Check1->isChecked()) {
        if (older) {
            older->setShowControls(true);
            older->setShowDisplay(true);
        }
        window_.Timer1->stop();
    }
    const bool olderEmpty = !older || older->fileName().isEmpty();
    if ((olderEmpty && state_.kind == ItemKind::Media) || mode() == ListMode::Web)
        window_.Check1->setEnabled(false);
    if (matchesAny(key, {"*.swf", "*.dcr", "*.gif"}) || state_.newerEngine)
        window_.Check1->setEnabled(true);
}

void ItemOpener::unloadEngines() {
    if (window_.MediaPlayer1)
        window_.MediaPlayer1->setFileName(QString());
    if (window_.WindowsMediaPlayer1)
        window_.WindowsMediaPlayer1->clearPlaylist();
}

} // namespace quillon
