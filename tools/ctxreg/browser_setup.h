#pragma once
#include <QString>

#include <functional>

// What installing the browser menu sets up on a Linux desktop, and uninstalling takes away:
//  - the "quillon:" scheme handler of the user: x-scheme-handler/quillon in
//    $XDG_CONFIG_HOME/mimeapps.list names the program's URL-handler desktop entry (the installed
//    one when there is one, else one written into $XDG_DATA_HOME/applications for this copy);
//  - a page of bookmarklets in the data folder, opened in the desktop's browser;
//  - the unpacked WebExtension shipped in the registrar's folder ("webextension"), which the
//    message says how to load.
namespace quillon::ctxreg {

inline constexpr char kHandlerId[] = "quillon-url-handler.desktop";
inline constexpr char kSchemeType[] = "x-scheme-handler/quillon";
inline constexpr char kPageName[] = "QuillonBrowserMenu.htm";

struct BrowserSetup {
    QString program;    // the main program the handler starts
    QString dataDir;    // where the bookmarklet page goes (with a trailing slash)
    QString extensionDir; // the unpacked WebExtension
    QString configHome; // $XDG_CONFIG_HOME (else ~/.config), trailing slash
    QString dataHome;   // $XDG_DATA_HOME (else ~/.local/share), trailing slash
    QString dataDirs;   // $XDG_DATA_DIRS (else /usr/local/share/:/usr/share/)
    std::function<bool(const QString& path)> openPage; // the desktop's browser

    // The user's folders from the environment, for the program in appDir.
    static BrowserSetup forDesktop(const QString& program, const QString& dataDir,
                                   const QString& extensionDir);
    QString mimeappsPath() const { return configHome + QStringLiteral("mimeapps.list"); }
    QString ownHandlerPath() const;
    QString pagePath() const { return dataDir + QLatin1String(kPageName); }
};

// The bookmarklets: "Quillonで開く" sends the page's address, "Quillonで列挙する" the address +
// "/ all" (list the page's links), each as "quillon:" + the percent-encoded text.
QString openBookmarklet();
QString listBookmarklet();
QByteArray bookmarkletPage();

// The lines of mimeapps.list with key=value set in group (replacing the key's line, or added at
// the group's end, the group added when missing); every other line is kept as it was.
QStringList withKey(const QStringList& lines, const QString& group, const QString& key,
                    const QString& value);
// The lines with the desktop entry id taken out of key's list in group (the line dropped when
// nothing is left); other lines kept.
QStringList withoutId(const QStringList& lines, const QString& group, const QString& key,
                      const QString& id);

// Registers the handler, writes the page and opens it. False with *error when something
// could not be written (nothing of the user's is lost: files are replaced atomically).
bool setUp(const BrowserSetup& s, QString* error);
// Takes away what setUp added: the handler's lines, the handler entry it wrote, the page.
bool takeDown(const BrowserSetup& s, QString* error);
// The scheme names our handler as its default.
bool isSetUp(const BrowserSetup& s);

// The message lines after an install: where the extension is and how to load it.
QString installedExplanation(const BrowserSetup& s);

} // namespace quillon::ctxreg
