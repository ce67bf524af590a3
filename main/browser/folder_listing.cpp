#include "main/browser/folder_listing.h"

#include "common/numbers.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>

namespace quillon::listing {

std::vector<FileEntry> readFiles(const QString& folder, const std::function<void()>& everyThirty) {
    std::vector<FileEntry> files;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return files;
    const int fd = ::dirfd(dir);
    int visited = 0;
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        const bool dots = n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
        if (!dots && e->d_type != DT_DIR) {
            // stat follows links: a link to a folder is a folder, a link to a file has its size.
            struct stat st;
            const bool known = ::fstatat(fd, n, &st, 0) == 0;
            if (!known || !S_ISDIR(st.st_mode))
                files.push_back({QFile::decodeName(n), known ? qint64(st.st_size) : 0});
        }
        if (++visited % 30 == 0 && everyThirty)
            everyThirty();
    }
    ::closedir(dir);
    return files;
}

QString byteCountText(double bytes) {
    const qint64 whole = qint64(std::llround(bytes));
    const QString grouped = groupedNumber(whole);
    return grouped.startsWith(QLatin1Char('0')) ? QString::number(whole) : grouped;
}

QString totalsText(double totalBytes, int fileCount) {
    return QStringLiteral("総容量[") + byteCountText(totalBytes) + QStringLiteral("バイト] / ファイル数[") +
           QString::number(fileCount) + QStringLiteral("個]");
}

QString pathPrefix(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString folderLabel(const QString& folder) {
    const QString last = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    return last.isEmpty() ? folder : last;
}

} // namespace quillon::listing
