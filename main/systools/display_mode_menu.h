#pragma once
#include "platform/display_modes.h"
#include "platform/services.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace quillon {

// "1024x768 32Bit".
QString modeCaption(const DisplayMode& mode);
// The mode of a caption: the width before the first "x", the height between that "x" and the
// last blank, the bits after the last blank less "Bit"; nullopt for a caption not of that
// form ("(なし)").
std::optional<DisplayMode> parseModeCaption(const QString& caption);
// 800 × 600 and larger, at 16, 24 or 32 bits.
bool modeQualifies(const DisplayMode& mode);

struct DisplayModeHooks {
    // The screen's present size in pixels (for the current mode's check mark).
    std::function<QSize()> screenPixels;
    // After a change to a screen of this size in pixels: read the work area and screen size
    // again, re-tile and lay both windows out, keep a wide display wide, and maximise the
    // player once for FormSize 1.
    std::function<void(QSize screenPixels)> relayOut;
};

// The submenu "解像度変更" (FormMenu1) with its 30 mode entries FormMenu11: entry 0 reads
// "(なし)" until a mode is listed. Entries keep their captions and check marks between
// preparations; the display is asked through the display-modes service. Window thread only.
class DisplayModeMenu : public QObject {
    Q_OBJECT
public:
    static constexpr int kEntries = 30;
    DisplayModeMenu(const Services& services, QWidget* owner, QObject* parent = nullptr);
    ~DisplayModeMenu() override;

    // Lists the qualifying modes not listed yet, each tested first; at most 30 entries.
    void fillModeEntries();
    // The click on entry i: nothing for the checked entry; else test, change and report.
    void chooseMode(int i);
    QString currentModeCaption() const;
    bool isChecked(int i) const { return checked_[i]; }

    DisplayModeHooks hooks;
    QMenu* FormMenu1 = nullptr; // "解像度変更"
    std::array<QAction*, kEntries> FormMenu11{};

private:
    void setChecked(int i, bool on);

    Services services_;
    QWidget* owner_;
    std::array<bool, kEntries> checked_{};
};

} // namespace quillon
