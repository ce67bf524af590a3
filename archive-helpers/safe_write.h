#pragma once
#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Writing an extracted entry below the output folder so that nothing already on disk can
// send the write elsewhere: the output folder is opened as a real folder (never through a
// link at its last step), every folder below it is opened with O_NOFOLLOW from its parent's
// descriptor, and the file is written under a temporary name in its folder and renamed over
// the final name (which replaces a link sitting there instead of writing through it).
namespace quillon::archive_helper {

// An open folder descriptor, closed with the object.
class FolderFd {
public:
    FolderFd() = default;
    explicit FolderFd(int fd) : fd_(fd) {}
    FolderFd(FolderFd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    FolderFd& operator=(FolderFd&& o) noexcept;
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
    ~FolderFd();
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The output folder itself; invalid when it is missing, not a folder, or a link.
FolderFd openOutputFolder(const QByteArray& path);

// Opens (creating when missing) each step below base; invalid when a step is a link, not a
// folder, or cannot be made. The steps must be plain names (no "/", ".", "..").
FolderFd openFoldersBelow(const FolderFd& base, const QStringList& steps);

// What sits at name inside the folder (not followed): 0 nothing, 1 a regular file, 2 a
// folder, 3 anything else.
int entryKindAt(const FolderFd& folder, const QByteArray& name);

// Free bytes for an unprivileged writer on the file system of the folder; -1 when unknown.
int64_t freeBytes(const FolderFd& folder);

// The most an extraction may write: the limit, or the free space less 5 %, whichever is
// smaller (free < 0: the limit alone).
int64_t writeLimit(int64_t limit, int64_t free);

// Why a write did not happen.
enum class WriteResult { Ok, Failed, TooLarge };

// Feeds the data of one file: called with a sink that takes (offset, bytes, size) and
// returns false when it cannot take them; returns false when the data is damaged.
using DataSource = std::function<bool(const std::function<bool(int64_t, const void*, size_t)>&)>;

// Writes the file name inside folder from the source: at most maxBytes, with its final size
// at least finalSize (a sparse end). verify (when given) is asked once all data is written,
// before the file takes its name. On any failure nothing is left behind.
WriteResult writeFileAt(const FolderFd& folder, const QByteArray& name, const DataSource& source,
                        int64_t finalSize, int64_t maxBytes,
                        const std::function<bool()>& verify = {});

// CRC-32 (the zip and rar one), continued from crc over the bytes.
uint32_t crc32Update(uint32_t crc, const void* data, size_t size);

// The stored CRC-32 of each file header of a RAR 4 archive, in archive order (entries split
// across volumes have none); empty when the file is not a RAR 4 archive or its headers end
// early. The archive library does not check these for stored entries.
std::vector<std::optional<uint32_t>> rar4FileCrcs(const QByteArray& path);

} // namespace quillon::archive_helper
