#include "plugin-control/host_client.h"

#include "plugin-control/host_channel.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMessageBox>
#include <QPainter>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace quillon {

namespace {

using D = KvSPIWrpDispId;
using namespace spihost;

constexpr int kJournalCap = 4096;

bool isDrawing(int id) {
    return id == int(D::GetPicture) || id == int(D::GetPreview) || id == int(D::GetPictureEx);
}

// The calls that load a plug-in by the path they are given.
bool selectsByPath(int id, DispatchKind kind, const QVariantList& args) {
    return (id == int(D::RegisterSPI) && kind == DispatchKind::Method && args.size() == 2) ||
           (id == int(D::SPIPath) && kind == DispatchKind::PropertyPut && args.size() == 1);
}

quintptr handleOf(const QVariant& v) {
    if (v.typeId() == QMetaType::VoidStar)
        return reinterpret_cast<quintptr>(v.value<void*>());
    return quintptr(v.toULongLong());
}

void anchor() {}

} // namespace

QString KvSPIWrpHost::defaultProgram() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&anchor), &info) == 0 || !info.dli_fname)
        return QString();
    const QFileInfo library(QFile::decodeName(info.dli_fname));
    return library.canonicalPath() + QStringLiteral("/prg/SpiHost/SpiHost");
}

KvSPIWrpHost::KvSPIWrpHost(const QString& program)
    : program_(program.isEmpty() ? defaultProgram() : program) {}

KvSPIWrpHost::~KvSPIWrpHost() { stop(nullptr); }

KvSPIWrpHost::Stamp KvSPIWrpHost::stampOf(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() ? Stamp{fi.size(), fi.lastModified()} : Stamp{};
}

bool KvSPIWrpHost::refused(const QString& path) const {
    const auto it = refused_.constFind(path.toLower());
    return it != refused_.constEnd() && *it == stampOf(path);
}

void KvSPIWrpHost::setRegistryPath(const QString& path) {
    registryPath_ = path;
    registryPathSet_ = true;
    if (sock_ >= 0) {
        const QByteArray m = message(Tag::SetRegistryPath, [&](QDataStream& s) { s << path; });
        if (sendMessage(sock_, m, -1, QDeadlineTimer(timeoutMs_)) != ChannelStatus::Ok)
            stop("did not take a request");
    }
}

