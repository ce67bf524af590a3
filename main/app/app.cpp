#include "main/app/app.h"

#include "engines/web_module.h"
#include "main/archive/archive_view.h"
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/folder_tree.h"
#include "main/browser/history_menus.h"
#include "main/core/resume.h"
#include "main/core/settings_table.h"
#include "main/core/single_instance.h"
#include "main/core/startup.h"
#include "main/core/startup_files.h"
#include "main/mediainfo/rename_tools.h"
#include "main/pictures/capture.h"
#include "main/pictures/picture_effects.h"
#include "main/pictures/picture_menu.h"
#include "main/pictures/picture_view.h"
#include "main/pictures/plugin_control.h"
#include "main/playback/input_tick.h"
#include "main/playback/item_opener.h"
#include "main/playback/key_config_joystick.h"
#include "main/playback/play_list.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "main/playback/web_address_bar.h"
#include "main/playback/window_behaviour.h"
#include "platform/dialogs.h"
#include "main/web/link_harvester.h"
#include "main/web/page_fetch.h"
#include "main/web/pre_reading.h"
#include "main/web/web_list.h"
#include "platform/priority.h"
#include "platform/real_services.h"
#include "platform/termination_signals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

namespace quillon {

App::App(AppConfig config) : config_(std::move(config)) {
    // Services: the doubles a test gave, the real ones for what is missing.
    services_ = config_.services;
    if (!services_.dialogs || !services_.clock || !services_.keys || !services_.processes ||
        !services_.shell || !services_.fileShell) {
        realServices_ = std::make_unique<RealServices>();
        const Services real = realServices_->services();
        if (!services_.dialogs)
            services_.dialogs = real.dialogs;
        if (!services_.clock)
            services_.clock = real.clock;
        if (!services_.keys)
            services_.keys = real.keys;
        if (!services_.processes)
            services_.processes = real.processes;
        if (!services_.shell)
            services_.shell = real.shell;
        if (!services_.fileShell)
            services_.fileShell = real.fileShell;
    }
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);

    // The application directory is the working directory from here on.
    step("directories", [&] {
        paths_ = AppPaths::forAppDir(config_.appDir);
        QDir::setCurrent(paths_.appDir);
        // Companion programs write their exchange files where this program reads them.
        qputenv("QUILLON_DATA_DIR", QFile::encodeName(paths_.dataDir));
        // The embedded browser keeps its disk cache there (the system report names it).
        engines::setWebDataFolder(paths_.dataDir);
        argument_ = quillon::startupArgument(config_.arguments, config_.launchDir);
    });
    step("screen", [&] { screen_ = readScreenMetrics(services_.dialogs); });
    step("settings", [&] {
        ini_.setPath(paths_.settingsPath());
        textfile::ReadStatus status = textfile::ReadStatus::Ok;
        const SettingsLineTable table =
            SettingsLineTable::load(paths_.settingsPath(), true, &status);
        // A settings file that is a pipe, a device or far too large is not read (and the exit
        // leaves it alone); say so instead of hanging or starting silently with defaults.
        if (status != textfile::ReadStatus::Ok && status != textfile::ReadStatus::Missing &&
            services_.dialogs)
            services_.dialogs->message(QStringLiteral("設定ファイル Quillon.ini を読み込めません。\n") +
                                           textfile::describe(status) +
                                           QStringLiteral("\n既定の設定で起動します。"),
                                       QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning);
        settingsLines_ = table.lines();
        settings_ = loadSettings(table, {paths_.systemRoot, arcTempDefault(paths_), paths_.desktopDir});
        settings_.ArcTempDir = paths_.settledArcTempDir(settings_.ArcTempDir);
        // The file-list width as this screen takes it; the exit writes it back so.
        settings_.FormChangeWidth = WindowTiling::extraWidthOnScreen(
            screen_, settings_.FormChangeWidth, settings_.FormSize == qint16(1));
        tiling_ = WindowTiling::compute(screen_, settings_.FormChangeWidth, false);
        // StartFile may point inside an archive: the archive is what the list shows.
        // A folder that is only named like one ("old.zip/") is no archive.
        const ArchiveStartFile split = splitArchiveStartFile(settings_.StartFile);
        if (!QFileInfo(split.file).isDir()) {
            settings_.StartFile = split.file;
            startEntry_ = split.entry;
        }
    });

    fileList_ = std::make_unique<FileListWindow>(screen_.twipsPerPixelX);
    player_ = std::make_unique<PlayerWindow>(screen_.twipsPerPixelX);
    step("engines", [&] {
        if (!config_.engineFactory)
            return;
        engines_ = config_.engineFactory->makeSet(player_.get());
        player_->hostEngines(engines_.older, engines_.newer, engines_.flash, engines_.browser);
    });
    buildParts();
    buildBehaviour();
    buildPictures();
    buildSlots();
    buildVirtualFolders();
    buildSystools();
    buildContextMenu();
    buildSettingsDialog();
    wireOpenTargets();
    buildWeb();
    wireMailboxField();
    wireExit();
    linkParts();
    buildDesktop();
}

