// GLib's headers use the word "signals", which Qt's headers define as a keyword.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/process_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

namespace quillon {

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                      const QString& workingDir) {
    return QProcess::startDetached(program, arguments, workingDir);
}

bool QtProcessLauncher::launchDesktopEntry(const QString& desktopFile, const QStringList& items) {
    QString error;
    if (quillon::launchDesktopEntry(desktopFile, items, &error))
        return true;
    qWarning("%s", qPrintable(error));
    return false;
}

int QtProcessLauncher::runAndWait(const QString& program, const QStringList& arguments,
                                  bool processEvents, const QString& workingDir) {
    QProcess p;
    // The child's output goes where ours goes; nothing piles up in buffers nobody reads.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, arguments);
    if (!p.waitForStarted(-1))
        return -1;
    if (processEvents) {
        while (p.state() != QProcess::NotRunning) {
            if (p.waitForFinished(10))
                break;
            QCoreApplication::processEvents();
        }
    } else {
        p.waitForFinished(-1);
    }
    if (p.exitStatus() == QProcess::CrashExit)
        return -1;
    return p.exitCode();
}


namespace {

// A local path becomes its file:// address; anything with a scheme stays as it is.
QByteArray launchUri(const QString& item) {
    const QUrl url(item);
    if (item.startsWith(u'/') || url.scheme().size() < 2 || !url.isValid())
        return QUrl::fromLocalFile(QDir::cleanPath(QDir::current().absoluteFilePath(item)))
            .toEncoded();
    return url.toEncoded();
}

} // namespace

bool launchDesktopEntry(const QString& desktopFile, const QStringList& items, QString* error) {
    const QByteArray file = QFile::encodeName(desktopFile);
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(file.constData());
    if (!info) {
        if (error)
            *error = QStringLiteral("not a launcher that can be started: ") + desktopFile;
        return false;
    }
    std::vector<QByteArray> uris;
    uris.reserve(size_t(items.size()));
    for (const QString& item : items)
        uris.push_back(launchUri(item));
    GList* list = nullptr;
    for (auto it = uris.rbegin(); it != uris.rend(); ++it)
        list = g_list_prepend(list, const_cast<char*>(it->constData()));
    GError* failure = nullptr;
    const bool started = g_app_info_launch_uris(G_APP_INFO(info), list, nullptr, &failure);
    g_list_free(list);
    if (!started && error)
        *error = failure ? QString::fromUtf8(failure->message) : QStringLiteral("not started");
    if (failure)
        g_error_free(failure);
    g_object_unref(info);
    return started;
}

} // namespace quillon