bool KvSPIWrpHost::spawn() {
    const QByteArray exe = QFile::encodeName(program_);
    if (program_.isEmpty() || ::access(exe.constData(), X_OK) != 0) {
        if (!missingSaid_)
            std::fprintf(stderr, "quillon: the plug-in helper %s is missing; plug-in pictures "
                                 "cannot be shown\n", exe.constData());
        missingSaid_ = true;
        return false;
    }
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return false;
    // dup2 onto itself would keep close-on-exec: make sure the child's end is elsewhere.
    if (sv[1] == kChannelFd) {
        const int moved = ::fcntl(sv[1], F_DUPFD_CLOEXEC, kChannelFd + 1);
        ::close(sv[1]);
        sv[1] = moved;
        if (moved < 0) {
            ::close(sv[0]);
            return false;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sv[1], kChannelFd);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray parent = QByteArray::number(qint64(::getpid()));
    const QByteArray channel = QByteArray::number(kChannelFd);
    char* argv[] = {const_cast<char*>(exe.constData()), const_cast<char*>("--channel"),
                    const_cast<char*>(channel.constData()), const_cast<char*>("--parent"),
                    const_cast<char*>(parent.constData()), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, exe.constData(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(sv[1]);
    if (rc != 0) {
        ::close(sv[0]);
        return false;
    }
    pid_ = pid;
    sock_ = sv[0];
    ++starts_;
    const QDeadlineTimer deadline(timeoutMs_);
    bool ok = true;
    if (registryPathSet_)
        ok = sendMessage(sock_, message(Tag::SetRegistryPath,
                                        [&](QDataStream& s) { s << registryPath_; }),
                         -1, deadline) == ChannelStatus::Ok;
    for (auto it = refused_.cbegin(); ok && it != refused_.cend(); ++it)
        ok = sendMessage(sock_, message(Tag::Refuse, [&](QDataStream& s) { s << it.key() << true; }),
                         -1, deadline) == ChannelStatus::Ok;
    if (!ok)
        stop("did not start");
    return ok;
}

// One mapping of a helper's picture buffer, unmapped when the host and every picture over it
// have let it go.
struct KvSPIWrpHost::Mapping {
    void* address = nullptr;
    size_t size = 0;
    ~Mapping() {
        if (address)
            ::munmap(address, size);
    }
};

bool KvSPIWrpHost::mapBuffer(int fd, quint32 generation, qint64 size) {
    unmapBuffer();
    struct stat st {};
    const int seals = ::fcntl(fd, F_GET_SEALS);
    // Sealed against shrinking: the pages mapped here stay there whatever the helper does.
    if (size <= 0 || seals < 0 || !(seals & F_SEAL_SHRINK) || ::fstat(fd, &st) != 0 ||
        st.st_size < size)
        return false;
    void* map = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return false;
    mapping_ = std::make_shared<Mapping>();
    mapping_->address = map;
    mapping_->size = size_t(size);
    buffer_ = static_cast<const uchar*>(map);
    bufferSize_ = size;
    bufferGeneration_ = generation;
    return true;
}

void KvSPIWrpHost::unmapBuffer() {
    mapping_.reset();
    buffer_ = nullptr;
    bufferSize_ = 0;
    bufferGeneration_ = 0;
}

void KvSPIWrpHost::stop(const char* why) {
    unmapBuffer();
    if (sock_ >= 0)
        ::close(sock_);
    sock_ = -1;
    if (pid_ <= 0)
        return;
    // Killed whatever it is doing: it keeps nothing worth a goodbye.
    ::kill(pid_t(pid_), SIGKILL);
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid_t(pid_), &status, 0);
    while (r < 0 && errno == EINTR);
    if (why) {
        if (r > 0 && WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
            std::fprintf(stderr, "quillon: the plug-in helper %s (signal %d); it starts again "
                                 "for the next plug-in call\n", why, WTERMSIG(status));
        else
            std::fprintf(stderr, "quillon: the plug-in helper %s; it starts again for the next "
                                 "plug-in call\n", why);
    }
    pid_ = 0;
}

bool KvSPIWrpHost::ensureRunning() {
    if (sock_ >= 0)
        return true;
    // Each failed replay drops the call that failed, so this ends.
    for (int attempt = 0; attempt <= journal_.size() + 1; ++attempt) {
        if (!spawn())
            return false;
        bool ok = true;
        for (qsizetype i = 0; i < journal_.size(); ++i) {
            DispatchStatus status;
            QVariant result;
            if (send(journal_[i], 0, true, &status, &result) != Outcome::Ok) {
                const Call failed = journal_.takeAt(i);
                if (selectsByPath(failed.dispId, failed.kind, failed.args))
                    refused_.insert(failed.args[0].toString().toLower(),
                                    stampOf(failed.args[0].toString()));
                stop("failed while it was being set up again");
                ok = false;
                break;
            }
        }
        if (ok)
            return true;
    }
    return false;
}

KvSPIWrpHost::Outcome KvSPIWrpHost::send(Call& call, quintptr hdc, bool replaying,
                                         DispatchStatus* status, QVariant* result) {
    QVariantList args = call.args;
    if (isDrawing(call.dispId) && !args.isEmpty())
        args[0] = QVariant::fromValue(qulonglong(0)); // the painter stays here
    const bool wantImage = (hdc != 0 || capture_) && !replaying;
    const QByteArray request = message(Tag::Invoke, [&](QDataStream& s) {
        s << qint32(call.dispId) << quint8(call.kind) << args << wantImage;
    });
    QDeadlineTimer deadline(timeoutMs_);
    const auto failed = [](ChannelStatus s) {
        return s == ChannelStatus::TimedOut ? Outcome::TimedOut : Outcome::Fault;
    };
    if (const ChannelStatus s = sendMessage(sock_, request, -1, deadline); s != ChannelStatus::Ok)
        return failed(s);
    qsizetype answered = 0;
    for (;;) {
        QByteArray reply;
        int fd = -1;
        if (const ChannelStatus s = receiveMessage(sock_, &reply, &fd, deadline);
            s != ChannelStatus::Ok)
            return failed(s);
        QDataStream in(reply);
        in.setVersion(QDataStream::Qt_6_0);
        quint8 tag = 0;
        in >> tag;
        if (tag == quint8(Tag::Ask)) {
            if (fd >= 0)
                ::close(fd);
            QString title, text;
            in >> title >> text;
            bool ok = true;
            if (replaying) {
                ok = answered < call.answers.size() ? call.answers[answered] : true;
                ++answered;
            } else {
                if (askOkCancel)
                    ok = askOkCancel(title, text);
                else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
                    ok = QMessageBox::warning(nullptr, title, text,
                                              QMessageBox::Ok | QMessageBox::Cancel) ==
                         QMessageBox::Ok;
                call.answers.append(ok);
            }
            const QByteArray answer = message(Tag::Answer, [&](QDataStream& s) { s << ok; });
            deadline = QDeadlineTimer(timeoutMs_); // the user's time does not count
            if (const ChannelStatus s = sendMessage(sock_, answer, -1, deadline);
                s != ChannelStatus::Ok)
                return failed(s);
            continue;
        }
        if (tag != quint8(Tag::Result)) {
            if (fd >= 0)
                ::close(fd);
            return Outcome::Fault;
        }
        quint8 st = 0;
        bool image = false;
        in >> st >> *result >> image;
        quint32 generation = 0;
        qint64 size = 0, stride = 0;
        qint32 w = 0, h = 0, rop = 0;
        QRect dest, source;
        if (image)
            in >> generation >> size >> w >> h >> stride >> dest >> source >> rop;
        const bool broken = in.status() != QDataStream::Ok ||
                            st > quint8(DispatchStatus::TypeMismatch) ||
                            (fd >= 0 && (!image || !mapBuffer(fd, generation, size)));
        if (fd >= 0)
            ::close(fd);
        if (broken)
            return Outcome::Fault;
        *status = DispatchStatus(st);
        // Drawn only from the buffer mapped here and within it.
        if (image && wantImage && buffer_ && generation == bufferGeneration_ && w > 0 &&
            h > 0 && stride >= qint64(w) * 4 && stride * h <= bufferSize_) {
            const QRect whole(0, 0, w, h);
            if (capture_ && dest == QRect(QPoint(0, 0), capture_->size) && source == whole &&
                dest == whole && (rop == 0 || rop == 0xCC0020)) {
                // Shown from the shared pages themselves: the image holds the mapping.
                auto* hold = new std::shared_ptr<Mapping>(mapping_);
                capture_->image = QImage(
                    buffer_, w, h, qsizetype(stride), QImage::Format_RGB32,
                    [](void* held) { delete static_cast<std::shared_ptr<Mapping>*>(held); },
                    hold);
            } else {
                const QImage picture(buffer_, w, h, qsizetype(stride), QImage::Format_RGB32);
                if (capture_) {
                    capture_->image = QImage(capture_->size, QImage::Format_RGB32);
                    capture_->image.fill(Qt::white);
                    QPainter painter(&capture_->image);
                    kvspiwrpDraw(quintptr(&painter), picture, dest, source, rop);
                } else {
                    kvspiwrpDraw(hdc, picture, dest, source, rop);
                }
            }
        }
        return Outcome::Ok;
    }
}

QImage KvSPIWrpHost::picture(int width, int height, int* result) {
    Capture capture{QSize(std::max(width, 0), std::max(height, 0)), QImage()};
    QVariant r;
    capture_ = &capture;
    invoke(int(D::GetPicture), DispatchKind::Method,
           {QVariant::fromValue(qulonglong(0)), width, height, 0xCC0020}, &r);
    capture_ = nullptr;
    if (result)
        *result = r.toInt();
    if (capture.image.isNull() && !capture.size.isEmpty()) {
        capture.image = QImage(capture.size, QImage::Format_RGB32);
        if (!capture.image.isNull())
            capture.image.fill(Qt::white);
    }
    return capture.image;
}

void KvSPIWrpHost::record(const Call& call) {
    const int id = call.dispId;
    if (call.kind == DispatchKind::PropertyGet)
        return;
    if (id == int(D::ClearSPIList) || id == int(D::LoadSPIList)) {
        // Both begin with an empty list: only the setting that outlives it stays.
        QList<Call> kept;
        for (const Call& c : journal_)
            if (c.dispId == int(D::AutoSelectSPI))
                kept = {c};
        journal_ = kept;
        if (id == int(D::LoadSPIList))
            journal_.append(call);
        return;
    }
    if (id == int(D::PicturePath) || isDrawing(id) || id == int(D::ConfigurationDlg) ||
        id == int(D::AboutBox) || id == int(D::SaveSPIList) || id == int(D::Error))
        return;
    journal_.append(call);
    if (journal_.size() > kJournalCap) {
        // Keep what makes the list; the lookups and selections in between go.
        QList<Call> kept;
        for (const Call& c : journal_)
            if (c.dispId == int(D::RegisterSPI) || c.dispId == int(D::UnregisterSPI) ||
                c.dispId == int(D::SPIEnabled) || c.dispId == int(D::AutoSelectSPI) ||
                c.dispId == int(D::LoadSPIList))
                kept.append(c);
        journal_ = kept;
    }
}

DispatchStatus KvSPIWrpHost::invoke(int dispId, DispatchKind kind, const QVariantList& args,
                                    QVariant* result) {
    QVariant dummy;
    QVariant& r = result ? *result : dummy;
    r = QVariant();
    if (kind == DispatchKind::PropertyGet && dispId == int(D::Error) && args.isEmpty() &&
        hasFault_) {
        r = int(faultError_);
        return DispatchStatus::Ok;
    }
    if (kind != DispatchKind::PropertyGet)
        hasFault_ = false;
    if (dispId == int(D::AboutBox) && kind == DispatchKind::Method && args.isEmpty()) {
        KvSPIWrp::aboutBox(); // a window of this process, not the helper's
        return DispatchStatus::Ok;
    }
    const bool bySelection = selectsByPath(dispId, kind, args);
    const QString selected = bySelection ? args[0].toString() : QString();
    const bool picture = isDrawing(dispId) ||
                         (dispId == int(D::PicturePath) && kind == DispatchKind::PropertyPut);
    Call call{dispId, kind, args, {}};
    DispatchStatus status = DispatchStatus::Ok;
    Outcome outcome = Outcome::Fault;
    const bool running = ensureRunning();
    if (running) {
        // A refused plug-in whose file has changed since is offered again.
        if (bySelection) {
            const auto it = refused_.find(selected.toLower());
            if (it != refused_.end() && !(*it == stampOf(selected))) {
                refused_.erase(it);
                sendMessage(sock_, message(Tag::Refuse,
                                           [&](QDataStream& s) { s << selected << false; }),
                            -1, QDeadlineTimer(timeoutMs_));
            }
        }
        const quintptr hdc = isDrawing(dispId) && !args.isEmpty() ? handleOf(args[0]) : 0;
        outcome = send(call, hdc, false, &status, &r);
        if (outcome != Outcome::Ok)
            stop(outcome == Outcome::TimedOut ? "did not answer in time and was ended"
                                              : "ended during a call");
    }
    if (outcome == Outcome::Ok) {
        record(call);
        return status;
    }
    // The call failed with the helper: its result, and Error until the next call.
    int16_t code = picture ? int16_t(KvSPI_DataBroken) : int16_t(KvSPI_InternalError);
    if (bySelection) {
        code = KvSPI_NotSPI;
        if (running) // the plug-in failed, not the start of the helper
            refused_.insert(selected.toLower(), stampOf(selected));
    }
    faultError_ = code;
    hasFault_ = true;
    r = QVariant();
    if (kind == DispatchKind::Method) {
        if (dispId == int(D::FindSupportingSPI))
            r = false;
        else if (dispId != int(D::ClearSPIList))
            r = int(code);
    }
    return DispatchStatus::Ok;
}

} // namespace quillon
