#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace quillon::test {

// A RAR 4 archive with stored (uncompressed) entries, written byte by byte: there is no free
// RAR creator to make test archives with.
struct Rar4Entry {
    QString name;    // "\" separated, as a Windows RAR holds it
    QByteArray data; // ignored for folders
    bool folder = false;
};

QByteArray makeStoredRar4(const QList<Rar4Entry>& entries);

} // namespace quillon::test
