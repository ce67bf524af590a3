#pragma once
#include <QByteArray>
#include <QList>

namespace quillon::test {

// A RAR 5 archive of stored entries, written byte by byte like the RAR 4 one: files, and
// symbolic links (a redirection record naming the target, no data, a packed size of 0).
struct Rar5Entry {
    QByteArray name; // UTF-8, "/" separated
    QByteArray data;
    QByteArray linkTarget; // when set, a Unix symbolic link to this target
};

QByteArray makeStoredRar5(const QList<Rar5Entry>& entries);

} // namespace quillon::test
