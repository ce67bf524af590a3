// Quillon_DLPrg: fetches one address for the main program and ends. Started with the exchange
// argument (see exchange.h); shows no window. While it runs it holds the lock file
// "Quillon_DLPrg.lock" beside itself, by which the main program finds it and ends it (SIGTERM).
#include "common/textfile.h"
#include "platform/run_lock.h"
#include "platform/termination_signals.h"
#include "tools/downloader/exchange.h"
#include "tools/downloader/fetch.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QSaveFile>
#include <QTimer>

using namespace quillon;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillon_DLPrg"));
    const QString ownDir = QCoreApplication::applicationDirPath();
    const QString dataDirSetting = qEnvironmentVariable("QUILLON_DATA_DIR");
    const QString pageFile =
        downloader::dataDirFor(ownDir, dataDirSetting) + QStringLiteral("/ramdl.tmp");

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const QString text = downloader::unquote(args.join(u' '));
    if (text.isEmpty())
        return 0;
    const downloader::Exchange ex = downloader::parseExchange(text);
    if (!ex.valid)
        return 0;

    RunLock lock;
    lock.acquire(downloader::lockPathFor(ownDir, dataDirSetting));
    // Asked to end: the transfer is dropped and nothing half-written is left behind.
    TerminationSignals termination;
    bool ended = false;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [&](int) {
        ended = true;
        app.exit(1);
    });

    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager net;
    int code = 0;
    QTimer::singleShot(0, &app, [&] {
        if (ex.mode != 0) {
            const QByteArray head = downloader::readHead(net, ex.address, ex.mode);
            if (!ended) {
                QSaveFile f(pageFile);
                if (f.open(QIODevice::WriteOnly)) {
                    f.write(downloader::headFileContents(head, ex.mode));
                    f.commit();
                }
            }
        } else if (!ended) {
            code = downloader::downloadToFile(net, ex.address, ex.target) ? 0 : 1;
        }
        if (!ended)
            app.exit(code);
    });
    return app.exec();
}
