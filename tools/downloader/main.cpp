// Quillon_DLPrg: fetches one address for the main program and ends. Started with the exchange
// argument (see exchange.h); shows no window. While it runs it holds the lock file
// "Quillon_DLPrg.lock" beside itself, by which the main program finds it and ends it (SIGTERM);
// a start that finds the lock held does nothing but leave its failure result, so there is
// never a downloader the main program cannot find. The most one fetch takes is bounded (see
// fetch.h: the setting CONTROL DLSizeLimit of "Quillon.ini", and the free space); what it
// writes is the user's alone.
#include "common/textfile.h"
#include "platform/run_lock.h"
#include "platform/termination_signals.h"
#include "tools/downloader/exchange.h"
#include "tools/downloader/fetch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QTimer>

#include <sys/stat.h>

using namespace quillon;

namespace {

// The failure result of a start that may not run: written only where no result is yet (the
// running downloader's result is never replaced).
void leaveFailureResult(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        f.write(bytes);
}

} // namespace

int main(int argc, char** argv) {
    // Pages and files fetched for the user are readable by the user only.
    ::umask(077);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillon_DLPrg"));
    const QString ownDir = QCoreApplication::applicationDirPath();
    const QString dataDirSetting = qEnvironmentVariable("QUILLON_DATA_DIR");
    const QString dataDir = downloader::dataDirFor(ownDir, dataDirSetting);
    const QString pageFile = dataDir + QStringLiteral("/ramdl.tmp");

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const QString text = downloader::unquote(args.join(u' '));
    if (text.isEmpty())
        return 0;
    const downloader::Exchange ex = downloader::parseExchange(text);
    if (!ex.valid)
        return 0;
    const bool head = ex.mode != 0;

    RunLock lock;
    if (!lock.acquire(downloader::lockPathFor(ownDir, dataDirSetting))) {
        // Another downloader runs (or the lock cannot be had): a second one would run unseen,
        // beyond the main program's reach.
        if (head)
            leaveFailureResult(pageFile, "\"\"\r\n");
        else
            leaveFailureResult(ex.target, "\r\n");
        return 2;
    }
    // Asked to end: the transfer is dropped and nothing half-written is left behind.
    TerminationSignals termination;
    bool ended = false;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [&](int) {
        ended = true;
        app.exit(1);
    });

    const qint64 setting = downloader::sizeLimitSetting(dataDir + QStringLiteral("/Quillon.ini"));
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager net;
    int code = 0;
    QTimer::singleShot(0, &app, [&] {
        if (head) {
            const qint64 limit = downloader::headLimit(setting, downloader::freeBytes(dataDir));
            bool tooLarge = false;
            const QByteArray got = downloader::readHead(net, ex.address, ex.mode, limit, &tooLarge);
            if (!ended) {
                downloader::writePrivateFile(pageFile, downloader::headFileContents(got, ex.mode));
                code = tooLarge ? 1 : 0;
            }
        } else if (!ended) {
            const qint64 limit = downloader::downloadLimit(
                setting, downloader::freeBytes(QFileInfo(ex.target).absolutePath()));
            code = downloader::downloadToFile(net, ex.address, ex.target, limit) ? 0 : 1;
        }
        if (!ended)
            app.exit(code);
    });
    return app.exec();
}
