#pragma once
#include "platform/display_modes.h"
#include "platform/system_figures.h"

#include <QMap>
#include <QStringList>

#include <vector>

namespace quillon::test {

// A display with a fixed mode list. test() answers from testResults (by "WxH B"), else 0;
// change() answers changeResult and, on 0, makes the mode the current one. Every call is
// recorded.
class FakeDisplayModes : public DisplayModes {
public:
    QList<DisplayMode> modes;
    int bitsPerPixel = 32;
    QMap<QString, int> testResults;
    int changeResult = 0;
    std::vector<QString> calls; // "enumerate", "test 1024x768 32", "change 1024x768 32"
    DisplayMode current{32, 1024, 768};

    static QString key(const DisplayMode& m);
    QList<DisplayMode> enumerate() override;
    int desktopBitsPerPixel() override { return bitsPerPixel; }
    int test(const DisplayMode& mode) override;
    int change(const DisplayMode& mode) override;
};

// Fixed memory and disk figures; a drive missing from disks cannot be asked.
class FakeSystemFigures : public SystemFigures {
public:
    std::optional<MemoryFigures> memoryFigures = MemoryFigures{};
    QMap<QString, DiskFigures> disks;
    QStringList driveList{QStringLiteral("/")};
    bool diskQuery = true;
    int memoryCalls = 0;

    std::optional<MemoryFigures> memory() override {
        ++memoryCalls;
        return memoryFigures;
    }
    std::optional<DiskFigures> disk(const QString& root) override {
        if (!disks.contains(root))
            return std::nullopt;
        return disks.value(root);
    }
    bool diskQueryAvailable() override { return diskQuery; }
    QStringList drives() override { return driveList; }
};

} // namespace quillon::test
