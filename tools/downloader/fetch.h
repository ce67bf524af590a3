#pragma once
#include <QByteArray>
#include <QString>

class QNetworkAccessManager;

// The downloader's two transfers on Qt Network: the system's proxy settings, 5000 ms without
// progress ends a transfer, redirects followed up to a bound (never from https down to http).
// Both run a local event loop until the transfer ends.
namespace quillon::downloader {

constexpr int kTimeoutMs = 5000;
constexpr int kMaxRedirects = 10;

// The whole resource into path. The file appears only complete (written beside it and renamed
// into place); on any failure (no connection, time-out, an HTTP error status, too many
// redirects) path holds only CR LF. Returns whether the download succeeded.
bool downloadToFile(QNetworkAccessManager& net, const QString& address, const QString& path);

// The first bytes of the resource: reading stops at its end or once at least n bytes have
// come; empty when it cannot be opened. An HTTP error page is read like any other reply.
QByteArray readHead(QNetworkAccessManager& net, const QString& address, qint64 n);

// The head text as written into the page file: a double quote, the first n characters of the
// bytes read (decoded from the system code page), a double quote, CR LF.
QByteArray headFileContents(const QByteArray& bytes, qint64 n);

} // namespace quillon::downloader
