#include "main/systools/report.h"

#include "common/numbers.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace quillon {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

double mebibytesOneDecimal(quint64 bytes) {
    return double(roundHalfEven(double(bytes) / 1024.0 / 1024.0 * 10.0)) / 10.0;
}

QString figureText(const std::optional<double>& mb) {
    return mb ? oneDecimal(*mb) + QStringLiteral("MB") : QStringLiteral("???");
}

// The last candidate that exists gives the text; "???" when none does.
QString lastExisting(const QStringList& candidates) {
    QString text = QStringLiteral("???");
    for (const QString& path : candidates)
        if (const auto size = pathSize(path))
            text = sizeText(*size);
    return text;
}

QString registryText(const ReportSources& s) {
    const auto system = pathSize(s.systemDat);
    const auto user = pathSize(s.userDat);
    if (!system && !user) {
        const auto nt = pathSize(s.ntuserDat);
        return QStringLiteral("NTUSER：") + (nt ? sizeText(*nt) : QStringLiteral("???"));
    }
    return QStringLiteral("SYSTEM：") + (system ? sizeText(*system) : QStringLiteral("???")) +
           kCrLf + QStringLiteral("USER：") + (user ? sizeText(*user) : QStringLiteral("???"));
}

} // namespace

std::optional<double> totalMemory(SystemFigures* figures) {
    const auto m = figures ? figures->memory() : std::nullopt;
    if (!m)
        return std::nullopt;
    return mebibytesOneDecimal(m->totalPhysical);
}

std::optional<double> freeMemory(SystemFigures* figures) {
    const auto m = figures ? figures->memory() : std::nullopt;
    if (!m)
        return std::nullopt;
    return mebibytesOneDecimal(m->availablePhysical);
}

std::optional<double> swapInUse(SystemFigures* figures) {
    const auto m = figures ? figures->memory() : std::nullopt;
    if (!m)
        return std::nullopt;
    return double(m->swapInUse) / 1000000.0;
}

QString sizeText(qint64 bytes) {
    return shortestDecimal(double(roundHalfEven(double(bytes) / 100000.0)) / 10.0) +
           QStringLiteral("MB");
}

QString cacheSizeText(qint64 bytes) {
    return shortestDecimal(std::floor(double(bytes) / 100000.0) / 10.0) + QStringLiteral("MB");
}

std::optional<qint64> pathSize(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (!info.isDir())
        return info.isReadable() ? std::optional<qint64>(info.size()) : std::nullopt;
    if (!QDir(path).isReadable())
        return std::nullopt;
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo f = it.fileInfo();
        if (!f.isSymLink())
            total += f.size();
    }
    return total;
}

QString driveLines(const QString& root, const DiskFigures& d) {
    const double total = double(d.total);
    const double left = double(d.availableToCaller);
    const double share = total > 0 ? left / total : 0.0;
    const int boxes = std::clamp(int(std::floor(share * 20.0)), 0, 20);
    const int percent = std::clamp(int(std::floor(share * 100.0)), 0, 100);
    return root + QStringLiteral(" 合計") +
           shortestDecimal(double(roundHalfEven(total / 1000000.0)) / 1000.0) +
           QStringLiteral("GB 残量") +
           shortestDecimal(double(roundHalfEven(left / 1000000.0)) / 1000.0) +
           QStringLiteral("GB") + kCrLf + QStringLiteral("[") + QString(boxes, QChar(0x25A1)) +
           QString(20 - boxes, QChar(0x25A0)) + QStringLiteral("] 残り") +
           QString::number(percent) + QStringLiteral("%") + kCrLf + kCrLf;
}

QString driveSummary(SystemFigures* figures) {
    if (!figures || !figures->diskQueryAvailable())
        return QStringLiteral("不明");
    QString out;
    for (const QString& root : figures->drives()) {
        const auto d = figures->disk(root);
        if (d && d->total >= 0 && d->availableToCaller >= 0)
            out += driveLines(root, *d);
    }
    return out;
}

QString japaneseEraDate(const QDate& date) {
    struct Era {
        QDate start;
        const char16_t* name;
    };
    static const Era eras[] = {{QDate(2019, 5, 1), u"令和"},
                               {QDate(1989, 1, 8), u"平成"},
                               {QDate(1926, 12, 25), u"昭和"},
                               {QDate(1912, 7, 30), u"大正"}};
    QString name = QStringLiteral("明治");
    int firstYear = 1868;
    for (const Era& e : eras) {
        if (date >= e.start) {
            name = QString::fromUtf16(e.name);
            firstYear = e.start.year();
            break;
        }
    }
    static const char16_t* weekdays[] = {u"月曜日", u"火曜日", u"水曜日", u"木曜日",
                                         u"金曜日", u"土曜日", u"日曜日"};
    return name + QString::number(date.year() - firstYear + 1) + QStringLiteral("年 ") +
           QString::number(date.month()) + QStringLiteral("月") + QString::number(date.day()) +
           QStringLiteral("日 ") + QString::fromUtf16(weekdays[date.dayOfWeek() - 1]);
}

ReportSources defaultReportSources(const QString& registryFile, const QString& webCacheFolder) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    ReportSources s;
    s.fontCache = {cache + QStringLiteral("/fontconfig")};
    s.iconCache = {cache + QStringLiteral("/thumbnails")};
    // The embedded browser's disk cache, in the program's data folder.
    s.internetCacheFolder = webCacheFolder;
    s.ntuserDat = registryFile;
    return s;
}

QString buildReport(const QDateTime& now, SystemFigures* figures, const ReportSources& sources) {
    QString t;
    const auto line = [&t](const QString& text) { t += text + kCrLf; };
    const QDate date = now.date();
    const QTime time = now.time();
    line(QStringLiteral("<時刻>"));
    line(QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + QStringLiteral("年"));
    line(japaneseEraDate(date));
    line(QString::number(time.hour()) + QStringLiteral("時") +
         QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0')) + QStringLiteral("分"));
    t += kCrLf + kCrLf;
    line(QStringLiteral("<ハードディスク>"));
    line(driveSummary(figures));
    line(QStringLiteral("<メモリー>"));
    const auto total = totalMemory(figures);
    const auto free = freeMemory(figures);
    line(QStringLiteral("総メモリー：") + figureText(total));
    line(QStringLiteral("使用メモリー：") +
         figureText(total && free ? std::optional<double>(*total - *free) : std::nullopt));
    line(QStringLiteral("空きメモリー：") + figureText(free));
    line(QStringLiteral("スワップ容量：") + figureText(swapInUse(figures)));
    t += kCrLf + kCrLf;
    line(QStringLiteral("<キャッシュ>"));
    line(QStringLiteral("フォントキャッシュ：") + lastExisting(sources.fontCache));
    line(QStringLiteral("アイコンキャッシュ：") + lastExisting(sources.iconCache));
    QString ie = QStringLiteral("???");
    if (!sources.internetCacheFolder.isEmpty() && QFileInfo(sources.internetCacheFolder).isDir())
        if (const auto size = pathSize(sources.internetCacheFolder))
            ie = cacheSizeText(*size);
    line(QStringLiteral("IEキャッシュ：") + ie);
    t += kCrLf + kCrLf;
    line(QStringLiteral("<レジストリファイル>"));
    t += registryText(sources) + kCrLf + kCrLf + kCrLf;
    return t;
}

} // namespace quillon
