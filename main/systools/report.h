#pragma once
#include "platform/system_figures.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

// The memory status queries, asked afresh on every call; nullopt when the system cannot say.
// Total and free memory are mebibytes rounded to one decimal (halves to even); swap in use is
// megabytes of 1,000,000 bytes, not rounded.
std::optional<double> totalMemory(SystemFigures* figures);
std::optional<double> freeMemory(SystemFigures* figures);
std::optional<double> swapInUse(SystemFigures* figures);

// Size texts: R(B ÷ 100,000) ÷ 10 + "MB" for a file, the floor instead of R for the
// Internet cache (1,234,567 → "1.2MB", 350,000 → "0.4MB" and "0.3MB").
QString sizeText(qint64 bytes);
QString cacheSizeText(qint64 bytes);
// The bytes of a file, or of every file in a folder and below it (links not followed);
// nullopt when the path is missing or cannot be read.
std::optional<qint64> pathSize(const QString& path);

// The three lines of one drive: the totals in GB, the bar of twenty boxes with the share
// left, an empty line; each with CR LF. A drive of 0 bytes counts as full.
QString driveLines(const QString& root, const DiskFigures& figures);
// Every drive box entry whose figures can be had, in the box's order; "不明" when disks cannot
// be asked at all; empty when no drive qualifies.
QString driveSummary(SystemFigures* figures);

// "ggge年 m月d日 aaaa" in the Japanese calendar: "令和1年 5月1日 水曜日".
QString japaneseEraDate(const QDate& date);

// Where the report finds its caches and registry files. Candidates are tried in order and
// the last one that exists gives the size.
struct ReportSources {
    QStringList fontCache;
    QStringList iconCache;
    QString internetCacheFolder;
    QString systemDat; // a classic registry file pair; empty paths count as absent
    QString userDat;
    QString ntuserDat; // the per-user registry file
};

// This machine's sources: ~/.cache/fontconfig, ~/.cache/thumbnails, the embedded browser's
// cache folder, and the registry store file as the per-user registry.
ReportSources defaultReportSources(const QString& registryFile, const QString& webCacheFolder);

// The report text with CR LF line ends, built line by line as the settings dialog's page
// shows it. Each figure that cannot be had reads "???" and the report goes on.
QString buildReport(const QDateTime& now, SystemFigures* figures, const ReportSources& sources);

} // namespace quillon
