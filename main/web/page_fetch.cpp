#include "main/web/page_fetch.h"

#include "common/exchange_address.h"
#include "common/textfile.h"
#include "common/wildcard.h"
#include "main/browser/file_list_window.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "platform/run_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace quillon {
namespace {

const QString kProgram = QStringLiteral("Quillon_DLPrg");
constexpr int kCloseRetries = 50; // 100 ms apart

QString quoted(const QString& s) {
    return u'"' + s + u'"';
}

} // namespace

PageFetcher::PageFetcher(FileListWindow& window, const AppPaths& paths, const Settings& settings,
                         Services services, QObject* parent)
    : QObject(parent), w_(window), paths_(paths), settings_(settings), services_(services) {
    // Beside the downloader, or in the data folder when the program keeps its files elsewhere
    // (the downloader is told that folder through QUILLON_DATA_DIR).
    const QString lock = paths_.dataDir == paths_.appDir
                             ? paths_.appDir + QStringLiteral("prg/DLPRG/Quillon_DLPrg.lock")
                             : paths_.dataDir + QStringLiteral("Quillon_DLPrg.lock");
    process.running = [lock] { return runLockHolder(lock, kProgram) > 0; };
    process.terminate = [lock] { terminateRunLockHolder(lock, kProgram); };
    connect(w_.Timer1, &QTimer::timeout, this, [this] {
        progressTick();
        w_.repaint();
    });
    connect(w_.Timer2, &QTimer::timeout, this, &PageFetcher::completionTick);
}

QString PageFetcher::downloaderProgram() const {
    return paths_.appDir + QStringLiteral("prg/DLPRG/Quillon_DLPrg");
}

QString PageFetcher::caption(int phase, int step) {
    static const QString heads[3] = {QStringLiteral("ソースDL中...   "),
                                     QStringLiteral("リンク取得中... "),
                                     QStringLiteral("チェック中...   ")};
    QString dots = QStringLiteral("ooooo");
    dots[std::clamp(step, 0, 4)] = u'0';
    return heads[std::clamp(phase, 0, 2)] + u'[' + dots + u']';
}

void PageFetcher::progressTick() {
    w_.Label3->setText(caption(phase_, step_));
    step_ = step_ >= 4 ? 0 : step_ + 1;
}

void PageFetcher::startProgress() {
    w_.Label3->show();
    w_.Label3->raise();
    progressTick();
    w_.Timer1->start();
}

void PageFetcher::completionTick() {
    if (!currentTarget_.isEmpty() && QFileInfo::exists(currentTarget_))
        completed_ = true;
}

bool PageFetcher::startDownloader(const QString& address, const QString& target, qint64 mode) {
    if (!services_.processes)
        return false;
    // The address is written so that no run of "/" in it can be taken for the separator.
    return services_.processes->startDetached(
        downloaderProgram(),
        {quoted(encodeExchangeAddress(address) + QStringLiteral("///") + target +
                QStringLiteral("///") + QString::number(mode))},
        paths_.appDir);
}

bool PageFetcher::waitForResult(const QString& target) {
    const quint64 serial = ++waitSerial_;
    currentTarget_ = target;
    completed_ = false;
    w_.Timer2->start();
    Clock* clock = services_.clock;
    const qint64 start = clock ? clock->tickCount() : 0;
    bool done = false;
    for (;;) {
        completionTick();
        if (completed_) {
            done = true;
            break;
        }
        // The program is ending: the result would be of no use to anyone.
        if (serial != waitSerial_ || !clock || clock->endRequested() ||
            clock->tickCount() - start >= maxWaitMs)
            break;
        clock->waitWithEvents(10);
    }
    completed_ = false;
    return done;
}

bool PageFetcher::pageFetch(const QString& address, const QString& target) {
    Clock* clock = services_.clock;
    setPhase(PageDownload);
    startProgress();
    currentAddress_ = address;
    currentTarget_ = target;
    if (QFileInfo::exists(target))
        QFile::remove(target);
    if (clock) {
        clock->processEvents();
        clock->waitWithEvents(200);
    }
    const bool started = startDownloader(address, target, 0);
    const bool arrived = started && waitForResult(target);
    if (clock) {
        clock->processEvents();
        clock->waitWithEvents(100);
    }
    closeDownloader();
    w_.Label3->hide();
    if (clock)
        clock->waitWithEvents(100);
    if (!arrived)
        return true;
    // The downloader's sign of a failed download: a file holding only a line break.
    QFile f(target);
    if (f.size() == 2 && f.open(QIODevice::ReadOnly) && f.readAll() == "\r\n")
        return true;
    return false;
}

QString PageFetcher::headFetch(const QString& address, int n) {
    const QString page = paths_.resultFilePath();
    if (QFileInfo::exists(page))
        QFile::remove(page);
    currentAddress_ = address;
    if (!startDownloader(address, page, n) || !waitForResult(page))
        return {};
    QFile f(page);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = textfile::decode(f.readAll());
    // The first field as written: between the opening double quote and the next one.
    const qsizetype open = text.indexOf(u'"');
    if (open < 0)
        return {};
    const qsizetype close = text.indexOf(u'"', open + 1);
    return close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
}

void PageFetcher::closeDownloader() {
    w_.Timer1->stop();
    w_.Label3->setText(QString());
    w_.Label3->hide();
    ++waitSerial_; // a wait in progress gives up
    if (!process.running || !process.running())
        return;
    if (process.terminate)
        process.terminate();
    for (int i = 0; i < kCloseRetries && process.running(); ++i) {
        if (services_.clock)
            services_.clock->waitWithEvents(100);
        if (i % 10 == 9 && process.terminate)
            process.terminate(); // asked again while it is still there
    }
}

void PageFetcher::launchDownloadTool(const QString& argument) {
    const QString tool = settings_.DLPrgFile;
    if (tool.isEmpty() || !services_.processes)
        return;
    QString arg = argument;
    if (wildcardMatch(argument.toLower(), QStringLiteral("*.ram"))) {
        const QString page = paths_.resultFilePath();
        if (pageFetch(argument, page) && services_.dialogs)
            services_.dialogs->message(QStringLiteral("エラーが発生しました。"));
        arg = page;
    }
    // One plain argument: the address or the file's path, exactly as the tool needs it.
    services_.processes->startDetached(tool, {arg}, paths_.appDir);
}

} // namespace quillon
