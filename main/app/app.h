#pragma once
#include "common/ini.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/open_from_outside.h"
#include "main/core/screen_metrics.h"
#include "main/core/settings.h"
#include "main/core/settings_dialog.h"
#include "main/playback/engines.h"
#include "platform/display_modes.h"
#include "platform/services.h"
#include "platform/system_figures.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quillon {

class ArchiveView;
class Joystick;
class JoystickTable;
class PlayList;
class PlayerControl;
class WaveOut;
class WebAddressBar;
class FileListWindow;
class FolderBrowser;
class HistoryMenus;
class InputTick;
class ItemOpener;
class PictureView;
class PictureMenu;
class NiceBroker;
class PictureEffects;
class CaptureAndThumbnails;
class PluginControl;
class MailboxServer;
class PlayerWindow;
class RealServices;
class RenameTools;
class TerminationSignals;
class WindowBehaviour;
class PageFetcher;
class LinkHarvester;
class SaveSlots;
class FrameController;
class VirtualFolders;
class FormMenu;
class ItemContextMenu;
class WebList;
class WebPictures;
class MprisService;
class IdleInhibitor;

// How App is built. The real program passes its directory and arguments and lets App make
// the real services; tests pass doubles.
struct AppConfig {
    QString appDir;        // the application directory (the program's own folder)
    QStringList arguments; // the arguments after the program name
    QString launchDir;     // the working directory the program was started from
    // Services to use; when any is null App makes the real ones (after the QApplication).
    Services services;
    EngineFactory* engineFactory = nullptr; // not owned; null: the program runs without engines
    WaveOut* waveOut = nullptr;             // not owned; null: no sound device (volume 0)
    Joystick* joystick = nullptr;           // not owned; null: no joysticks
    bool publishMailbox = true;             // listen for second starts and write "Mehwnd.tmp"
    QString mailboxSocketPath;              // empty: mailboxSocketPath(appDir)
    bool handleTerminationSignals = false;  // SIGTERM / SIGINT close the player window
    // Appends a line per received hand-off, "ready" when start-up has finished, and the
    // classification of every Open from outside; empty: no log (QUILLON_TEST_LOG).
    QString testLogPath;
    // Ends the program once the player window has closed; empty: QCoreApplication::quit.
    std::function<void()> quit;
    // The MPRIS2 player on the session bus and the screen kept awake while a video plays
    // (app_desktop.cpp); the real program turns them on, tests that want them too.
    bool desktopServices = false;
};

// What the desktop's player widget and the screen's hold read of the item on show.
struct DesktopPlayerState {
    bool playing = false;
    bool paused = false;
    bool video = false; // the item has pictures (not sound alone)
    double positionSeconds = 0;
    double durationSeconds = 0;
    double rate = 1.0;
};

// The hooks of start-up for parts that later work builds or wires. An empty hook is a step
// that is skipped.
struct StartupHooks {
    // Reads the virtual folder names (settings path switched to "VirtualFolder.ini" around
    // the call). Wired to the virtual folders.
    std::function<void()> loadVirtualFolders;
    // Opens the stored archive entry (its folder inside the archive, then the entry) as a
    // click would, so the resume positions it like a plain file. Wired to the archive view.
    std::function<void(const QString& entry)> openArchiveEntryAtStartup;
    // The newer engine pauses once its media is open. Wired to player control.
    std::function<void()> raisePauseWhenOpen;
    // Prepares the status display. Wired to player control.
    std::function<void()> prepareStatusDisplay;
    // Scans the joysticks with dead zone 16384. Wired to the joystick table.
    std::function<void()> scanJoysticks;
    // Starts the input tick. Filled by the input tick.
    std::function<void()> startInputTimer;
};

// The composition root: owns the settings, the folders, the screen metrics and window
// tiling, the shared item state, the services, the engines, both windows and the parts, and
// builds them in start-up order. Window thread only. Construct after the QApplication.
class App : public QObject {
    Q_OBJECT
public:
    // Start-up up to the windows: folders, screen metrics, work area, the settings file and
    // the tiling; the windows and engines are made but not loaded or shown.
    explicit App(AppConfig config);
    ~App() override;

    // The rest of start-up: volumes, loading both windows (publishing the mailbox), the first
    // folder, the resume item, the histories, the argument through Open from outside, the
    // configured priority, the input tick. Every step carries on past a failure.
    void start();