App::~App() {
    delete settingsDialog_; // an open dialog goes with the program
    settingsDialog_ = nullptr;
    // The default work folder's own folder, made for the settings dialog or an archive and
    // left empty, goes with the program (rmdir leaves a folder with anything in it alone).
    if (!paths_.arcTempDefault.isEmpty() && paths_.arcTempDefault != paths_.tempDir)
        ::rmdir(QFile::encodeName(QDir::cleanPath(paths_.arcTempDefault)).constData());
    // The windows go before the parts that watch them.
    if (player_)
        player_->removeEventFilter(this);
    if (fileList_)
        fileList_->removeEventFilter(this);
    delete tick_;
    tick_ = nullptr;
    delete behaviour_;
    behaviour_ = nullptr;
    delete rename_;
    rename_ = nullptr;
    delete webPictures_;
    webPictures_ = nullptr;
    delete webList_;
    webList_ = nullptr;
    delete harvester_;
    harvester_ = nullptr;
    delete fetcher_;
    fetcher_ = nullptr;
    delete folderBrowser_;
    folderBrowser_ = nullptr;
    delete webBar_;
    webBar_ = nullptr;
    delete playList_;
    playList_ = nullptr;
    delete control_;
    control_ = nullptr;
    delete archive_;
    archive_ = nullptr;
    delete opener_;
    opener_ = nullptr;
    history_.reset();
    delete capture_; // its windows hold engines of the factory
    capture_ = nullptr;
    delete pictureEffects_;
    pictureEffects_ = nullptr;
    delete pictureMenu_; // it watches the picture box of the player window
    pictureMenu_ = nullptr;
    pictures_.reset();
    player_.reset();
    fileList_.reset();
}

