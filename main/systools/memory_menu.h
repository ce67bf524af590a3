#pragma once
#include "platform/services.h"

#include <QObject>
#include <QString>

#include <array>

class QAction;
class QMenu;
class QWidget;

namespace quillon {

// A(k): Total memory × (k + 1) ÷ 10 MB with the fraction cut off.
int releaseAmount(double totalMegabytes, int k);
// "102MB(10%)開放" for a total of 1023.5 MB and k = 0.
QString releaseCaption(double totalMegabytes, int k);

// The submenu "状態" (FormMenu00) with the free memory caption FormMenu000, and the submenu
// "メモリー開放" (FormMenu2) with its five release entries FormMenu21, which start the memory
// cleaner "prg/Purgeon/Purgeon" with an amount in megabytes and do not wait for it. The menus
// are owned here. Window thread only.
class MemoryMenu : public QObject {
    Q_OBJECT
public:
    MemoryMenu(const Services& services, QString appDir, QWidget* owner, QObject* parent = nullptr);
    ~MemoryMenu() override;

    // The free memory caption and the five entry captions, from figures asked now.
    void refreshMemoryEntries();
    // Starts the cleaner with A(k); a cleaner that cannot be started is reported.
    void releaseMemory(int k);
    QString cleanerPath() const;

    QMenu* FormMenu00 = nullptr; // "状態"
    QAction* FormMenu000 = nullptr;
    QMenu* FormMenu2 = nullptr; // "メモリー開放"
    std::array<QAction*, 5> FormMenu21{};

private:
    Services services_;
    QString appDir_;
    QWidget* owner_;
};

} // namespace quillon
