#pragma once
#include "platform/services.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillon {

class PlayerWindow;
class PictureView;
class FlashEngine;
struct AppPaths;
struct ItemState;
struct Settings;

// The mode of the file-list window, as far as the opener cares.
enum class ListMode { File, Web, VirtualFolder };

// What the opener needs from the rest of the program. Every member may stay empty: the step
// it serves then does nothing (or, for the questions, answers as noted). App fills them.
struct ItemOpenerHooks {
    // Filled by the downloader: closes it when it runs.
    std::function<void()> closeDownloader;
    // Filled by the frame controller: closes its window.
    std::function<void()> closeFrameController;
    // Filled by App: Open from outside (a followed shortcut goes there).
    std::function<void(const QString& text)> openFromOutside;

    // Filled by the file-list window.
    std::function<ListMode()> listMode;            // empty: file mode
    std::function<QString()> listFolder;           // the file list's current folder
    std::function<QString()> selectedPlayListText; // "" when nothing is selected
    std::function<void()> syncPathListSelection;   // path list follows the visible list
    std::function<void()> repaintFileList;

    // Filled by the downloader: the first 1023 bytes of an address, fetched while the
    // file-list window shows the check progress; nullopt when nothing was fetched.
    std::function<std::optional<QByteArray>(const QString& url)> fetchHead;
    // Filled by the downloader: downloads an address into a file; true on success.
    std::function<bool(const QString& url, const QString& file)> downloadToFile;

    // Filled by the archive view: shows the archive frame with the archive or ".m3u" list
    // (kind is "zip", ..., "m3u"; key is the lower-cased path) and puts the play-list
    // selection back without opening it again.
    std::function<void(const QString& path, const QString& key, const QString& kind)> onOpenArchive;
    // Filled by the archive view: hides the archive frame, clears its list and folder box and
    // gives the play list its full height back.
    std::function<void()> onHideArchiveFrame;
    // Answers whether the archive library for an extension is there; empty: the platform's
    // own answer.
    std::function<bool(const QString& extension)> archiveLibraryPresent;

    // Filled by the picture view: the plug-in lookup run for every item (the plug-in list is
    // rebuilt from the "Plug-in" folder); true when a plug-in's pattern takes the path.
    std::function<bool(const QString& path)> pluginLookup;
    // Filled by the picture view: decodes the item through the plug-in and shows it (item
    // kind 2). Called when the lookup took it and it is no script, address or standard
    // picture.
    std::function<void(const QString& path)> showPluginPicture;

    // Filled by player control: with the controls hidden, the time display in the title.
    std::function<void()> showTimeInTitle;
    // Filled by the input tick: focus the player window and confine the cursor to the
    // mailbox field again (mouse-lock mode).
    std::function<void()> refocusMouseLock;
    // Filled by player control: clears both status display texts, switches the display off
    // when switchOff, and resets its counter.
    std::function<void(bool switchOff)> resetStatusDisplay;
};

// The item opener: decides by an item's name how it is shown, prepares the player window for
// it, loads it and starts or stops it. All references are borrowed and outlive the opener.
// Runs on the GUI thread; it may wait (processing events) for the music converter.
class ItemOpener : public QObject {
    Q_OBJECT
public:
    ItemOpener(PlayerWindow& window, PictureView& pictures, ItemState& state,
               const Settings& settings, const AppPaths& paths, Services services,
               QObject* parent = nullptr);

    ItemOpenerHooks hooks;

    // The script plug-in table ("pattern script.htm" entries), built when the window loads.
    void setScriptTable(const QStringList& table) { scripts_ = table; }

    // Opens an item: its path or URL, its name as listed, and its origin (0 play list,
    // 1 archive entry list). Ends early, leaving the previous item showing, when the tag
    // warning is answered No or when an archive or list is handed to the archive view. When
    // another open starts during one of its waits (head fetch, music converter), this one
    // gives way to it.
    void openItem(const QString& path, const QString& name, int origin);

    // Loads a path into the older or the newer media engine and unloads the other.
    void loadMedia(const QString& path, bool newer);
    // Play and stop of the engine in use.
    void play();
    void stop();
    // "Quillon - " + the selected play-list text, else the current file name, else "Quillon".
    QString windowTitle() const;
    void updateWindowTitle();

    // The engine the last load gave the item to.
    bool newerEngineInUse() const { return newerInUse_; }
    // The saved position read for quick start.
    double quickStartTime() const { return quickStartTime_; }
    // The script table entry that matched the last item, -1 for none.
    int scriptIndex() const { return scriptIndex_; }

private:
    bool tagCheckSaysStop(const QString& path, const QString& key);
    bool archiveHandled(const QString& path, const QString& key, int origin);
    void resetWindow();
    void resetSeekBar();
    bool convertMusic(QString& path, QString& key, QString& name);
    void showMedia(const QString& path, bool newer);
    void showFlash(const QString& path);
    void resetFlash();
    void showScriptPage(const QString& path, const QString& script);
    void showWebOrOther(const QString& path, const QString& key);
    void controlBarState(const QString& key);
    void unloadEngines();
    ListMode mode() const;

    PlayerWindow& window_;
    PictureView& pictures_;
    ItemState& state_;
    const Settings& settings_;
    const AppPaths& paths_;
    Services services_;
    QStringList scripts_;
    bool newerInUse_ = false;
    double quickStartTime_ = 0;
    int scriptIndex_ = -1;
    bool converted_ = false;
    quint64 openSerial_ = 0;
    const FlashEngine* flashReadyWatched_ = nullptr; // engine whose ready state shows Label4
    static constexpr int kMaxShortcutChain = 8;
    int shortcutDepth_ = 0; // shortcuts being followed, one inside the other
};

} // namespace quillon