    // Open from outside (text): the one entrance for texts from outside the lists.
    void openFromOutside(const QString& text);
    // A second start's text: into Text3 (quietly) and then Open from outside.
    void receiveHandOff(const QString& text);
    // Places both windows with the current tiling values.
    void applyTiling();
    // Raises a window above others and makes it the active window.
    static void bringToFront(QWidget* window);

    // Runs in the player window's close request, before the program quits: the exit
    // sequence (resume state, settings, histories, work files). The close is never cancelled.
    std::function<void()> onExitSequence;
    void runExitSequence();
    StartupHooks startupHooks;
    // What Open from outside drives; wired to the file-list window at construction, the
    // parts that come later fill the rest.
    OpenTargets openTargets;

    const AppPaths& paths() const { return paths_; }
    Settings& settings() { return settings_; }
    ini::Module& iniModule() { return ini_; }
    const ScreenMetrics& screen() const { return screen_; }
    WindowTiling& tiling() { return tiling_; }
    ItemState& item() { return item_; }
    const Services& services() const { return services_; }
    const EngineSet& engines() const { return engines_; }
    FileListWindow& fileList() { return *fileList_; }
    PlayerWindow& player() { return *player_; }
    FolderBrowser* folderBrowser() { return folderBrowser_; }
    ItemOpener* itemOpener() { return opener_; }
    ArchiveView* archiveView() { return archive_; }
    PlayerControl* playerControl() { return control_; }
    PlayList* playList() { return playList_; }
    JoystickTable* joysticks() { return joysticks_.get(); }
    PictureView* pictureView() { return pictures_.get(); }
    HistoryMenus* historyMenus() { return history_.get(); }
    MailboxServer* mailbox() { return mailbox_.get(); }
    WindowBehaviour* windowBehaviour() { return behaviour_; }
    InputTick* inputTick() { return tick_; }
    // The rename tools; the file list's item context menu (built later) calls them.
    RenameTools* renameTools() { return rename_; }
    const QStringList& scriptTable() const { return scriptTable_; }
    const QString& startupArgument() const { return argument_; }
    // The entry inside an archive that StartFile pointed at (empty when none).
    const QString& startEntry() const { return startEntry_; }
    bool playerLoaded() const { return playerLoaded_; }
    // Save and load slots, frame controller (app_slots.cpp).
    SaveSlots* saveSlots() { return slots_; }
    FrameController* frameController() { return frameController_; }
    // Virtual folders (app_virtual.cpp).
    VirtualFolders* virtualFolders() { return virtualFolders_; }

    // Pictures: the plug-in control, the picture menu; the lines of the settings dialog's
    // plug-in list (the plug-in folder registered afresh).
    PluginControl* pluginControl() { return pluginControl_.get(); }
    PictureMenu* pictureMenu() { return pictureMenu_; }
    PictureEffects* pictureEffects() { return pictureEffects_; }
    // Frame capture and thumbnails: captureFrame(), showForPlayingItem(), showForFolder(path),
    // showForMovie(path), for the form menu and the item context menu.
    CaptureAndThumbnails* captureAndThumbnails() { return capture_; }
    QStringList pluginListLines();

    // System tools: the form menu with the display modes, memory release and tool launchers.
    FormMenu* formMenu() { return formMenu_; }

    // The settings dialog "設定" (null while closed); opened by the file list's "設定" button.
    SettingsDialog* settingsDialog() { return settingsDialog_; }
    void openSettingsDialog();
    // Hooks of the dialog's pages whose work fills them later (plug-in list, send-to,
    // redirect service name); copied into each dialog opened.
    SettingsDialogHooks settingsDialogHooks;

private:
    void buildSystools();
    void buildSettingsDialog();
    SettingsDialog* settingsDialog_ = nullptr; // top level, deleted when closed
    void relayOutForNewDisplayMode(QSize screenPixels);
    FormMenu* formMenu_ = nullptr; // child of this
    std::unique_ptr<DisplayModes> ownDisplayModes_;  // when no display modes were given
    std::unique_ptr<SystemFigures> ownFigures_;      // when no figures were given

private:
    void loadPlayerWindow();
    void publishMailbox();
    void resume();
    void buildParts();
    void buildBehaviour();
    void buildPictures();
    void buildSlots(); // save and load slots, frame controller
    void logSlotControls();
    void buildVirtualFolders();
    void wireOpenTargets();
    void wireMailboxField();
    void wireExit();
    void log(const QString& line) const;
    void placeTiled(int which);
    bool eventFilter(QObject* watched, QEvent* event) override;
    template <typename F> void step(const char* name, F&& f);

