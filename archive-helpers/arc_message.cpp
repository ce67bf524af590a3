// prg/ArcMsg/ArcMsg: shows one message of an archive helper, so the helpers themselves load
// no GUI libraries (most of their runs list an archive and show nothing).
//   ArcMsg <caption> <icon number> <title> <text>      (all UTF-8)
// The message is logged when QUILLON_DIALOG_LOG is set, shown in a box when there is a
// display, written to stderr otherwise; the program returns once it was shown.
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QString>

int main(int argc, char** argv) {
    if (argc != 5)
        return 2;
    const int icon = QByteArray(argv[2]).toInt();
    if (icon < int(quillon::MsgIcon::None) || icon > int(quillon::MsgIcon::Information))
        return 2;
    QCoreApplication::setApplicationName(QString::fromUtf8(argv[1]));
    const QString title = QString::fromUtf8(argv[3]);
    const QString text = QString::fromUtf8(argv[4]);
    int appArgc = 1;
    quillon::showCompanionMessage(appArgc, argv, text, title, quillon::MsgIcon(icon));
    return 0;
}
