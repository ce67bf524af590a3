#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quillon::listing {

struct FileEntry {
    QString name;
    qint64 size = 0;
};

// The files of a folder (not its subfolders; a link counts as what it points to), in the
// order the file system returns them. everyThirty runs after every 30 directory entries
// visited, so a caller can let pending events run; in folders of thousands of files the
// entries are examined by worker threads and everyThirty runs about every millisecond
// until they are done. Call from one thread; everyThirty runs on it. An unreadable folder
// gives no files.
std::vector<FileEntry> readFiles(const QString& folder,
                                 const std::function<void()>& everyThirty = {});

// The files of a folder as the lists take them: their names, in the order the file system
// returns them, at once; the sum of their sizes, which in folders of thousands of files worker
// threads are still measuring while the caller fills the lists. Which entries are files is
// the same as for readFiles.
class FolderScan {
public:
    FolderScan() = default;
    ~FolderScan(); // waits for the workers
    FolderScan(const FolderScan&) = delete;
    FolderScan& operator=(const FolderScan&) = delete;

    const QStringList& names() const { return m_names; }
    // The sum of the sizes; waits for the workers first, running everyWait about every
    // millisecond until they are done. Call from the thread that made the scan.
    double totalBytes(const std::function<void()>& everyWait = {});

private:
    friend std::shared_ptr<FolderScan> scanFiles(const QString&, const std::function<void()>&);
    struct Pending;
    QStringList m_names;
    double m_total = 0;
    std::unique_ptr<Pending> m_pending;
};

// Reads folder as readFiles does (everyThirty alike); an unreadable folder gives no names.
std::shared_ptr<FolderScan> scanFiles(const QString& folder,
                                      const std::function<void()>& everyThirty = {});

// A byte count as the window writes it: digits grouped by commas in threes, or the plain
// number where the two-digit grouped form would begin with "0" (0 -> "0", 5 -> "5").
QString byteCountText(double bytes);

// "総容量[" T "バイト] / ファイル数[" N "個]".
QString totalsText(double totalBytes, int fileCount);

// The folder followed by "/" unless it already ends with one.
QString pathPrefix(const QString& folder);

// The folder label: the text after the folder's last "/", or the whole path when that is
// empty (the root).
QString folderLabel(const QString& folder);

} // namespace quillon::listing
