#include "main/systools/memory_menu.h"

#include "common/numbers.h"
#include "main/systools/report.h"
#include "platform/dialogs.h"
#include "platform/processes.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <cmath>

namespace quillon {

int releaseAmount(double totalMegabytes, int k) {
    return int(std::trunc(totalMegabytes * (k + 1) / 10.0));
}

QString releaseCaption(double totalMegabytes, int k) {
    return QString::number(releaseAmount(totalMegabytes, k)) + QStringLiteral("MB(") +
           QString::number(k + 1) + QStringLiteral("0%)開放");
}

MemoryMenu::MemoryMenu(const Services& services, QString appDir, QWidget* owner, QObject* parent)
    : QObject(parent), services_(services), appDir_(std::move(appDir)), owner_(owner) {
    // The menus are ours, not the window's: they go with this part.
    FormMenu00 = new QMenu(QStringLiteral("状態"));
    FormMenu00->setObjectName(QStringLiteral("FormMenu00"));
    FormMenu000 = FormMenu00->addAction(QStringLiteral("空きメモリー"));
    FormMenu000->setObjectName(QStringLiteral("FormMenu000"));
    FormMenu2 = new QMenu(QStringLiteral("メモリー開放"));
    FormMenu2->setObjectName(QStringLiteral("FormMenu2"));
    for (int k = 0; k < 5; ++k) {
        FormMenu21[k] = FormMenu2->addAction(QString());
        FormMenu21[k]->setObjectName(QStringLiteral("FormMenu21"));
        FormMenu21[k]->setProperty("index", k);
        connect(FormMenu21[k], &QAction::triggered, this, [this, k] { releaseMemory(k); });
    }
}

MemoryMenu::~MemoryMenu() {
    delete FormMenu00;
    delete FormMenu2;
}

QString MemoryMenu::cleanerPath() const {
    return appDir_ + QStringLiteral("prg/Purgeon/Purgeon");
}

void MemoryMenu::refreshMemoryEntries() {
    const auto free = freeMemory(services_.figures);
    FormMenu000->setText(QStringLiteral("空きメモリー") +
                         (free ? oneDecimal(*free) : QStringLiteral("???")) + QStringLiteral("MB"));
    for (int k = 0; k < 5; ++k) {
        const auto total = totalMemory(services_.figures);
        FormMenu21[k]->setText(total ? releaseCaption(*total, k)
                                     : QStringLiteral("???MB(%10%)開放").arg(k + 1));
        FormMenu21[k]->setEnabled(total.has_value());
    }
}

void MemoryMenu::releaseMemory(int k) {
    if (k < 0 || k > 4 || !services_.processes)
        return;
    const auto total = totalMemory(services_.figures);
    if (!total)
        return;
    const QString amount =
        QLatin1Char('"') + QString::number(releaseAmount(*total, k)) + QLatin1Char('"');
    const QString program = cleanerPath();
    const bool present = QFileInfo(program).isExecutable();
    if (present && services_.processes->startDetached(program, {amount}))
        return;
    if (services_.dialogs)
        services_.dialogs->message(
            QStringLiteral("メモリー開放プログラムを起動できませんでした。\n") + program,
            QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning, owner_);
}

} // namespace quillon