    AppConfig config_;
    std::unique_ptr<RealServices> realServices_;
    Services services_;
    AppPaths paths_;
    ini::Module ini_;
    ScreenMetrics screen_;
    WindowTiling tiling_;
    Settings settings_;
    ItemState item_;
    QString argument_;
    QString startEntry_;
    QStringList scriptTable_;
    std::unique_ptr<FileListWindow> fileList_;
    std::unique_ptr<PlayerWindow> player_;
    EngineSet engines_;
    FolderBrowser* folderBrowser_ = nullptr; // child of this
    ItemOpener* opener_ = nullptr;           // child of this
    ArchiveView* archive_ = nullptr;         // child of this
    PlayerControl* control_ = nullptr;       // child of this
    PlayList* playList_ = nullptr;           // child of this
    WebAddressBar* webBar_ = nullptr;        // child of this
    WindowBehaviour* behaviour_ = nullptr;   // child of this
    InputTick* tick_ = nullptr;              // child of this
    RenameTools* rename_ = nullptr;          // child of this
    std::unique_ptr<JoystickTable> joysticks_;
    std::unique_ptr<PictureView> pictures_;
    std::unique_ptr<HistoryMenus> history_;
    QStringList settingsLines_; // the settings line table as start-up read it
    std::unique_ptr<MailboxServer> mailbox_;
    TerminationSignals* signals_ = nullptr; // child of this
    bool writingMailbox_ = false; // the program itself writes Text3: its change is ignored
    bool playerLoaded_ = false;
    // CPU_PRIORITY put into effect; a refusal is said once a run (app_settings_dialog.cpp).
    void applyPriority(int cpuPriority);
    std::unique_ptr<NiceBroker> niceBroker_;
    bool priorityRefusalSaid_ = false;
    // The window frame each window (0 file list, 1 player) was placed with; until a window
    // manager's frame has been taken into account once, a frame that turns up is placed for.
    QSize placedFrame_[2];
    bool framePending_[2] = {true, true};
    bool exiting_ = false;

    // Web mode: the downloader's main-program side and the link view (app_web.cpp).
public:
    PageFetcher* pageFetcher() { return fetcher_; }
    LinkHarvester* linkHarvester() { return harvester_; }
    WebList* webList() { return webList_; }
    WebPictures* webPictures() { return webPictures_; }

private:
    void buildWeb();
    PageFetcher* fetcher_ = nullptr;     // child of this
    LinkHarvester* harvester_ = nullptr; // child of this
    // Pictures.
    std::unique_ptr<PluginControl> pluginControl_;
    PictureMenu* pictureMenu_ = nullptr; // child of this
    PictureEffects* pictureEffects_ = nullptr; // child of this
    // Save and load slots, frame controller.
    SaveSlots* slots_ = nullptr;                // child of this
    FrameController* frameController_ = nullptr; // child of this
    // Virtual folders.
    VirtualFolders* virtualFolders_ = nullptr; // child of this
    // --- Item context menu of the file list (file mode) and the folder tree ---
public:
    ItemContextMenu* itemContextMenu() { return contextMenu_; }
    // The file list's right click in web mode opens the web menu; filled by the web list.
    // Empty: no menu. The choice by list mode is made in one place, buildContextMenu.
    std::function<void(int row, const QPoint& globalPos)> webModeFileListMenu;

private:
    void buildContextMenu();
    ItemContextMenu* contextMenu_ = nullptr; // child of this
    WebList* webList_ = nullptr;         // child of this
    WebPictures* webPictures_ = nullptr; // child of this
    CaptureAndThumbnails* capture_ = nullptr;  // child of this

    // Links between parts: the hooks one part leaves for another's operation (app_links.cpp).
    void linkParts();

    // The desktop's media widget and the awake screen (app_desktop.cpp).
public:
    MprisService* mpris() { return mpris_; }
    IdleInhibitor* idleInhibitor() { return inhibitor_; }
    DesktopPlayerState desktopPlayerState() const;
    // One poll: the widget's properties announced, the screen held or given back.
    void desktopTick();
    // Hides the failed item's message once its engine has something else to show.
    void updateErrorCaption();

private:
    void buildDesktop();
    void noteRecentFile();
    QLabel* errorCaption_ = nullptr; // over the engine whose item failed; child of the player
    QPointer<QWidget> errorEngine_;  // that engine
    MprisService* mpris_ = nullptr;        // child of this
    IdleInhibitor* inhibitor_ = nullptr;   // child of this
    QString trackKey_; // the item the track serial was counted for
    int trackSerial_ = 0;
    QString recentKey_; // the file last put into the desktop's recent files
};

} // namespace quillon
