#include "plugin-control/host_channel.h"

#include <QIODevice>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillon::spihost {

namespace {

// Waits until the socket can be read (POLLIN) or written (POLLOUT).
ChannelStatus waitFor(int sock, short events, QDeadlineTimer deadline) {
    for (;;) {
        pollfd p{sock, events, 0};
        const qint64 left = deadline.remainingTime(); // -1: forever
        const int r = ::poll(&p, 1, left < 0 ? -1 : int(std::min<qint64>(left, 1 << 30)));
        if (r > 0)
            return ChannelStatus::Ok; // errors and hang-ups show in the read or write
        if (r == 0)
            return ChannelStatus::TimedOut;
        if (errno != EINTR)
            return ChannelStatus::Broken;
    }
}

} // namespace

ChannelStatus sendMessage(int sock, const QByteArray& payload, int fd, QDeadlineTimer deadline) {
    if (quint32(payload.size()) > kMaxMessage)
        return ChannelStatus::Broken;
    const quint32 n = quint32(payload.size());
    const unsigned char head[4] = {uchar(n), uchar(n >> 8), uchar(n >> 16), uchar(n >> 24)};
    QByteArray all(reinterpret_cast<const char*>(head), 4);
    all += payload;
    qsizetype sent = 0;
    bool fdSent = fd < 0;
    while (sent < all.size()) {
        msghdr msg{};
        iovec iov{all.data() + sent, size_t(all.size() - sent)};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        if (!fdSent) {
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            cmsghdr* c = CMSG_FIRSTHDR(&msg);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
        }
        const ssize_t w = ::sendmsg(sock, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            sent += w;
            fdSent = true;
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const ChannelStatus s = waitFor(sock, POLLOUT, deadline); s != ChannelStatus::Ok)
                return s;
            continue;
        }
        return errno == EPIPE || errno == ECONNRESET ? ChannelStatus::Closed : ChannelStatus::Broken;
    }
    return ChannelStatus::Ok;
}

ChannelStatus receiveMessage(int sock, QByteArray* payload, int* fd, QDeadlineTimer deadline) {
    *fd = -1;
    payload->clear();
    unsigned char head[4];
    qsizetype got = 0;
    QByteArray body;
    quint32 n = 0;
    bool haveHead = false;
    const auto fail = [&](ChannelStatus s) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
        return s;
    };
    for (;;) {
        char* at = haveHead ? body.data() + got : reinterpret_cast<char*>(head) + got;
        const size_t want = haveHead ? size_t(n - quint32(got)) : size_t(4 - got);
        if (haveHead && want == 0)
            break;
        msghdr msg{};
        iovec iov{at, want};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t r = ::recvmsg(sock, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (r > 0) {
            for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                    continue;
                const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (size_t i = 0; i < count; ++i) {
                    int received;
                    std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                    if (*fd < 0)
                        *fd = received;
                    else
                        ::close(received); // one per message; more is a broken peer
                }
            }
            got += r;
            if (!haveHead && got == 4) {
                n = quint32(head[0]) | quint32(head[1]) << 8 | quint32(head[2]) << 16 |
                    quint32(head[3]) << 24;
                if (n > kMaxMessage)
                    return fail(ChannelStatus::Broken);
                body.resize(qsizetype(n));
                haveHead = true;
                got = 0;
            }
            continue;
        }
        if (r == 0)
            return fail(ChannelStatus::Closed);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (const ChannelStatus s = waitFor(sock, POLLIN, deadline); s != ChannelStatus::Ok)
                return fail(s);
            continue;
        }
        return fail(errno == ECONNRESET ? ChannelStatus::Closed : ChannelStatus::Broken);
    }
    *payload = body;
    return ChannelStatus::Ok;
}

QByteArray message(Tag tag, const std::function<void(QDataStream&)>& body) {
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << quint8(tag);
    body(s);
    return bytes;
}

} // namespace quillon::spihost
