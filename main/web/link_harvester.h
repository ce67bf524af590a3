#pragma once
#include "main/web/link_harvest.h"
#include "platform/services.h"

#include <QObject>
#include <QString>

#include <functional>

namespace quillon {

class FileListWindow;
class PageFetcher;
struct AppPaths;
struct Settings;

// What the link view needs from the web list and the thumbnail pages. An empty hook is a
// skipped step.
struct LinkViewHooks {
    std::function<void()> saveWebList;     // writes "WebList.lst" from the lists
    std::function<void()> loadWebList;     // appends the saved addresses to the lists
    std::function<void()> writeCachePages; // cache pages and their pre-reading
    std::function<void()> closePreReading;
    // Shows or hides the web menu's "リンクを取得" and the separator above it.
    std::function<void(bool visible)> setHarvestMenuVisible;
};

// The link view of the file-list window: entering and leaving it, harvesting one page into
// the lists (a web page through the page fetch, or an HTML file from disk), the category box
// `Combo4` and numbered-range expansion. Window thread only; the window, settings, fetcher
// and services outlive it.
class LinkHarvester : public QObject {
    Q_OBJECT
public:
    LinkHarvester(FileListWindow& window, const Settings& settings, const AppPaths& paths,
                  Services services, PageFetcher& fetcher, QObject* parent = nullptr);

    LinkViewHooks hooks;

    // Enter link view: the one-shot address if set, else the path-list entry of the row last
    // right-clicked; split expands that address as a numbered range instead of harvesting it.
    void enterLinkView(bool split);
    // Shows the link view's controls for a page address; saves the web list when the link
    // view was not showing and sets the link-view flag.
    void openLinkView(const QString& page);
    // Back to the web list (`Command10`).
    void leaveLinkView();
    // Fills the lists with the links of one page, filtered by the five patterns.
    void harvestPage(const CategoryPatterns& patterns, const QString& address);
    // The category box's pick: the page in the page address box harvested again.
    void categoryChanged(const QString& item);
    // Expands a numbered range into the lists (the expansions after the current rows, rows
    // that are ranges themselves removed); false when text holds no range.
    bool expandIntoLists(const QString& text);

    bool linkViewFlag = false;
    QString oneShotAddress;
    int rightClickedRow = -1;

    // The example address shown with the two messages about pages read from disk.
    static QString exampleAddress() { return QStringLiteral("http://www.example.com/index.html"); }

private:
    HarvestRules rules() const;
    void setHarvestControlsEnabled(bool enabled);
    void showLinkViewControls(const QString& page);
    void fillLists(const QStringList& links);
    void mergeIntoLists(const QStringList& expansions);

    FileListWindow& w_;
    const Settings& settings_;
    const AppPaths& paths_;
    Services services_;
    PageFetcher& fetcher_;
};

} // namespace quillon
