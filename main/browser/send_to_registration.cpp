#include "main/browser/send_to_registration.h"

#include "common/textfile.h"
#include "main/core/app_paths.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillon::sendto {
namespace {

// An Exec argument in double quotes: inside them ", `, $ and \ are escaped with a backslash,
// and every backslash of the result is doubled once more as the value of a desktop entry.
QString execQuoted(const QString& program) {
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted.append(u'\\');
        quoted.append(c);
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    // A field code is expanded by launchers; a literal percent sign is written twice.
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

void report(Dialogs* dialogs, const QString& text) {
    if (dialogs)
        dialogs->message(text, QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace

QString launcherPath(const AppPaths& paths) {
    return paths.sendToDir + QStringLiteral("Quillon.desktop");
}

QString programPath(const AppPaths& paths) {
    return paths.appDir + QStringLiteral("quillon");
}

QString buttonCaption(const AppPaths& paths) {
    return QFileInfo::exists(launcherPath(paths)) ? kRemoveCaption : kAddCaption;
}

QByteArray launcherEntry(const QString& program) {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Quillon\n"
                                  "Comment=Quillonで開く\n");
    text += QStringLiteral("Exec=") + execQuoted(program) + QStringLiteral(" %f\n");
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

QString pressButton(const QString& caption, const AppPaths& paths, Dialogs* dialogs,
                    const QString& program) {
    const QString launcher = launcherPath(paths);
    if (caption != kAddCaption) {
        QFile file(launcher);
        if (QFileInfo(launcher).isSymLink() || file.exists()) {
            if (!file.remove()) {
                report(dialogs, QStringLiteral("送るから削除できませんでした。\n") + launcher +
                                    u'\n' + file.errorString());
                return caption;
            }
        }
        return kAddCaption;
    }
    if (!QDir().mkpath(paths.sendToDir)) {
        report(dialogs, QStringLiteral("送るに追加できませんでした。\n") + paths.sendToDir);
        return caption;
    }
    const QByteArray entry = launcherEntry(program.isEmpty() ? programPath(paths) : program);
    QString error;
    if (!textfile::replaceFile(launcher, entry, &error)) {
        report(dialogs, QStringLiteral("送るに追加できませんでした。\n") + launcher + u'\n' + error);
        return caption;
    }
    // Desktops start only launchers their owner may execute.
    QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ReadOther);
    return kRemoveCaption;
}

} // namespace quillon::sendto
