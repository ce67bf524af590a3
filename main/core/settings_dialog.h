#pragma once
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "main/playback/key_config.h"
#include "platform/services.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QScrollBar;
class QSlider;
class QTabBar;
class QTimer;

namespace quillon {

class FileListWindow;
class KeyCaptureFields;
class PlayerWindow;

// What the dialog reaches outside itself. An empty hook is a step left out.
struct SettingsDialogHooks {
    // The engine in use plays at this rate at once (the play-speed bar).
    std::function<void(double rate)> setPlaybackRate;
    // Page 5: fills the Susie plug-in list. Filled by the picture plug-in work.
    std::function<void(QListWidget& list)> fillPluginList;
    // Page 6: lists the archive libraries and whether each is there.
    std::function<void(QListWidget& list)> reportArchiveLibraries;
    // Command8: the send-to caption ("送るに追加する" / "送るを削除する") and the toggle of the
    // program's own send-to shortcut. Filled by the send-to work.
    std::function<QString()> sendToCaption;
    std::function<void()> toggleSendTo;
    // The joystick input now held, for the key capture page.
    std::function<QString()> joystickText;
    // The Flash quality text ("high", "medium", "low") applied to the Flash engine.
    std::function<void(const QString& quality)> setFlashQuality;
    // The program's own process priority (CPU_PRIORITY 1, 2, 3).
    std::function<void(int cpuPriority)> setPriority;
    // The host name of the second link-redirect service, named in the caption of Check8(4).
    // Filled by the link harvesting work.
    std::function<QString()> redirectServiceName;
    // Runs when the dialog has closed (OK or Cancel), after both windows are enabled again.
    std::function<void()> closed;
};

// The settings dialog "設定": ten pages of the running settings, three reports and the tool
// buttons. Values go into the running settings only on OK (after its five checks); Cancel
// and the close box take nothing over. Both main windows are disabled while it is open.
//
// Controls are named as the dialog's controls; arrays are indexed as they are (Text1(1) is
// Text1[1]). Which control shows which setting, on which page and under which field rule, is
// the key table's (settingKeys()). Window thread only.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // paths: the tools are started from paths.appDir; OK writes paths.settingsPath(), the
    // file the program reads (in the data folder when the application directory is not
    // writable).
    SettingsDialog(Settings& settings, const Services& services, AppPaths paths,
                   PlayerWindow* player, FileListWindow* fileList, SettingsDialogHooks hooks,
                   QStringList scriptTable, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // The machine's folders that Defaults puts into the fields.
    void setMachineDefaults(const SettingsDefaults& d) { machine_ = d; }
    // Fills every control from the running values, disables both windows and shows page 1.
    void loadDialog();
    void selectPage(int page); // 1 to 10
    int page() const { return page_; }

    void ok();     // Command1
    void cancel(); // Command2, the close box and Esc
    void reject() override { cancel(); }
    void defaults(); // Command3
    // The report page's text (Command9 and selecting page 10).
    void buildReport();

    // The key table's control of that name ("Text1(3)", "Check9(0)", ...), null when none.
    QWidget* control(const char* name) const;

    QTabBar* TabStrip1 = nullptr;
    std::array<QWidget*, 11> Frame1{}; // pages 1 to 10
    QPushButton* Command1 = nullptr;   // "OK"
    QPushButton* Command2 = nullptr;   // "キャンセル"
    QPushButton* Command3 = nullptr;   // "デフォルト"

    // Page 1.
    QCheckBox *Check1 = nullptr, *Check10 = nullptr, *Check11 = nullptr, *Check4 = nullptr,
              *Check6 = nullptr, *Check7 = nullptr;
    QLineEdit* Text9 = nullptr;
    QPushButton* Command4 = nullptr;
    QSlider* Slider2 = nullptr;
    QLabel *Label28 = nullptr, *Label29 = nullptr, *Label30 = nullptr;
    // Page 2.
    QListWidget* List1 = nullptr;
    QPushButton *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* Label24 = nullptr;
    // Page 3.
    std::array<QLineEdit*, 5> Text1{}; // 1 to 4
    QCheckBox* Check2 = nullptr;
    std::array<QLineEdit*, 5> Text2{}; // 1 to 4
    QCheckBox* Check3 = nullptr;
    std::array<QLabel*, 2> endUnitLabels{}; // "分", "秒" of the end time
    QComboBox* Combo1 = nullptr;
    QScrollBar* HScroll4 = nullptr;
    QLabel* Label20 = nullptr;
    // Page 4.
    QCheckBox* Check5 = nullptr;
    std::array<QScrollBar*, 4> HScroll{}; // 1 to 3
    std::array<QLabel*, 5> Label21{};     // 1 to 3 "赤", "緑", "青"; 4 the swatch
    std::array<QLabel*, 4> Label25{};     // 1 to 3 values
    QSlider* Slider1 = nullptr;
    QLabel *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr;
    // Page 5.
    QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr;
    std::array<QLineEdit*, 2> Text8{};
    QLineEdit* Text11 = nullptr;
    QPushButton* Command11 = nullptr;
    QListWidget* List2 = nullptr;
    // Page 6.
    QListWidget* List3 = nullptr;
    QLineEdit* Text5 = nullptr;
    QPushButton* Command10 = nullptr;
    // Page 7.
    std::array<QCheckBox*, 2> Check9{};
    QLineEdit* Text12 = nullptr;
    QLabel* Label27 = nullptr;
    std::array<QCheckBox*, 5> Check8{};
    QLineEdit* Text10 = nullptr;
    QPushButton* Command5 = nullptr;
    // Page 8.
    std::array<QRadioButton*, 2> Option4{};
    QLineEdit *Text6 = nullptr, *Text7 = nullptr, *Text13 = nullptr;
    QComboBox* Combo2 = nullptr;
    // Page 9.
    std::array<QLineEdit*, kKeyActionCount> Text14{};
    std::array<QGroupBox*, kKeyActionCount> keyFrames{}; // one frame per action, around Text14(i)
    QTimer* Timer1 = nullptr;
    // Page 10.
    QPlainTextEdit* Text4 = nullptr;
    QPushButton* Command9 = nullptr;

    // The repeat section was clicked since the dialog opened (OK reloads the clip).
    bool repeatChanged() const { return repeatChanged_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void buildPage1(QWidget* page);
    void buildPage2(QWidget* page);
    void buildPage3(QWidget* page);
    void buildPage4(QWidget* page);
    void buildPage5(QWidget* page);
    void buildPage6(QWidget* page);
    void buildPage7(QWidget* page);
    void buildPage8(QWidget* page);
    void buildPage9(QWidget* page);
    void buildPage10(QWidget* page);
    void connectLive();
    void applyRules();
    void enableRepeatFields();
    void enableColourBars();
    void colourChanged();
    void speedBarChanged(int value);
    static bool isSpeedBar(const SettingKey& key);
    void finish();
    void launchTool(const QString& relative, const QString& missingText);
    bool checkFolder(QLineEdit* field, const QString& message, bool filesToo);
    void showValue(const SettingKey& key);
    void takeValue(const SettingKey& key);
    void message(const QString& text);
    QString thumbnailStepEmpty() const;

    Settings& settings_;
    Services services_;
    AppPaths paths_;
    PlayerWindow* player_;
    FileListWindow* fileList_;
    SettingsDialogHooks hooks_;
    QStringList scriptTable_;
    std::unique_ptr<KeyCaptureFields> capture_;
    SettingsDefaults machine_;
    int page_ = 1;
    QStackedLayout* pages_ = nullptr; // Frame1(1) to Frame1(10)
    bool repeatChanged_ = false;
    bool closing_ = false;
    bool loading_ = false;       // loadDialog is filling the controls
    bool speedBarMoved_ = false; // the speed bar changed after loading
};

// The play-speed presets of Combo1 and the bar value each sets (-1: the bar stays).
struct SpeedPreset {
    const char16_t* caption;
    int value;
};
const std::array<SpeedPreset, 10>& speedPresets();

} // namespace quillon
