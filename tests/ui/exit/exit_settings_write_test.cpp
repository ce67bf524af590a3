// The exit's settings write on large and odd settings files: one write of the whole file,
// every line it does not own kept, and a file that is not a regular file left alone.
#include "common/ini.h"
#include "common/textfile.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/core/shutdown.h"

#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Counts the files renamed into a folder while it watches (each replacement of a file through
// a temporary one is one rename).
class RenameWatch {
public:
    explicit RenameWatch(const QString& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO);
    }
    ~RenameWatch() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool valid() const { return fd_ >= 0; }
    // Renames so far onto names starting with prefix.
    int count(const QByteArray& prefix) {
        alignas(inotify_event) char buf[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0)
                break;
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && QByteArray(e->name).startsWith(prefix))
                    ++count_;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return count_;
    }

private:
    int fd_ = -1;
    int count_ = 0;
};

struct ExitRig {
    test::TempAppDir dir{false};
    test::TempAppDir temp{false};
    AppPaths paths = AppPaths::forAppDir(dir.path());
    Settings settings;
    ItemState item;
    test::FakeKeyState keys;
    ini::Module module{paths.settingsPath()};
    ExitRig() { settings.ArcTempDir = temp.path(); }
    void run() { ExitSequence(settings, paths, item, keys, module, nullptr, {}).run(); }
};

} // namespace

// A settings file of 100 000 lines: the exit replaces it once (not once per key), and keeps
// every line of sections and keys it does not know.
TEST(ExitSettingsWrite, LargeFileIsWrittenOnceWithEveryUnknownLineKept) {
    ExitRig r;
    QByteArray original = "[Start]\r\nStartFile=/v/a.avi\r\n[Mine]\r\n";
    for (int i = 0; i < 100000; ++i)
        original += "Key" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\r\n";
    original += "[CONTROL]\r\nSkipTime=1\r\nNotOurs=stays\r\n";
    {
        QFile f(r.paths.settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(original), original.size());
    }
    r.settings.SkipTime = 42;
    r.settings.FormSize = 1;
    RenameWatch watch(r.dir.path());
    ASSERT_TRUE(watch.valid());
    r.run();

    // One rename into the staging name, one over the file.
    EXPECT_LE(watch.count("Quillon.ini"), 2);
    const QByteArray after = bytesOf(r.paths.settingsPath());
    const qsizetype mine = original.indexOf("[Mine]");
    const QByteArray mineBlock = original.mid(mine, original.indexOf("[CONTROL]") - mine);
    EXPECT_TRUE(after.contains(mineBlock));
    EXPECT_TRUE(after.contains("\r\nNotOurs=stays\r\n"));
    EXPECT_EQ(ini::read(r.paths.settingsPath(), QStringLiteral("CONTROL"),
                        QStringLiteral("SkipTime")),
              QStringLiteral("42"));
    EXPECT_EQ(ini::read(r.paths.settingsPath(), QStringLiteral("Mine"), QStringLiteral("Key99999")),
              QStringLiteral("value 99999"));
    EXPECT_FALSE(QFileInfo::exists(ExitSequence::stagingPath(r.paths.settingsPath())));
}

// A pipe named "Quillon.ini" neither blocks the exit nor is replaced by a file.
TEST(ExitSettingsWrite, PipeInPlaceOfTheSettingsFileIsLeftAlone) {
    ExitRig r;
    const QByteArray fifo = QFile::encodeName(r.paths.settingsPath());
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    auto done = std::async(std::launch::async, [&] { r.run(); });
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the exit blocked on the pipe";
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    done.get();
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
