#pragma once
#include <QDateTime>
#include <QString>

namespace quillon {

// The desktop's list of recently used files (GTK's XBEL file, read by file choosers, file
// managers and the desktop's "recent" views).
struct RecentFileEntry {
    QString path;     // absolute local path
    QString mimeType; // "" : looked up from the name and contents
    QString appName = QStringLiteral("Quillon");
    QString appExec = QStringLiteral("'quillon %u'");
    QDateTime when;   // invalid: now
};

// The file: $XDG_DATA_HOME/recently-used.xbel (~/.local/share/recently-used.xbel).
QString recentFilesPath();

// Adds the file to the list at xbelPath, or refreshes its entry (modified and visited times,
// this program's count). Every other entry is kept as it stands; when the list holds more than
// maxEntries, the entries used longest ago go. The file is replaced atomically, private to
// the user. A file that is there but cannot be read as XBEL is left alone (false), as is a
// path that is no existing local file.
bool addRecentFile(const QString& xbelPath, const RecentFileEntry& entry, int maxEntries = 500);

} // namespace quillon
