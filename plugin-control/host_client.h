#pragma once
// KvSPIWrpHost: the plug-in wrapper control run in the plug-in helper, SpiHost
// (prg/SpiHost/SpiHost of the application directory). The program drives it as it would the
// control itself, by dispatch id through invoke(), with the same results and error codes;
// every call goes over a Unix socket to the helper, which the host starts at the first call
// and keeps while it lives. A decoded picture comes back through shared memory and is drawn
// here, on the painter the drawing method was given.
//
// When a plug-in crashes, or a call does not come back within the call timeout (a hanging
// plug-in), the helper is killed and the call fails: the picture calls (setting PicturePath,
// GetPicture, GetPreview, GetPictureEx) with KvSPI_DataBroken, the others with
// KvSPI_InternalError; Error reads that code until the next call. The next call starts a new
// helper and replays into it the calls since the last ClearSPIList (registrations, lookups,
// selections), so the plug-ins registered before stay registered. A plug-in that fails that
// way while being registered or selected (RegisterSPI, setting SPIPath) gives KvSPI_NotSPI,
// and is refused from then on as a file that is no plug-in, until the file changes.
//
// Not copyable; window thread only (calls block as the control's own calls do, for at most
// the timeout). Destroying the host ends the helper. The helper also ends with this process.
#include "plugin-control/kvspiwrp.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>

#include <memory>

namespace quillon {

class KVSPIWRP_EXPORT KvSPIWrpHost {
public:
    // program: the helper to start; empty: prg/SpiHost/SpiHost in the application directory,
    // the folder of this control library.
    explicit KvSPIWrpHost(const QString& program = QString());
    ~KvSPIWrpHost();
    KvSPIWrpHost(const KvSPIWrpHost&) = delete;
    KvSPIWrpHost& operator=(const KvSPIWrpHost&) = delete;

    static QString defaultProgram();
    QString program() const { return program_; }

    DispatchStatus invoke(int dispId, DispatchKind kind, const QVariantList& args = {},
                          QVariant* result = nullptr);
    // GetPicture of the whole picture at its own size (width x height, SRCCOPY), returned
    // rather than drawn: when the helper's bitmap is exactly that, the image is over the pages
    // shared with the helper, read-only (a write to it copies it first), and holds them while
    // it lives; otherwise the bitmap is drawn onto a white width x height image as GetPicture
    // would draw it. White, too, when the call draws nothing. status: GetPicture's result.
    QImage picture(int width, int height, int* result = nullptr);
    // As KvSPIWrp::setRegistryPath (an empty path: a store in the helper's memory, lost
    // with the helper).
    void setRegistryPath(const QString& path);
    // As KvSPIWrp::askOkCancel; asked here, for the helper.
    std::function<bool(const QString& title, const QString& text)> askOkCancel;

    // How long one call may take before the helper is taken for hung (default 10 s).
    void setCallTimeout(int ms) { timeoutMs_ = ms; }
    int callTimeout() const { return timeoutMs_; }
    // The running helper's process id, 0 when none runs; and how many were started.
    qint64 helperPid() const { return pid_; }
    int helperStarts() const { return starts_; }

private:
    struct Call {
        int dispId = 0;
        DispatchKind kind = DispatchKind::Method;
        QVariantList args;
        QList<bool> answers; // what the user answered to the call's questions
    };
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    enum class Outcome { Ok, Fault, TimedOut };

    bool ensureRunning();
    bool spawn();
    void stop(const char* why);
    Outcome send(Call& call, quintptr hdc, bool replaying, DispatchStatus* status,
                 QVariant* result);
    void record(const Call& call);
    static Stamp stampOf(const QString& path);
    bool refused(const QString& path) const;
    bool mapBuffer(int fd, quint32 generation, qint64 size);
    void unmapBuffer();
    struct Mapping;

    QString program_;
    QString registryPath_;
    bool registryPathSet_ = false;
    int timeoutMs_ = 10000;
    qint64 pid_ = 0;
    int sock_ = -1;
    int starts_ = 0;
    bool missingSaid_ = false;
    int16_t faultError_ = 0;
    bool hasFault_ = false;
    // The helper's last picture buffer, mapped here; the pictures made over it keep it
    // mapped after it is replaced.
    std::shared_ptr<Mapping> mapping_;
    const uchar* buffer_ = nullptr;
    qint64 bufferSize_ = 0;
    quint32 bufferGeneration_ = 0;
    struct Capture {
        QSize size;
        QImage image; // null until something is drawn
    };
    Capture* capture_ = nullptr; // where picture() wants the bitmap, instead of a drawing
    QList<Call> journal_;
    QHash<QString, Stamp> refused_; // lower-cased path -> the file as it was when it failed
};

} // namespace quillon
