#include "main/browser/drives.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace quillon::drives {

namespace {

QString unescape(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool isPseudo(const QString& type, const QString& mountPoint) {
    static const QSet<QString> pseudo = {
        QStringLiteral("proc"),       QStringLiteral("sysfs"),       QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"),    QStringLiteral("devtmpfs"),    QStringLiteral("devpts"),
        QStringLiteral("mqueue"),     QStringLiteral("debugfs"),     QStringLiteral("tracefs"),
        QStringLiteral("securityfs"), QStringLiteral("pstore"),      QStringLiteral("bpf"),
        QStringLiteral("configfs"),   QStringLiteral("fusectl"),     QStringLiteral("hugetlbfs"),
        QStringLiteral("autofs"),     QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("nsfs"),       QStringLiteral("rpc_pipefs"),  QStringLiteral("selinuxfs"),
        QStringLiteral("fuse.portal")};
    if (pseudo.contains(type))
        return true;
    if (type == QLatin1String("tmpfs") || type == QLatin1String("ramfs"))
        return !(mountPoint == QLatin1String("/tmp") ||
                 mountPoint.startsWith(QLatin1String("/run/media/")));
    return false;
}

} // namespace

QStringList parseMounts(const QString& mountsText) {
    QStringList points;
    for (const QString& line : mountsText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        const QString point = unescape(fields[1]);
        if (!point.startsWith(QLatin1Char('/')) || point == QLatin1String("/"))
            continue;
        if (isPseudo(fields[2], point) || points.contains(point))
            continue;
        points << point;
    }
    std::sort(points.begin(), points.end());
    points.prepend(QStringLiteral("/"));
    return points;
}

QStringList mountPoints() {
    QFile f(QStringLiteral("/proc/self/mounts"));
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("/")};
    return parseMounts(QString::fromUtf8(f.readAll()));
}

QString driveOf(const QString& path, const QStringList& drives) {
    QString best = QStringLiteral("/");
    for (const QString& d : drives) {
        if (d == QLatin1String("/"))
            continue;
        if ((path == d || path.startsWith(d + QLatin1Char('/'))) && d.size() > best.size())
            best = d;
    }
    return best;
}

} // namespace quillon::drives
