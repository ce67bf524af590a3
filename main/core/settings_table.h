#pragma once
#include "common/textfile.h"

#include <QString>
#include <QStringList>

namespace quillon {

// The settings file as start-up sees it: its first 256 lines, in file order. Start-up reads
// Start, CONTROL, JOYSTICK, FILELOG and DIRLOG through these lookups only; they are
// case-sensitive and look at the first matching section alone.
class SettingsLineTable {
public:
    static constexpr int kMaxLines = 256;

    SettingsLineTable() = default;
    explicit SettingsLineTable(QStringList lines);

    // Creates the file empty when it is missing (unless createMissing is false, for readers
    // that only look), then reads its first 256 lines. status (when given) tells why a file
    // that is there could not be read: it is then taken as empty and left as it is.
    static SettingsLineTable load(const QString& path, bool createMissing = true,
                                  textfile::ReadStatus* status = nullptr);

    const QStringList& lines() const { return lines_; }

    // The text after "K=" on the first line of section S that starts with it; empty when the
    // section or the key is not there.
    QString readFromSection(const QString& section, const QString& key) const;
    // Section CONTROL, the default when the result is empty.
    QString readOption(const QString& key, const QString& fallback) const;
    // Section JOYSTICK, the default when the result is empty.
    QString readAssignment(const QString& key, const QString& fallback) const;

private:
    QStringList lines_;
};

} // namespace quillon