template <typename F> void App::step(const char* name, F&& f) {
    // QUILLON_PROFILE_STARTUP=1: each step's time goes to the test log as "phase<TAB>name<TAB>ms".
    static const bool profile = qEnvironmentVariableIntValue("QUILLON_PROFILE_STARTUP") == 1;
    QElapsedTimer timer;
    if (profile)
        timer.start();
    const auto logTime = qScopeGuard([&] {
        if (profile)
            log(QStringLiteral("phase\t%1\t%2")
                    .arg(QLatin1String(name))
                    .arg(double(timer.nsecsElapsed()) / 1e6, 0, 'f', 1));
    });
    // A failing step has no effect; start-up goes on with the next one.
    try {
        f();
    } catch (const std::exception& e) {
        log(QStringLiteral("step failed\t%1\t%2")
                .arg(QLatin1String(name), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        log(QStringLiteral("step failed\t%1").arg(QLatin1String(name)));
    }
}

void App::start() {
    step("virtual folders", [&] {
        if (!startupHooks.loadVirtualFolders)
            return;
        ini_.setPath(paths_.dataDir + QStringLiteral("VirtualFolder.ini"));
        startupHooks.loadVirtualFolders();
        ini_.setPath(paths_.settingsPath());
    });
    ini_.setPath(paths_.settingsPath());
    step("volumes", [&] {
        if (engines_.older)
            engines_.older->setVolume(settings_.MediaPlayerVol);
        if (engines_.newer)
            engines_.newer->setVolume(settings_.MediaPlayer9Vol);
    });
    step("load player window", [&] { loadPlayerWindow(); });
    step("blank page", [&] {
        if (engines_.browser)
            engines_.browser->navigate(QString());
    });
    step("first folder", [&] { folderBrowser_->initialise(argument_); });
    if (argument_.isEmpty() && !settings_.StartFile.isEmpty())
        step("resume", [&] { resume(); });
    step("show", [&] {
        fileList_->show();
        player_->show();
        applyTiling(); // again, now that the window frames are known
        fileList_->repaint();
        player_->repaint();
        item_.resumeState = 1;
        item_.startupDone = true;
    });
    step("history menus", [&] {
        history_->loadHistories(SettingsLineTable(settingsLines_), fileList_->Dir1->path());
    });
    step("status display", [&] {
        if (startupHooks.prepareStatusDisplay)
            startupHooks.prepareStatusDisplay();
    });
    step("joysticks", [&] {
        if (startupHooks.scanJoysticks)
            startupHooks.scanJoysticks();
    });
    if (!argument_.isEmpty())
        step("argument", [&] { openFromOutside(argument_); });
    step("priority", [&] { applyPriority(settings_.CPU_PRIORITY); });
    step("input tick", [&] {
        if (startupHooks.startInputTimer)
            startupHooks.startInputTimer();
    });
    log(QStringLiteral("ready"));
}

void App::loadPlayerWindow() {
    step("mailbox", [&] { publishMailbox(); });
    step("script table", [&] {
        scriptTable_ = buildScriptTable(paths_.scriptDir());
        opener_->setScriptTable(scriptTable_);
    });
    step("tiling", [&] {
        // FormSize 1 starts in the flush tiling (the maximise button's other tiling).
        if (settings_.FormSize && *settings_.FormSize == 1) {
            tiling_ = WindowTiling::compute(screen_, settings_.FormChangeWidth, true);
            settings_.FormSize = 0;
        }
        applyTiling();
        playerLoaded_ = true;
    });
    step("picture box", [&] {
        if (auto* p = player_->findChild<QWidget*>(QStringLiteral("Picture1"))) {
            p->hide();
            p->setEnabled(false);
        }
    });
    step("repeat section", [&] {
        if (settings_.OnceMore != 1 || !engines_.older)
            return;
        engines_.older->setSelectionStart(settings_.PlayStartTime);
        if (settings_.EndSel == 1)
            engines_.older->setSelectionEnd(settings_.PlayEndTime);
    });
    step("skip tooltips", [&] { player_->setSkipTimes(settings_.SkipTime, settings_.SkipTime2); });
}

void App::publishMailbox() {
    if (!config_.publishMailbox)
        return;
    mailbox_ = std::make_unique<MailboxServer>();
    connect(mailbox_.get(), &MailboxServer::received, this, &App::receiveHandOff);
    const QString path = config_.mailboxSocketPath.isEmpty() ? mailboxSocketPath(paths_.dataDir)
                                                             : config_.mailboxSocketPath;
    if (mailbox_->listen(path))
        writeMailboxFile(paths_.mailboxPath(), mailbox_->socketPath());
    else
        log(QStringLiteral("mailbox failed\t") + path);
}

void App::resume() {
    player_->show();
    fileList_->repaint();
    player_->repaint();
    if (isWebStartFile(settings_.StartFile)) {
        // An address shown in web mode: back to the web list and that row; an address no
        // longer listed there (one from the link view) is opened as from outside.
        folderBrowser_->switchMode(1);
        if (!folderBrowser_->selectFullPath(settings_.StartFile))
            openFromOutside(settings_.StartFile);
    } else {
        folderBrowser_->selectFullPath(settings_.StartFile);
    }
    if (!startEntry_.isEmpty() && startupHooks.openArchiveEntryAtStartup)
        startupHooks.openArchiveEntryAtStartup(startEntry_);
    if (engines_.flash)
        engines_.flash->stop();
    if (settings_.PlayTimeBack != 1)
        return;
    ResumeHooks hooks;
    hooks.raisePauseWhenOpen = startupHooks.raisePauseWhenOpen;
    hooks.setFlashSeekBar = [this](int frame) {
        if (player_->Slider1)
            player_->Slider1->setValue(frame);
    };
    restoreResumePosition(item_, engines_, settings_.StartPlayTime, hooks);
    // For process tests: where the engine stands once the seek has had time to land.
    if (!config_.testLogPath.isEmpty())
        QTimer::singleShot(1000, this, [this] {
            const EngineSet& e = engines_;
            double at = -1;
            if (item_.kind == ItemKind::Media && !item_.newerEngine && e.older)
                at = e.older->currentPosition();
            else if (item_.kind == ItemKind::Media && e.newer)
                at = e.newer->currentPosition();
            else if (item_.kind == ItemKind::Flash && e.flash)
                at = e.flash->currentFrame();
            log(QStringLiteral("resume\t%1").arg(at, 0, 'f', 2));
        });
}

void App::applyTiling() {
    placeTiled(0);
    placeTiled(1);
}

void App::placeTiled(int which) {
    QWidget* w = which == 0 ? static_cast<QWidget*>(fileList_.get()) : player_.get();
    const QRect outer =
        which == 0 ? tiling_.fileListPixels(screen_) : tiling_.playerPixels(screen_);
    // Tiling values are outer rectangles; the window frame comes off the client size.
    const QSize frame = w->frameGeometry().size() - w->geometry().size();
    placedFrame_[which] = frame;
    w->move(outer.topLeft());
    w->resize(qMax(1, outer.width() - frame.width()), qMax(1, outer.height() - frame.height()));
}

void App::bringToFront(QWidget* w) {
    if (!w)
        return;
    if (w->isMinimized())
        w->showNormal();
    else if (!w->isVisible())
        w->show();
    w->raise();
    w->activateWindow();
    if (QWindow* handle = w->windowHandle())
        handle->requestActivate();
}

void App::log(const QString& line) const {
    if (config_.testLogPath.isEmpty())
        return;
    QFile f(config_.testLogPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QString l = line;
    l.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
    f.write(l.toUtf8() + '\n');
}

} // namespace quillon
