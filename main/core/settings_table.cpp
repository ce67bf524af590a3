#include "main/core/settings_table.h"

#include "common/numbers.h"
#include "common/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace quillon {

SettingsLineTable::SettingsLineTable(QStringList lines) : lines_(std::move(lines)) {
    if (lines_.size() > kMaxLines)
        lines_.erase(lines_.begin() + kMaxLines, lines_.end());
}

SettingsLineTable SettingsLineTable::load(const QString& path, bool createMissing,
                                          textfile::ReadStatus* status) {
    QFileInfo info(path);
    if (createMissing && !info.exists() && !info.isSymLink()) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    textfile::ReadStatus r = textfile::ReadStatus::Ok;
    QStringList lines = textfile::readLines(path, &r);
    if (status)
        *status = r;
    return SettingsLineTable(std::move(lines));
}

QString SettingsLineTable::readFromSection(const QString& section, const QString& key) const {
    const QString header = u'[' + section + u']';
    const qsizetype start = lines_.indexOf(header);
    if (start < 0)
        return {};
    qsizetype end = kMaxLines - 1;
    for (qsizetype i = start + 1; i < lines_.size(); ++i) {
        const QString& l = lines_[i];
        if (l.startsWith(u'[') && l.endsWith(u']')) {
            end = i;
            break;
        }
    }
    const QString prefix = key + u'=';
    for (qsizetype i = start; i <= end && i < lines_.size(); ++i) {
        if (lines_[i].startsWith(prefix))
            return lines_[i].mid(prefix.size());
    }
    return {};
}

QString SettingsLineTable::readOption(const QString& key, const QString& fallback) const {
    const QString v = readFromSection(QStringLiteral("CONTROL"), key);
    return v.isEmpty() ? fallback : v;
}

QString SettingsLineTable::readAssignment(const QString& key, const QString& fallback) const {
    const QString v = readFromSection(QStringLiteral("JOYSTICK"), key);
    return v.isEmpty() ? fallback : v;
}

} // namespace quillon

namespace quillon {

QString applyFieldRule(const FieldRule& rule, const QString& text) {
    if (!rule.active)
        return text;
    const QString t = text.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (t.isEmpty() || !ok || !std::isfinite(v))
        return shortestDecimal(rule.emptyValue);
    if (rule.hasMax && v > rule.max)
        return shortestDecimal(rule.maxValue);
    if (rule.hasMin && (v < rule.min || (rule.minInclusive && v == rule.min)))
        return shortestDecimal(rule.minValue);
    return text;
}

} // namespace quillon
