#include "tools/downloader/fetch.h"

#include "common/textfile.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace quillon::downloader {
namespace {

QNetworkRequest request(const QString& address) {
    QNetworkRequest r(QUrl::fromUserInput(address));
    r.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillon_DLPrg"));
    r.setTransferTimeout(kTimeoutMs);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setMaximumRedirectsAllowed(kMaxRedirects);
    return r;
}

void writeEmptyLine(const QString& path) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("\r\n");
        f.commit();
    }
}

} // namespace

bool downloadToFile(QNetworkAccessManager& net, const QString& address, const QString& path) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QNetworkReply* reply = net.get(request(address));
    QEventLoop loop;
    bool writeFailed = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray chunk = reply->readAll();
        if (out.write(chunk) != chunk.size())
            writeFailed = true;
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QByteArray rest = reply->readAll();
    if (out.write(rest) != rest.size())
        writeFailed = true;
    if (!reply->isFinished()) {
        // Ended from outside in the middle: nothing is left behind.
        reply->abort();
        reply->deleteLater();
        out.cancelWriting();
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status < 400 && !writeFailed;
    reply->deleteLater();
    if (ok && out.commit())
        return true;
    out.cancelWriting();
    writeEmptyLine(path);
    return false;
}

QByteArray readHead(QNetworkAccessManager& net, const QString& address, qint64 n) {
    QNetworkReply* reply = net.get(request(address));
    QByteArray got;
    QEventLoop loop;
    bool enough = false;
    const auto take = [&] {
        // Blocks of up to 1024 bytes, until at least n have come.
        while (!enough && reply->bytesAvailable() > 0) {
            got += reply->read(1024);
            if (got.size() >= n)
                enough = true;
        }
        if (enough)
            loop.quit();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    take();
    reply->abort();
    reply->deleteLater();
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
