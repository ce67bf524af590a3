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
#include <cstring>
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

// Events every thirty entries; in a long folder at most every 25 ms, which keeps the window
// answering on a slow mount without paying for an event round per thirty names.
class EventPacer {
public:
    explicit EventPacer(const std::function<void()>& events) : events_(events) {}
    void entry(size_t listed) {
        if (!events_ || ++visited_ % 30 != 0)
            return;
        if (listed >= kParallelFrom) {
            const auto now = std::chrono::steady_clock::now();
            if (now - last_ < std::chrono::milliseconds(25))
                return;
            last_ = now;
        }
        events_();
    }

private:
    const std::function<void()>& events_;
    size_t visited_ = 0;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

} // namespace

std::vector<FileEntry> readFiles(const QString& folder, const std::function<void()>& everyThirty) {
    std::vector<FileEntry> files;
    DIR* dir = ::opendir(file_names::resolve(folder).constData());
    if (!dir)
        return files;
    const int fd = ::dirfd(dir);
    std::vector<RawEntry> raw;
    EventPacer pacer(everyThirty);
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        const bool dots = n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
        if (!dots && e->d_type != DT_DIR)
            raw.push_back({n, e->d_type});
        pacer.entry(raw.size());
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

// --- FolderScan ---------------------------------------------------------------------------

namespace {

// Directory entries kept in one buffer: each name ends with its NUL; offsets[i] is where entry
// i starts.
struct EntryNames {
    std::string buffer;
    std::vector<size_t> offsets;
    std::vector<unsigned char> types;
    const char* name(size_t i) const { return buffer.data() + offsets[i]; }
    size_t size() const { return offsets.size(); }
};

// Whether an entry of this type needs a stat to tell a file from a folder (a link, or a file
// system that does not say).
bool typeNeedsStat(unsigned char type) {
    return type == DT_LNK || type == DT_UNKNOWN;
}

size_t workerCount() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
}

// Runs work(slice, from, to) over [0, n) in `threads` slices on worker threads; the caller's events
// keep running every millisecond until all are done.
void runSliced(size_t n, size_t threads, const std::function<void(size_t, size_t, size_t)>& work,
               const std::function<void()>& everyWait) {
    std::atomic<size_t> finished{0};
    std::vector<std::thread> workers;
    const size_t chunk = (n + threads - 1) / threads;
    for (size_t t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            const size_t from = std::min(n, t * chunk), to = std::min(n, from + chunk);
            work(t, from, to);
            finished.fetch_add(1);
        });
    while (everyWait && finished.load() < threads) {
        everyWait();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (std::thread& w : workers)
        w.join();
}

} // namespace

// Sizes of the entries whose type already says they are files, measured after the names are
// handed out.
struct FolderScan::Pending {
    DIR* dir = nullptr;
    EntryNames entries;
    std::vector<double> partTotals;
    std::atomic<size_t> finished{0};
    std::vector<std::thread> workers;

    ~Pending() {
        for (std::thread& w : workers)
            if (w.joinable())
                w.join();
        if (dir)
            ::closedir(dir);
    }
};

FolderScan::~FolderScan() = default;

double FolderScan::totalBytes(const std::function<void()>& everyWait) {
    if (!m_pending)
        return m_total;
    const std::unique_ptr<Pending> pending = std::move(m_pending);
    while (everyWait && pending->finished.load() < pending->workers.size()) {
        everyWait();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (std::thread& w : pending->workers)
        w.join();
    for (const double part : pending->partTotals)
        m_total += part;
    return m_total;
}

std::shared_ptr<FolderScan> scanFiles(const QString& folder,
                                      const std::function<void()>& everyThirty) {
    auto scan = std::make_shared<FolderScan>();
    DIR* dir = ::opendir(file_names::resolve(folder).constData());
    if (!dir)
        return scan;
    auto pending = std::make_unique<FolderScan::Pending>();
    pending->dir = dir;
    const int fd = ::dirfd(dir);
    EntryNames& entries = pending->entries;
    EventPacer pacer(everyThirty);
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        const bool dots = n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
        if (!dots && e->d_type != DT_DIR) {
            entries.offsets.push_back(entries.buffer.size());
            entries.buffer.append(n, std::strlen(n) + 1);
            entries.types.push_back(e->d_type);
        }
        pacer.entry(entries.size());
    }

    const size_t count = entries.size();
    if (count < kParallelFrom) {
        scan->m_names.reserve(qsizetype(count));
        for (size_t i = 0; i < count; ++i)
            if (const std::optional<qint64> size = fileSize(fd, entries.name(i))) {
                scan->m_names << file_names::fromBytes(QByteArray(entries.name(i)));
                scan->m_total += double(*size);
            }
        return scan;
    }

    // Names first: every entry's text, and a stat only where the type leaves open whether it
    // is a folder.
    const size_t threads = workerCount();
    std::vector<QString> texts(count);
    std::vector<unsigned char> keep(count, 1);
    std::vector<double> linkTotals(threads, 0);
    const size_t chunk = (count + threads - 1) / threads;
    runSliced(
        count, threads,
        [&](size_t slice, size_t from, size_t to) {
            double sum = 0;
            for (size_t i = from; i < to; ++i) {
                texts[i] = file_names::fromBytes(QByteArray(entries.name(i)));
                if (!typeNeedsStat(entries.types[i]))
                    continue;
                if (const std::optional<qint64> size = fileSize(fd, entries.name(i)))
                    sum += double(*size);
                else
                    keep[i] = 0;
            }
            linkTotals[slice] = sum;
        },
        everyThirty);
    scan->m_names.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i)
        if (keep[i])
            scan->m_names << std::move(texts[i]);
    for (const double part : linkTotals)
        scan->m_total += part;

    // Then the sizes of the rest, while the caller fills its lists.
    FolderScan::Pending* p = pending.get();
    p->partTotals.assign(threads, 0);
    for (size_t t = 0; t < threads; ++t)
        p->workers.emplace_back([p, fd, t, chunk, count] {
            const size_t from = std::min(count, t * chunk), to = std::min(count, from + chunk);
            double sum = 0;
            for (size_t i = from; i < to; ++i)
                if (!typeNeedsStat(p->entries.types[i]))
                    if (const std::optional<qint64> size = fileSize(fd, p->entries.name(i)))
                        sum += double(*size);
            p->partTotals[t] = sum;
            p->finished.fetch_add(1);
        });
    scan->m_pending = std::move(pending);
    return scan;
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
