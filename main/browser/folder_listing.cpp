#include "main/browser/folder_listing.h"

#include "common/file_names.h"
#include "common/numbers.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace quillon::listing {

namespace {

struct RawEntry {
    std::string name;
    unsigned char type;
};

// Size of one entry, or nullopt for a folder; stat follows links, so a link to a folder is a
// folder and a link to a file has that file's size. An entry that cannot be examined counts
// as a file of size 0.
std::optional<qint64> fileSize(int dirFd, const char* name) {
    struct stat st;
    if (::fstatat(dirFd, name, &st, 0) != 0)
        return 0;
    if (S_ISDIR(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}

// Big folders are examined by a few threads at once; stat dominates the listing time.
constexpr size_t kParallelFrom = 4096;

} // namespace

std::vector<FileEntry> readFiles(const QString& folder, const std::function<void()>& everyThirty) {
    std::vector<FileEntry> files;
    DIR* dir = ::opendir(file_names::resolve(folder).constData());
    if (!dir)
        return files;
    const int fd = ::dirfd(dir);
    std::vector<RawEntry> raw;
    int visited = 0;
    bool small = true;
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        const bool dots = n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
        if (!dots && e->d_type != DT_DIR)
            raw.push_back({n, e->d_type});
        if (small && raw.size() >= kParallelFrom)
            small = false;
        if (++visited % 30 == 0 && everyThirty && small)
            everyThirty();
    }

    if (raw.size() < kParallelFrom) {
        for (const RawEntry& r : raw)
            if (const std::optional<qint64> size = fileSize(fd, r.name.c_str()))
                files.push_back({file_names::fromBytes(QByteArray(r.name.c_str())), *size});
        ::closedir(dir);
        return files;
    }

    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::vector<FileEntry>> parts(threads);
    std::atomic<size_t> finished{0};
    std::vector<std::thread> workers;
    const size_t chunk = (raw.size() + threads - 1) / threads;
    for (size_t t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const size_t from = t * chunk, to = std::min(raw.size(), from + chunk);
            parts[t].reserve(to > from ? to - from : 0);
            for (size_t i = from; i < to; ++i)
                if (const std::optional<qint64> size = fileSize(fd, raw[i].name.c_str()))
                    parts[t].push_back({file_names::fromBytes(QByteArray(raw[i].name.c_str())), *size});
            finished.fetch_add(1);
        });
    }
    // The caller's events keep running while the threads work.
    while (finished.load() < threads) {
        if (everyThirty)
            everyThirty();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (std::thread& w : workers)
        w.join();
    ::closedir(dir);
    files.reserve(raw.size());
    for (std::vector<FileEntry>& p : parts)
        std::move(p.begin(), p.end(), std::back_inserter(files));
    return files;
}

QString byteCountText(double bytes) {
    const qint64 whole = qint64(std::llround(bytes));
    const QString grouped = groupedNumber(whole);
    return grouped.startsWith(QLatin1Char('0')) ? QString::number(whole) : grouped;
}

QString totalsText(double totalBytes, int fileCount) {
    return QStringLiteral("総容量[") + byteCountText(totalBytes) +
           QStringLiteral("バイト] / ファイル数[") + QString::number(fileCount) +
           QStringLiteral("個]");
}

QString pathPrefix(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString folderLabel(const QString& folder) {
    const QString last = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    return last.isEmpty() ? folder : last;
}

} // namespace quillon::listing
