#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace quillon::test {

// A RAR 4 archive with stored (uncompressed) entries, written byte by byte: there is no free
// RAR creator to make test archives with.
struct Rar4Entry {
    Rar4Entry(QString name_, QByteArray data_, bool folder_ = false, QByteArray rawName_ = {},
              QByteArray linkTarget_ = {}, bool badCrc_ = false)
        : name(std::move(name_)), data(std::move(data_)), folder(folder_),
          rawName(std::move(rawName_)), linkTarget(std::move(linkTarget_)), badCrc(badCrc_) {}
    QString name;          // "\" separated, as a Windows RAR holds it
    QByteArray data;       // ignored for folders
    bool folder = false;
    QByteArray rawName;    // when set, the name's bytes as stored (no Unicode flag)
    QByteArray linkTarget; // when set, a symbolic link (Unix host) to this target
    bool badCrc = false;   // the stored CRC does not match the data
};

QByteArray makeStoredRar4(const QList<Rar4Entry>& entries);

} // namespace quillon::test
