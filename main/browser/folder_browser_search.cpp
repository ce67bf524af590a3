// The search box: its entries (the search history) and the search itself.
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/folder_listing.h"
#include "main/browser/search.h"
#include "main/core/app_paths.h"
#include "main/core/startup_files.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QComboBox>

namespace quillon {

void FolderBrowser::loadSearchBox() {
    m_w.Combo1->clear();
    const std::optional<QStringList> history = readSearchHistory(m_paths.searchHistoryPath());
    for (const QString& entry : history ? *history : search::builtInPatterns())
        if (!entry.isEmpty())
            addSearchEntry(entry);
    m_w.Combo1->setEditText(QString());
}

// Entries are kept sorted, ignoring letter case.
void FolderBrowser::addSearchEntry(const QString& text) {
    QComboBox* box = m_w.Combo1;
    int at = box->count();
    for (int i = 0; i < box->count(); ++i) {
        if (listTextLess(text, box->itemText(i))) {
            at = i;
            break;
        }
    }
    const QString shown = box->currentText();
    box->insertItem(at, text);
    box->setEditText(shown);
}

bool FolderBrowser::removeSearchEntry(const QString& text) {
    QComboBox* box = m_w.Combo1;
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    const QString shown = box->currentText();
    box->removeItem(index);
    box->setEditText(shown);
    return true;
}

void FolderBrowser::search() {
    const QString text = m_w.Combo1->currentText();
    if (text.isEmpty())
        return;
    ListBox* names = m_w.List1;
    names->setUpdatesEnabled(false);
    m_w.List2->setUpdatesEnabled(false);
    const bool wasShown = !names->isHidden();
    names->hide();

    if (m_w.Combo1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        addSearchEntry(text);

    m_w.clearLists();
    const QString folder = m_w.Dir1->path();
    const QString folderLower = folder.toLower();
    const search::Filter filter(text);
    QStringList found;
    int visited = 0;
    const quint64 listings = m_listings;
    for (const listing::FileEntry& f : listing::readFiles(folder)) {
        if (filter.matches(folderLower, f.name))
            found << f.name;
        if (++visited % 30 == 0)
            processEvents();
    }
    // A folder listed while the events ran replaces the search.
    if (listings != m_listings) {
        names->setUpdatesEnabled(true);
        m_w.List2->setUpdatesEnabled(true);
        if (wasShown)
            names->show();
        return;
    }
    const QStringList rows = m_w.setFileListNames(found);
    m_w.fillPathListFromFileList(listing::pathPrefix(folder), rows);
    FileListWindow::setHorizontalExtent(names, rows);

    names->setUpdatesEnabled(true);
    m_w.List2->setUpdatesEnabled(true);
    if (wasShown)
        names->show();

    if (found.isEmpty()) {
        if (m_services.dialogs)
            m_services.dialogs->message(QStringLiteral("ファイルが見つかりませんでした。"),
                                        QStringLiteral("検索結果"), MsgButtons::Ok, MsgIcon::None,
                                        &m_w);
        // The folder is listed again in full, as if the tree had just arrived at it.
        folderTreeChanged(folder);
    }
}

} // namespace quillon
