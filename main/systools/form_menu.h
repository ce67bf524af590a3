#pragma once
#include "platform/services.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace quillon {

class DisplayModeMenu;
class MemoryMenu;
class PlayerWindow;
class ToolLaunchers;

// The hooks of the form menu for entries whose work lives elsewhere. An empty hook leaves
// its entry without effect.
struct FormMenuHooks {
    // "キャプチャー" (capmenu): the frame capture of the item showing. Filled by the frame
    // capture work.
    std::function<void()> capture;
    // "サムネールの表示" (summenu): thumbnails of the item playing. Filled by the thumbnails
    // work.
    std::function<void()> showThumbnails;
};

// The player window's form menu "フォームメニュー" (FormMenu0) as a whole: its entries in order
// (capture, thumbnails, reload, the frame entries, the list entries, "状態", "解像度変更",
// "メモリー開放", "コントロールパネル", "システムツール", "履歴"), with the separators as named
// entries that are shown and hidden like the others; the preparation that sets what is shown
// each time a right button goes down; and the pop-up when it comes up again, over the player
// window's surface and the file-list window's surface, buttons and labels.
//
// The player window's own entries (reload, frames, list) stay the window's and keep their
// owners' connections; the submenus are owned by the parts here. Window thread only.
class FormMenu : public QObject {
    Q_OBJECT
public:
    FormMenu(PlayerWindow& player, const Services& services, const QString& appDir, QMenu* history,
             QObject* parent = nullptr);
    ~FormMenu() override;

    // Pops the menu up on the right button over these widgets; for a window, over its own
    // surface only (not over its controls). The player's engine views count as its surface.
    void watchSurface(QWidget* window);
    void watchControl(QWidget* control);

    // The preparation (right button down): entries by what is loaded, free memory, the
    // display modes, the release amounts, the control panel and the system tools. Every step
    // is carried out on its own.
    void prepare();
    // Focus to the player window, the menu at the given screen position.
    void popUp(const QPoint& globalPos);

    FormMenuHooks hooks;
    QMenu* menu() const;
    DisplayModeMenu* modes() const { return modes_.get(); }
    MemoryMenu* memory() const { return memory_.get(); }
    ToolLaunchers* tools() const { return tools_.get(); }

    QAction* capmenu = nullptr;        // "キャプチャー"
    QAction* summenu = nullptr;        // "サムネールの表示"
    QAction* restartmenusen = nullptr; // separator after "再読み込み"
    QAction* AVIMenuSen = nullptr;     // separator after the frame entries
    QAction* ListSortSen = nullptr;    // separator after the list entries

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut(QMenu* history);
    bool onSurface(QWidget* window, const QPoint& localPos) const;
    void watchEngineView(QWidget* view);
    bool inEngineView(QObject* o) const;
    template <typename F> void step(F&& f);

    PlayerWindow& player_;
    Services services_;
    std::unique_ptr<DisplayModeMenu> modes_;
    std::unique_ptr<MemoryMenu> memory_;
    std::unique_ptr<ToolLaunchers> tools_;
    QList<QPointer<QWidget>> surfaces_; // the windows may go first
    QPointer<QWidget> engineView_;      // the Flash view, watched with all it holds
};

// Whether a loaded file of this name (lower case) shows the capture and frame entries.
bool framesApply(const QString& lowerFileName);

} // namespace quillon
