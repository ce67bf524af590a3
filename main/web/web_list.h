#pragma once
#include "main/web/address_editor.h"
#include "platform/services.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPoint;

namespace quillon {

class FileListWindow;
class LinkHarvester;
class PageFetcher;
struct AppPaths;
struct Settings;

// The web list of saved addresses ("WebList.lst"), the web-mode buttons `Command8` and
// `Command9`, the web right-click menu `migiclickwebmode` and its actions, and the address
// editor. Window thread only; everything it is given outlives it.
class WebList : public QObject {
    Q_OBJECT
public:
    WebList(FileListWindow& window, const Settings& settings, const AppPaths& paths,
            Services services, PageFetcher& fetcher, LinkHarvester& harvester,
            QObject* parent = nullptr);
    ~WebList() override;

    // Appends the saved addresses (first 255 non-empty lines) in sorted order; the path
    // list becomes a copy of the file list. A file that is there but cannot be read (too
    // large, no regular file) is said once and is never written over afterwards.
    void load();
    // Writes the path list's rows (as many as the file list has) to "WebList.lst"; a file
    // that could not be written keeps its previous contents and the user is told. A list
    // file that was not read is left alone (true).
    bool save();
    // save without the message: false with *error (why, for a message) when it failed.
    bool saveQuietly(QString* error);
    // Whether the list file is there but was not read (and so is never written).
    bool listFileUnread() const { return unread_; }
    QString filePath() const;

    // `Command8`: adds the address box's text (refused with "アドレスを入力してください。"
    // when it is no address).
    void addFromAddressBox();

    // Right button over the file list in web mode: prepares the menu for the row and shows
    // it at pos (a row below the last one is the last one).
    void rightClick(int row, const QPoint& globalPos);
    // The preparation alone; false when there is no row to act on.
    bool prepareMenu(int row);

    void openEditor();
    AddressEditor* editor() const { return editor_; }

    // Hooks: opening a row in the embedded browser (the item opener with its browser-open
    // flag) and writing the thumbnail pages.
    std::function<void(const QString& address)> openInBrowser;
    std::function<void()> showThumbnailPages;

    // The web menu and its entries.
    QMenu* migiclickwebmode;
    QAction* namemenu2;
    QAction* namemenu21;
    QAction* websen5;
    QAction* WebListMake;
    QAction* WebFileDivision;
    QAction* websen4;
    QAction* download;
    QAction* Alldownload;
    QAction* websen1;
    QAction* AdressRename;
    QAction* adresssen;
    QAction* WebBrowser0;
    QAction* webopen0;
    QAction* webopen1;
    QAction* WebJpegListSen;
    QAction* WebJpegList;
    QAction* websen2;
    QAction* websakuzyo;
    // `Command8`'s right-button menu with "複数追加".
    QMenu* addMenu;
    QAction* migiclickListAllAdd1;

    int rightClickedRow() const { return row_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void buildMenu();
    QString rowAddress() const;
    QString rowText() const;
    void copyRow();
    void downloadAll();
    void removeRow();
    void replaceWithLines(const QStringList& lines);

    FileListWindow& w_;
    const Settings& settings_;
    const AppPaths& paths_;
    Services services_;
    PageFetcher& fetcher_;
    LinkHarvester& harvester_;
    int row_ = -1;
    QPointer<AddressEditor> editor_;
    bool unread_ = false;
    bool unreadReported_ = false;
};

} // namespace quillon
