#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace quillon {

// Open from outside: the one entrance for texts that arrive from outside the lists (the
// command line, a second start's hand-off, a dropped file, a history entry, internal
// callers). The text is normalised and classified by pure functions; openFromOutside() then
// drives the file-list window through hooks, so the logic runs without widgets.

enum class OutsideKind {
    Empty,    // nothing to open: only the mode switch happens
    Local,    // a local file or folder
    WebAll,   // an address followed by "/ all": harvest every link of the page
    WebLines, // several lines of text (a selection from a browser)
    WebUrl,   // one address
};

struct OutsideRequest {
    OutsideKind kind = OutsideKind::Empty;
    QString text;           // the normalised text (quotes dropped for local paths, "/ all" cut off)
    QString folder;         // Local: the folder to list, always with a "/" somewhere
    bool namesFile = false; // Local: text names a file inside folder
    QStringList addresses;  // WebLines: the addresses taken from the lines
};

// "www." becomes "http://www." (a scheme already in front, "http://" or "https://", is not
// doubled).
QString normaliseOutsideText(const QString& text);

// Classifies an already normalised text. A text ending in "/ all", starting with "http://"
// or holding a line break is web; everything else is a local path. Line breaks are CR LF or
// a bare LF (texts handed over on Linux usually carry LF only). A local path names a file when
// its last part holds a "."; but a path that isFolder says is an existing folder is that
// folder, dots or not ("/media/Season.1"), since folder names with dots are common here.
OutsideRequest classifyOutsideText(const QString& normalised,
                                   const std::function<bool(const QString&)>& isFolder = {});

// One line of a several-lines text as an address: cut to start at its first "ttp", then
// after its last character in "A".."z", a digit, "/", "=", "-" or "~", with "h" put in front.
// Empty when the line holds no "ttp".
QString addressFromLine(const QString& line);

// What Open from outside asks of the rest of the program. Every hook may be left empty: that
// step is then skipped (the convention that a failing step has no effect).
struct OpenTargets {
    // Stop the file-list window's download timer, clear its status label and close the
    // downloader if it runs. Filled by the downloader.
    std::function<void()> closeDownloader;
    std::function<void()> clearLinkViewFlag;  // filled by the link harvester
    std::function<void()> bringPlayerToFront; // restores a minimised player window as well
    std::function<bool()> inLinkView;         // the "<<Webモードにもどす" button is visible
    // Back from the link view to plain web mode (buttons, clear the play list, reload the
    // web list). Filled by the web list.
    std::function<void()> returnToPlainWebMode;
    std::function<void()> switchToFileMode;
    std::function<void()> switchToWebMode;
    // Sets the drive box and the folder; lists the folder into the play list. false when the
    // folder does not exist (the window stays where it was).
    std::function<bool(const QString& folder)> goToFolder;
    // Selects the first play-list row whose full path equals path (which opens it).
    std::function<bool(const QString& path)> selectFullPath;
    // Lists the folder shown again (a file handed over may have appeared since it was listed).
    std::function<void()> relistFolder;
    // Whether a local path is an existing folder.
    std::function<bool(const QString& path)> isFolder;
    // Puts an address into the file list in its sorted place (web mode keeps the address in
    // both lists); returns its row.
    std::function<int(const QString& text)> addToPlayList;
    std::function<void(int row)> selectPlayListEntry; // select that row (which opens it)
    std::function<bool()> playListFirstEntryEmpty;
    std::function<void()> refreshPlayList;
    std::function<void()> alignPathList; // the path list made to match the file list
    // Shows the link view for a page address and saves the web list when the link-view flag
    // is clear; sets the flag. Filled by the link harvester / web list.
    std::function<void(const QString& page)> openLinkView;
    // Harvests every link of a page with a wildcard pattern. Filled by the link harvester.
    std::function<void(const QString& page, const QString& pattern)> harvestLinks;
    // Expands a numbered range in square brackets into the play list; false when the text
    // holds no such range. Filled by the web list.
    std::function<bool(const QString& text)> expandRange;
    // Writes the mailbox field Text3 without triggering its change handler.
    std::function<void(const QString& text)> setMailboxSilently;
    std::function<void()> measurePlayListExtent;
};

// Runs every step of Open from outside on text T, through the hooks.
void openFromOutside(const QString& text, const OpenTargets& targets);

} // namespace quillon
