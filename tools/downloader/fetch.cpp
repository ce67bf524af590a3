#include "tools/downloader/fetch.h"

#include "common/ini.h"
#include "common/textfile.h"
#include "tools/downloader/content_decoding.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStorageInfo>

#include <functional>
#include <limits>

namespace quillon::downloader {
namespace {

constexpr qint64 kReadPiece = 64 * 1024;
// What Qt may hold of a reply that has not been read yet.
constexpr qint64 kReplyBuffer = 256 * 1024;
constexpr qint64 kUnbounded = std::numeric_limits<qint64>::max();

QNetworkRequest request(const QUrl& url) {
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillon_DLPrg"));
    // Asked for as it is: Qt then decodes nothing itself, and a compressed reply is decoded by
    // ContentDecoder, piece by piece under the size bound.
    r.setRawHeader("Accept-Encoding", "identity");
    r.setTransferTimeout(kTimeoutMs);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setMaximumRedirectsAllowed(kMaxRedirects);
    return r;
}

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https");
}

void writeEmptyLine(const QString& path) {
    writePrivateFile(path, "\r\n");
}

enum class Outcome {
    Complete,    // the whole body came and was decoded
    Stopped,     // the sink asked to stop
    Failed,      // no connection, a network error, a body that cannot be decoded
    Interrupted, // the event loop was told to exit (the program is being ended)
};

struct Transfer {
    Outcome outcome = Outcome::Failed;
    int status = 0;
};

// One GET of url; the decoded body goes to sink in pieces. declared(n) is asked once, with
// the body's declared length when it comes unencoded (-1 when unknown); false stops.
Transfer transfer(QNetworkAccessManager& net, const QUrl& url,
                  const std::function<bool(qint64)>& declared, const ContentDecoder::Sink& sink) {
    QNetworkReply* reply = net.get(request(url));
    reply->setReadBufferSize(kReplyBuffer);
    std::unique_ptr<ContentDecoder> decoder;
    bool stopped = false;
    bool failed = false;
    QEventLoop loop;
    const auto begin = [&] {
        if (decoder)
            return;
        decoder = std::make_unique<ContentDecoder>(reply->rawHeader("Content-Encoding"));
        if (!decoder->valid()) {
            failed = true;
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared &&
            !declared(decoder->identity() && length.isValid() ? length.toLongLong() : -1))
            stopped = true;
    };
    const auto take = [&] {
        begin();
        while (!stopped && !failed && reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(kReadPiece);
            if (!decoder->feed(piece.constData(), piece.size(), sink)) {
                if (decoder->sinkStopped())
                    stopped = true;
                else
                    failed = true;
            }
        }
        if (stopped || failed)
            loop.quit();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Transfer t;
    const bool finished = reply->isFinished();
    if (!stopped && !failed && finished)
        take();
    t.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (stopped)
        t.outcome = Outcome::Stopped;
    else if (failed)
        t.outcome = Outcome::Failed;
    else if (!finished)
        t.outcome = Outcome::Interrupted;
    else if (reply->error() != QNetworkReply::NoError || !decoder || !decoder->finish())
        t.outcome = Outcome::Failed;
    else
        t.outcome = Outcome::Complete;
    reply->abort();
    reply->deleteLater();
    return t;
}

qint64 lessFivePercent(qint64 limit, qint64 free) {
    if (free < 0)
        return limit;
    return std::min(limit, free - free / 20);
}

} // namespace

bool writePrivateFile(const QString& path, const QByteArray& bytes) {
    // Checked write by write, so a full disk keeps the file that was there.
    return textfile::replaceFile(path, bytes, nullptr,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool openPrivate(QSaveFile& f) {
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        return false;
    }
    return true;
}

QUrl webUrl(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty())
        return {};
    return url;
}

qint64 sizeLimitSetting(const QString& settingsFile) {
    bool ok = false;
    const qint64 mib =
        ini::read(settingsFile, QStringLiteral("CONTROL"), QStringLiteral("DLSizeLimit"))
            .trimmed()
            .toLongLong(&ok);
    if (!ok || mib <= 0 || mib >= (qint64(1) << 40))
        return 0;
    return mib << 20;
}

qint64 freeBytes(const QString& folder) {
    const QStorageInfo info(folder);
    if (!info.isValid() || !info.isReady())
        return -1;
    return info.bytesAvailable();
}

qint64 downloadLimit(qint64 setting, qint64 free) {
    return lessFivePercent(setting > 0 ? setting : kUnbounded, free);
}

qint64 headLimit(qint64 setting, qint64 free) {
    return lessFivePercent(setting > 0 ? setting : kDefaultHeadLimit, free);
}

bool downloadToFile(QNetworkAccessManager& net, const QString& address, const QString& path,
                    qint64 maxBytes) {
    const QUrl url = webUrl(address);
    if (url.isEmpty()) {
        writeEmptyLine(path);
        return false;
    }
    QSaveFile out(path);
    if (!openPrivate(out))
        return false;
    qint64 written = 0;
    bool writeFailed = false;
    const Transfer t = transfer(
        net, url, [&](qint64 length) { return length <= maxBytes; },
        [&](const char* data, qsizetype size) {
            if (size > maxBytes - written)
                return false; // over the bound
            if (out.write(data, size) != size) {
                writeFailed = true;
                return false;
            }
            written += size;
            return true;
        });
    if (t.outcome == Outcome::Interrupted) {
        // Ended from outside in the middle: nothing is left behind.
        out.cancelWriting();
        return false;
    }
    const bool ok = t.outcome == Outcome::Complete && t.status < 400 && !writeFailed;
    // The last buffered bytes meet a full disk in this flush; commit() would rename the file
    // into place whatever the flush gave.
    if (ok && out.flush() && out.error() == QFileDevice::NoError && out.commit())
        return true;
    out.cancelWriting();
    writeEmptyLine(path);
    return false;
}

QByteArray readHead(QNetworkAccessManager& net, const QString& address, qint64 n, qint64 maxBytes,
                    bool* tooLarge) {
    if (tooLarge)
        *tooLarge = false;
    const QUrl url = webUrl(address);
    if (url.isEmpty())
        return {};
    QByteArray got;
    bool over = false;
    transfer(net, url, {}, [&](const char* data, qsizetype size) {
        // Blocks of up to 1024 bytes, until at least n have come.
        while (size > 0 && got.size() < n) {
            if (got.size() >= maxBytes) {
                over = true;
                return false;
            }
            const qsizetype block = std::min<qsizetype>(size, 1024);
            got.append(data, block);
            data += block;
            size -= block;
        }
        return got.size() < n;
    });
    if (over) {
        if (tooLarge)
            *tooLarge = true;
        return {};
    }
    return got;
}

QByteArray headFileContents(const QByteArray& bytes, qint64 n) {
    QByteArray b = bytes;
    // The read stops inside a block, which may cut a UTF-8 sequence; a cut sequence would make
    // the whole text look like another code page.
    if (textfile::systemCodePage() == textfile::CodePage::Utf8) {
        qsizetype lead = b.size() - 1;
        while (lead >= 0 && lead >= b.size() - 4 && (uchar(b[lead]) & 0xC0) == 0x80)
            --lead;
        if (lead >= 0 && uchar(b[lead]) >= 0xC0) {
            const uchar c = uchar(b[lead]);
            const qsizetype need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (b.size() - lead < need)
                b.truncate(lead);
        }
    }
    const QString text = textfile::decode(b).left(n);
    return textfile::encode(u'"' + text + u'"' + QStringLiteral("\r\n"));
}

} // namespace quillon::downloader
