#pragma once
// The channel between the program and its plug-in helper (prg/SpiHost/SpiHost): a Unix
// stream socket carrying length-prefixed messages, each written with QDataStream and opening
// with a Tag. A decoded picture does not travel in a message: it is written into shared
// memory (a memfd whose descriptor rides along with a reply, SCM_RIGHTS).
//
// Requests, program to helper:
//   Invoke: qint32 dispId, quint8 DispatchKind, QVariantList args, bool wantImage. The
//     drawing methods carry 0 in place of their device context; wantImage asks for the
//     picture they would have drawn.
//   SetRegistryPath: QString.
//   Answer: bool, the reply to an Ask.
//   Refuse: QString path, bool refused: the control treats that file as no plug-in (it is
//     never loaded) or again as any file.
// Replies, helper to program:
//   Ask: QString title, QString text (LoadSPIList asking OK/Cancel); the helper waits for
//     the Answer and goes on with the same call.
//   Result: quint8 DispatchStatus, QVariant result, bool image; with an image: quint32
//     buffer generation, qint64 buffer size, qint32 width, qint32 height, qint64 stride,
//     QRect dest, QRect source, qint32 rop. The picture is in the helper's picture buffer, a
//     memfd sealed against shrinking that both sides keep mapped; its descriptor comes with
//     the first reply of each generation.
#include <QByteArray>
#include <QDataStream>
#include <QDeadlineTimer>

#include <functional>

namespace quillon::spihost {

enum class Tag : quint8 { Invoke = 1, SetRegistryPath = 2, Answer = 3, Refuse = 4, Ask = 5, Result = 6 };

// The helper finds its end of the channel here.
inline constexpr int kChannelFd = 3;
// Messages are small (paths, texts); anything larger is a broken peer.
inline constexpr quint32 kMaxMessage = 16u << 20;

enum class ChannelStatus { Ok, Closed, TimedOut, Broken };

// Writes one message, with fd (when >= 0) attached; never raises SIGPIPE.
// A message of the channel: its tag, then what body streams (QDataStream, Qt 6.0 form).
QByteArray message(Tag tag, const std::function<void(QDataStream&)>& body);

ChannelStatus sendMessage(int sock, const QByteArray& payload, int fd,
                          QDeadlineTimer deadline);
// Reads one message; *fd gets a descriptor that came with it (close-on-exec) or -1.
ChannelStatus receiveMessage(int sock, QByteArray* payload, int* fd, QDeadlineTimer deadline);

} // namespace quillon::spihost
