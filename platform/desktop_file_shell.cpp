#include "platform/desktop_file_shell.h"

#include "platform/dialogs.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

namespace quillon {
namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

// A file manager that is started on demand may take a while; after this the request counts
// as unanswered.
constexpr int kFileManagerTimeoutMs = 10000;

bool fileManagerReachable(const QDBusConnection& bus) {
    const QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon)
        return false;
    if (daemon->isServiceRegistered(kFileManagerService).value())
        return true;
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kFileManagerService);
}

} // namespace

QString trashConfirmationText(const QString& path) {
    return QStringLiteral("ごみ箱に移動しますか？") + u'\n' + path;
}

QStringList fileManagerItemUris(const QString& path) {
    return {QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())};
}

DesktopFileShell::DesktopFileShell(Dialogs& dialogs) : m_dialogs(dialogs) {}

TrashOutcome DesktopFileShell::moveToTrash(const QString& path, QWidget* owner) {
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return {TrashOutcome::Result::Failed, QStringLiteral("ファイルが見つかりません。")};
    const MsgAnswer answer =
        m_dialogs.message(trashConfirmationText(path), QStringLiteral("Quillon"), MsgButtons::YesNo,
                          MsgIcon::Question, owner);
    if (answer != MsgAnswer::Yes)
        return {TrashOutcome::Result::Declined, {}};
    QFile file(path);
    if (file.moveToTrash())
        return {TrashOutcome::Result::Moved, {}};
    return {TrashOutcome::Result::Failed, file.errorString()};
}

void DesktopFileShell::showProperties(const QString& path, std::function<void()> noFileManager) {
    const auto fallBack = [noFileManager] {
        if (noFileManager)
            noFileManager();
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (path.isEmpty() || !bus.isConnected() || !fileManagerReachable(bus)) {
        // Later, as a failed call would: the caller's menu has closed by then.
        QTimer::singleShot(0, qApp, fallBack);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath, kFileManagerService,
                                       QStringLiteral("ShowItemProperties"));
    call << fileManagerItemUris(path) << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kFileManagerTimeoutMs), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp,
                     [watcher, fallBack](QDBusPendingCallWatcher*) {
                         const bool failed = watcher->isError();
                         watcher->deleteLater();
                         if (failed)
                             fallBack();
                     });
}

void DesktopFileShell::setClipboardText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace quillon
