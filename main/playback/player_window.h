#pragma once
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;

namespace quillon {

class OlderMediaEngine;
class NewerMediaEngine;
class FlashEngine;
class BrowserEngine;

// The player window: the host of the four engines and of the picture view, the seek bars, the
// bottom bar of buttons and the web address bar, and the hidden mailbox field Text3 through
// which a second start hands over its argument.
//
// It is a view: it builds and places the named controls (geometry in twips, converted with
// the twips per pixel given at construction) and offers a few operations of its own (host
// the engines, place the views, the display area). What the controls do is wired by the
// parts that own them (item opener, player control, input tick, ...). Engines are made by
// App and handed over with hostEngines(); the window then owns them as Qt children.
class PlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWindow(int twipsPerPixel = 15, QWidget* parent = nullptr);
    explicit PlayerWindow(QWidget* parent) : PlayerWindow(15, parent) {}

    int twipsPerPixel() const { return tpp_; }
    void setTwipsPerPixel(int tpp);
    int toPixels(int twips) const { return twips / tpp_; }
    int toTwips(int pixels) const { return pixels * tpp_; }

    // Re-parents the engines into their places and hides them until an item needs one. Any
    // of them may be null (the program runs without that engine).
    void hostEngines(OlderMediaEngine* older, NewerMediaEngine* newer, FlashEngine* flash,
                     BrowserEngine* browser);

    // Places the views and bars for the current window size.
    void layOutViews();

    // The size given to picture views: the picture frame shape less 80 × 70 twips.
    QSize displayAreaTwips() const;
    // The client area in twips (the "player window width / height" of the placement rules).
    int widthTwips() const { return width() * tpp_; }
    int heightTwips() const { return height() * tpp_; }

    // The web address bar: the URL box, the status box and the four web buttons.
    void setWebBarVisible(bool visible);
    bool webBarVisible() const;

    // The skip buttons' tooltips from the two skip settings: ">>" gets SkipTime, ">" SkipTime2.
    void setSkipTimes(double skipTime, double skipTime2);
    // "1分36秒スキップ" for 96 s (seconds rounded half to even).
    static QString skipText(double seconds);

    // Engines (null until hosted).
    OlderMediaEngine* MediaPlayer1 = nullptr;
    NewerMediaEngine* WindowsMediaPlayer1 = nullptr;
    FlashEngine* ShockwaveFlash1 = nullptr;
    BrowserEngine* WebBrowser1 = nullptr;

    // View frames.
    QFrame* newerEngineFrame = nullptr;  // the newer engine's frame
    QFrame* pictureFrameShape = nullptr; // the picture frame shape around the picture box
    QFrame* Picture1 = nullptr;          // picture box holding the picture view
    QLabel* Image3 = nullptr;            // the picture view (stretches its picture)
    QFrame* Shape2 = nullptr;            // drag marker inside Picture1

    // Seek bars.
    QSlider* Slider1 = nullptr; // Flash frame number
    QSlider* Slider2 = nullptr; // media position in tenths of a second

    // Bottom bar.
    QWidget* bottomBar = nullptr;
    QCheckBox* Check1 = nullptr;     // hide controls
    QLabel* hideCaption = nullptr;   // "非表示ボタン", one character per line
    QPushButton* Command1 = nullptr; // focus button
    QPushButton* Command2 = nullptr; // "wide"
    QPushButton* Command6 = nullptr; // ">"  skip by SkipTime2
    QPushButton* Command7 = nullptr; // ">>" skip by SkipTime
    std::array<QLabel*, 7> Image1{}; // Flash buttons, indexes 1 to 6 (0 unused)
    QFrame* Picture4 = nullptr;      // bottom box of the frame counter
    QLabel* Label4 = nullptr;        // frame counter
    QLabel* Label5 = nullptr;        // Flash quality
    QLabel* Image9 = nullptr;        // speaker picture
    QLabel* Label6 = nullptr;        // mouse-lock field

    // Web address bar.
    QLineEdit* Text1 = nullptr;       // URL box
    QLineEdit* Text2 = nullptr;       // status box
    QPushButton* Command8 = nullptr;  // "移動"
    QPushButton* Command9 = nullptr;  // "<"
    QPushButton* Command10 = nullptr; // ">"
    QPushButton* Command11 = nullptr; // "リストに追加"

    QLineEdit* Text3 = nullptr; // the mailbox field (hidden)

    // Timers (all stopped until their part starts them).
    QTimer* Timer1 = nullptr; // title clock, 3000 ms
    QTimer* Timer2 = nullptr; // Flash tick, 50 ms (500 ms while the controls are hidden)
    QTimer* Timer3 = nullptr; // media seek bar, 100 ms
    QTimer* Timer4 = nullptr; // input tick, 65 ms
    QTimer* Timer5 = nullptr; // status display, 50 ms
    QTimer* Timer6 = nullptr; // end of item of the newer engine, 10 ms, one shot

    // Menus.
    QMenu* FormMenu0 = nullptr; // "フォームメニュー"
    QAction* restartmenu = nullptr;
    std::array<QAction*, 3> FramePath{};
    QAction* ListUpMenu = nullptr;
    QAction* ListClickMenu = nullptr;
    QAction* ListDownMenu = nullptr;
    QMenu* FlashMenu = nullptr; // "フラッシュの画質"
    QAction* FlashMenu_KOU = nullptr;
    QAction* FlashMenu_CYUU = nullptr;
    QAction* FlashMenu_TEI = nullptr;

    // Save and load slots: the two labels that open the slot menus, and the menus (popup only;
    // entries indexed by slot number 1 to 6, index 0 unused).
    QLabel* Label2 = nullptr; // "　セ｜ブ▼"
    QLabel* Label1 = nullptr; // "　ロ｜ド▲"
    QMenu* SaveMenuOpen = nullptr; // "セーブメニュー"
    QAction* SaveMenuOpen1 = nullptr; // "＜セーブ＞", a heading
    QAction* SaveSen = nullptr;
    std::array<QAction*, 7> SaveMenu{};
    QMenu* LoadMenuOpen = nullptr; // "ロードメニュー"
    QAction* LoadMenuOpen1 = nullptr; // "＜ロード＞", a heading
    QAction* LoadSen = nullptr;
    std::array<QAction*, 7> LoadMenu{};
    // A slot entry's caption before the slot holds anything: "　＜空データ１＞" for slot 1.
    static QString emptySlotCaption(int slot);

    // Fixed x positions (twips) of the etched separators along the window's top edge.
    static constexpr std::array<int, 4> kSeparatorTwips{2250, 3750, 4780, 5810};
    static constexpr int kSeparatorHeightTwips = 180;
    static constexpr int kViewLeftTwips = 200;
    // Pixels below the views: the seek-bar row and the bottom bar.
    static constexpr int kSeekRowPixels = 22;
    static constexpr int kBottomBarPixels = 51;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The etched separators along the top edge.
    void paintEvent(QPaintEvent* event) override;

private:
    void buildBottomBar();
    void buildWebBar();
    void buildMenus();
    void buildSlotControls(); // player_window_slots.cpp
    void placeSlotControls();
    void placeBottomBar();
    void placeWebBar();
    QRect viewsRect() const; // where the views go, in pixels
    void place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw);

    int tpp_ = 15;
};

} // namespace quillon
