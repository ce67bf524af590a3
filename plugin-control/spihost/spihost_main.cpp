// SpiHost: the program's plug-in helper. It runs the plug-in wrapper control, and with it
// every picture plug-in, in a process of its own, so that a plug-in that crashes or hangs
// ends this process and not the program. The program starts it with its end of a Unix
// socket on descriptor 3 (host_channel.h) and its own process id; it serves one request at
// a time until the program closes the socket, and dies with the program.
//
//     SpiHost --channel 3 --parent <pid>
#include "plugin-control/dib.h"
#include "plugin-control/host_channel.h"
#include "plugin-control/kvspiwrp.h"

#include <QDataStream>
#include <QIODevice>
#include <QSet>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace quillon;
using namespace quillon::spihost;

namespace {

// The picture buffer shared with the program: a memfd for each picture, which the program
// shows from its own mapping of the pages without copying them; so the next picture never
// goes into pages the program may still show, and the last one's pages go once neither side
// maps them. Sealed against shrinking, so the program's mapping can never lose its pages.
struct Buffer {
    int fd = -1;
    uchar* map = nullptr;
    qint64 size = 0;
    quint32 generation = 0;
    bool fit(qint64 need) {
        release();
        fd = ::memfd_create("quillon-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0)
            return false;
        void* m = MAP_FAILED;
        if (::ftruncate(fd, off_t(need)) == 0 &&
            ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL) == 0)
            m = ::mmap(nullptr, size_t(need), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (m == MAP_FAILED) {
            ::close(fd);
            fd = -1;
            return false;
        }
        map = static_cast<uchar*>(m);
        size = need;
        ++generation;
        return true;
    }
    void release() {
        if (map)
            ::munmap(map, size_t(size));
        if (fd >= 0)
            ::close(fd);
        map = nullptr;
        fd = -1;
        size = 0;
    }
};

// What the last drawing method would have drawn.
struct Drawn {
    bool valid = false;
    qint32 width = 0, height = 0;
    qint64 stride = 0;
    QRect dest, source;
    qint32 rop = 0;
};

bool toPicture(const DibView& dib, Buffer* buffer, Drawn* out) {
    if (!dib.valid)
        return false;
    const qint64 stride = qint64(dib.width) * 4;
    if (!buffer->fit(stride * dib.height))
        return false;
    dibToRgb32(dib, buffer->map, stride);
    out->valid = true;
    out->width = dib.width;
    out->height = dib.height;
    out->stride = stride;
    return true;
}

bool isDrawing(int id) {
    using D = KvSPIWrpDispId;
    return id == int(D::GetPicture) || id == int(D::GetPreview) || id == int(D::GetPictureEx);
}

} // namespace

int main(int argc, char** argv) {
    long parent = 0;
    int channel = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--channel") == 0)
            channel = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--parent") == 0)
            parent = std::atol(argv[i + 1]);
    }
    if (channel != kChannelFd || parent <= 0) {
        std::fprintf(stderr, "SpiHost: the plug-in helper of Quillon, started by the program "
                             "only\n");
        return 2;
    }
    // Ends with the program, even while a plug-in hangs; the program may have gone before
    // this line ran.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != pid_t(parent))
        return 0;
    ::close_range(kChannelFd + 1, ~0U, 0); // nothing of the program's but the channel
    ::signal(SIGPIPE, SIG_IGN);

    KvSPIWrp control;
    const QDeadlineTimer noDeadline(QDeadlineTimer::Forever);
    control.askOkCancel = [&](const QString& title, const QString& text) {
        const QByteArray ask = message(Tag::Ask, [&](QDataStream& s) { s << title << text; });
        if (sendMessage(channel, ask, -1, noDeadline) != ChannelStatus::Ok)
            std::_Exit(0);
        QByteArray reply;
        int fd = -1;
        if (receiveMessage(channel, &reply, &fd, noDeadline) != ChannelStatus::Ok)
            std::_Exit(0);
        if (fd >= 0)
            ::close(fd);
        QDataStream s(reply);
        s.setVersion(QDataStream::Qt_6_0);
        quint8 tag = 0;
        bool ok = false;
        s >> tag >> ok;
        return tag == quint8(Tag::Answer) && ok;
    };
    QSet<QString> refused; // lower-cased, as the control compares paths
    control.mayLoad = [&](const QString& path) { return !refused.contains(path.toLower()); };
    Buffer buffer;
    quint32 sentGeneration = 0; // the buffer the program has mapped
    Drawn drawn;
    bool wantImage = false;
    control.drawHook = [&](const DibView& dib, const QRect& dest, const QRect& source,
                           int32_t rop) {
        drawn = Drawn();
        if (wantImage && toPicture(dib, &buffer, &drawn)) {
            drawn.dest = dest;
            drawn.source = source;
            drawn.rop = rop;
        }
    };

    for (;;) {
        QByteArray request;
        int fd = -1;
        if (receiveMessage(channel, &request, &fd, noDeadline) != ChannelStatus::Ok)
            return 0; // the program closed its end (or ended)
        if (fd >= 0)
            ::close(fd);
        QDataStream in(request);
        in.setVersion(QDataStream::Qt_6_0);
        quint8 tag = 0;
        in >> tag;
        if (tag == quint8(Tag::SetRegistryPath)) {
            QString path;
            in >> path;
            control.setRegistryPath(path);
            continue; // no reply
        }
        if (tag == quint8(Tag::Refuse)) {
            QString path;
            bool on = false;
            in >> path >> on;
            if (on)
                refused.insert(path.toLower());
            else
                refused.remove(path.toLower());
            continue;
        }
        if (tag != quint8(Tag::Invoke))
            return 1;
        qint32 id = 0;
        quint8 kind = 0;
        QVariantList args;
        in >> id >> kind >> args >> wantImage;
        if (in.status() != QDataStream::Ok || kind > quint8(DispatchKind::Method))
            return 1;
        drawn = Drawn();
        QVariant result;
        const DispatchStatus status = control.invoke(id, DispatchKind(kind), args, &result);
        const bool image = isDrawing(id) && drawn.valid;
        const bool newBuffer = image && buffer.generation != sentGeneration;
        const QByteArray reply = message(Tag::Result, [&](QDataStream& s) {
            s << quint8(status) << result << image;
            if (image)
                s << buffer.generation << buffer.size << drawn.width << drawn.height
                  << drawn.stride << drawn.dest << drawn.source << drawn.rop;
        });
        if (sendMessage(channel, reply, newBuffer ? buffer.fd : -1, noDeadline) !=
            ChannelStatus::Ok)
            return 0;
        if (newBuffer)
            sentGeneration = buffer.generation;
    }
}
