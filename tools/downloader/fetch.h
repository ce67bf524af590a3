#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QSaveFile;

// The downloader's two transfers on Qt Network: http and https only, the system's proxy
// settings, 5000 ms without progress ends a transfer, redirects followed up to a bound (never
// from https down to http), the body asked for as it is (identity) and decoded here when a
// server compresses it all the same. Both run a local event loop until the transfer ends.
namespace quillon::downloader {

constexpr int kTimeoutMs = 5000;
constexpr int kMaxRedirects = 10;
// A head fetch holds at most this much when the settings name no other bound.
constexpr qint64 kDefaultHeadLimit = qint64(64) << 20;

// The address as the downloader fetches it; an empty QUrl for anything but an http or https
// address with a host (file names, "file:", "data:" and other schemes are never read).
QUrl webUrl(const QString& address);

// Opens f for writing, readable and writable by the user only (also where it replaces a file
// of a wider mode, whose mode QSaveFile would otherwise keep).
bool openPrivate(QSaveFile& f);
// Replaces path with bytes, readable by the user alone; checked write by write (a full disk
// keeps the file that was there). false when it could not be written.
bool writePrivateFile(const QString& path, const QByteArray& bytes);

// The setting CONTROL DLSizeLimit of the settings file, in MiB, as bytes: the most one fetch
// may take. 0 (no setting) when it is missing or not a positive whole number.
qint64 sizeLimitSetting(const QString& settingsFile);
// The free bytes of the file system that holds folder; -1 when unknown.
qint64 freeBytes(const QString& folder);
// The bound of a whole download: the setting, and never more than the free space of the
// target's file system less 5 % (free < 0: unknown, not counted).
qint64 downloadLimit(qint64 setting, qint64 free);
// The bound of a head fetch's reading: the setting or kDefaultHeadLimit, and never more than
// the free space of the page file's file system less 5 %.
qint64 headLimit(qint64 setting, qint64 free);

// The whole resource into path, at most maxBytes of it. The file appears only complete
// (written beside it and renamed into place); on any failure (not a web address, no
// connection, time-out, an HTTP error status, too many redirects, an encoding it cannot
// decode, more than maxBytes) path holds only CR LF. Returns whether the download succeeded.
// Ended from outside in the middle (the application's event loop told to exit), it leaves
// nothing behind.
bool downloadToFile(QNetworkAccessManager& net, const QString& address, const QString& path,
                    qint64 maxBytes);

// The first bytes of the resource, read in blocks of up to 1024 bytes: reading stops at its
// end or once at least n bytes have come; empty when it cannot be opened or is not a web
// address. An HTTP error page is read like any other reply. When maxBytes have come and n are
// not yet there, the read gives up: the result is empty and *tooLarge is set.
QByteArray readHead(QNetworkAccessManager& net, const QString& address, qint64 n,
                    qint64 maxBytes = kDefaultHeadLimit, bool* tooLarge = nullptr);

// The head text as written into the page file: a double quote, the first n characters of the
// bytes read (decoded from the system code page), a double quote, CR LF.
QByteArray headFileContents(const QByteArray& bytes, qint64 n);

} // namespace quillon::downloader
