#include "main/browser/send_to_registration.h"

#include "common/desktop_entry.h"
#include "common/textfile.h"
#include "main/core/app_paths.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillon::sendto {
namespace {

// Every file of the registration carries this line, so removing takes only what we wrote.
constexpr char kMarker[] = "Written by Quillon's send-to setting";


// A word for the shell (and for GLib's shell-like parsing): in single quotes, a single quote
// written as '\''.
QString shellQuoted(const QString& word) {
    QString q = word;
    q.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + q + u'\'';
}

void report(Dialogs* dialogs, const QString& text) {
    if (dialogs)
        dialogs->message(text, QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning);
}

bool isOurs(const QString& path) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    return f.read(64 * 1024).contains(kMarker);
}

QStringList presentFiles(const AppPaths& paths) {
    QStringList out;
    for (const QString& f : actionFiles(dataHome()))
        if (isOurs(f))
            out << f;
    if (QFileInfo(launcherPath(paths)).isSymLink() || QFileInfo::exists(launcherPath(paths)))
        out << launcherPath(paths);
    return out;
}

} // namespace

QString dataHome() {
    return desktop_entry::baseFolder("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
}

QStringList actionFiles(const QString& home) {
    return {home + QStringLiteral("nautilus/scripts/") + kActionName,
            home + QStringLiteral("nemo/actions/quillon-open.nemo_action"),
            home + QStringLiteral("kio/servicemenus/quillon-open.desktop"),
            home + QStringLiteral("file-manager/actions/quillon-open.desktop")};
}

QString launcherPath(const AppPaths& paths) {
    return paths.sendToDir + QStringLiteral("Quillon.desktop");
}

QString programPath(const AppPaths& paths) {
    return paths.appDir + QStringLiteral("quillon");
}

QString buttonCaption(const AppPaths& paths) {
    return presentFiles(paths).isEmpty() ? kAddCaption : kRemoveCaption;
}

QByteArray nautilusScript(const QString& program) {
    // Nautilus runs the script in the shown folder with the selected files as its arguments.
    return (QStringLiteral("#!/bin/sh\n# ") + QLatin1String(kMarker) +
            QStringLiteral("; pressing it again removes this file.\nexec ") + shellQuoted(program) +
            QStringLiteral(" \"$@\"\n"))
        .toUtf8();
}

QByteArray nemoAction(const QString& program) {
    // Nemo expands %F to the selected paths, each in double quotes (Quote=double), and runs
    // the line as a shell-like command.
    return (QStringLiteral("# ") + QLatin1String(kMarker) +
            QStringLiteral("\n[Nemo Action]\nActive=true\nName=") + kActionName +
            QStringLiteral("\nComment=") + kActionName + QStringLiteral("\nExec=") +
            shellQuoted(program) +
            QStringLiteral(" %F\nSelection=notnone\nExtensions=any;\nQuote=double\n"))
        .toUtf8();
}

QByteArray dolphinServiceMenu(const QString& program) {
    return (QStringLiteral("# ") + QLatin1String(kMarker) +
            QStringLiteral("\n[Desktop Entry]\nType=Service\nName=") + kActionName +
            QStringLiteral("\nMimeType=application/octet-stream;inode/directory;\n"
                           "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\nActions=quillonOpen;\n\n"
                           "[Desktop Action quillonOpen]\nName=") +
            kActionName + QStringLiteral("\nExec=") + desktop_entry::execQuoted(program) +
            QStringLiteral(" %F\n"))
        .toUtf8();
}

QByteArray fileManagerAction(const QString& program) {
    return (QStringLiteral("# ") + QLatin1String(kMarker) +
            QStringLiteral("\n[Desktop Entry]\nType=Action\nName=") + kActionName +
            QStringLiteral("\nTooltip=") + kActionName +
            QStringLiteral("\nProfiles=files;\n\n[X-Action-Profile files]\nName=") + kActionName +
            QStringLiteral("\nMimeTypes=all/all;\nSelectionCount=>0\nExec=") +
            desktop_entry::execQuoted(program) + QStringLiteral(" %F\n"))
        .toUtf8();
}

QString pressButton(const QString& caption, const AppPaths& paths, Dialogs* dialogs,
                    const QString& program) {
    if (caption != kAddCaption) {
        for (const QString& path : presentFiles(paths)) {
            QFile file(path);
            if (!file.remove())
                report(dialogs, QStringLiteral("送るから削除できませんでした。\n") + path + u'\n' +
                                    file.errorString());
        }
        return buttonCaption(paths);
    }
    const QString target = program.isEmpty() ? programPath(paths) : program;
    const QStringList files = actionFiles(dataHome());
    const QByteArray texts[] = {nautilusScript(target), nemoAction(target),
                                dolphinServiceMenu(target), fileManagerAction(target)};
    constexpr auto plain = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Nautilus runs only executable scripts; Dolphin shows only executable service menus.
    const QFileDevice::Permissions modes[] = {plain | QFile::ExeOwner, plain,
                                              plain | QFile::ExeOwner, plain};
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        // A file of the user's own under our name is left alone.
        if (QFileInfo::exists(path) && !isOurs(path)) {
            report(dialogs, QStringLiteral("送るに追加できませんでした。\n") + path);
            continue;
        }
        QString error;
        if (!QDir().mkpath(QFileInfo(path).path())) {
            report(dialogs, QStringLiteral("送るに追加できませんでした。\n") + QFileInfo(path).path());
            continue;
        }
        if (!textfile::replaceFile(path, texts[i], &error, modes[i])) {
            report(dialogs, QStringLiteral("送るに追加できませんでした。\n") + path + u'\n' + error);
            continue;
        }
        QFile::setPermissions(path, modes[i]);
    }
    return buttonCaption(paths);
}

} // namespace quillon::sendto
