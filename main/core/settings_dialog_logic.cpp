// The settings dialog's behaviour: loading, the field and enabling rules, the live controls,
// OK with its checks, Cancel and Defaults.
#include "main/core/settings_dialog.h"

#include "common/numbers.h"
#include "engines/engine_interfaces.h"
#include "engines/web_module.h"
#include "main/browser/file_list_window.h"
#include "main/core/startup_files.h"
#include "main/playback/key_config_capture_fields.h"
#include "main/playback/player_window.h"
#include "main/systools/report.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "platform/priority.h"
#include "platform/processes.h"
#include "platform/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedLayout>
#include <QTabBar>
#include <QTimer>

#include <cmath>

namespace quillon {

namespace {

bool isFolderKey(const SettingKey& k) {
    const QLatin1StringView n(k.key);
    return n == QLatin1StringView("Folder") || n == QLatin1StringView("ArcTempDir") ||
           n == QLatin1StringView("DLPrgFile");
}

qint64 intOf(const SettingKey& k, const Settings& s) {
    return toInteger(k.format(s));
}

// Keys that know no fixed empty value: the thumbnail step's follows its unit.
const char* const kThumbStep = "Text7";

class NoKeys : public KeyState {
public:
    bool isDown(int, bool) const override { return false; }
};

} // namespace

void SettingsDialog::connectLive() {
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) { selectPage(i + 1); });
    connect(Command1, &QPushButton::clicked, this, &SettingsDialog::ok);
    connect(Command2, &QPushButton::clicked, this, &SettingsDialog::cancel);
    connect(Command3, &QPushButton::clicked, this, &SettingsDialog::defaults);
    connect(Command9, &QPushButton::clicked, this, &SettingsDialog::buildReport);

    const auto pickFolder = [this](QLineEdit* f) {
        if (!services_.dialogs)
            return;
        const QString chosen = services_.dialogs->pickFolder(f->text(), this);
        if (!chosen.isEmpty())
            f->setText(chosen);
    };
    connect(Command4, &QPushButton::clicked, this, [this, pickFolder] { pickFolder(Text9); });
    connect(Command10, &QPushButton::clicked, this, [this, pickFolder] { pickFolder(Text5); });
    connect(Command5, &QPushButton::clicked, this, [this] {
        if (!services_.dialogs)
            return;
        // Any file one may run, whatever its name; no suffix is added.
        FileDialogRequest request{QString(), Text10->text(), QString(),
                                  QStringLiteral("実行ファイル|*"), this};
        request.executablesOnly = true;
        const QString chosen = services_.dialogs->openFile(request);
        if (!chosen.isEmpty())
            Text10->setText(chosen);
    });
    connect(Command11, &QPushButton::clicked, this, [this] {
        if (!services_.dialogs)
            return;
        const QString chosen = services_.dialogs->saveFile(
            {QString(), Text11->text(), QStringLiteral("*.bmp"),
             QStringLiteral("ビットマップ ファイル (*.bmp)|*.bmp"), this});
        if (!chosen.isEmpty())
            Text11->setText(chosen);
    });
    connect(Command6, &QPushButton::clicked, this, [this] {
        launchTool(QStringLiteral("prg/Execute"),
                   QStringLiteral("関連付けツールが見つかりません。"));
    });
    connect(Command7, &QPushButton::clicked, this, [this] {
        // The registrar is a companion program of its own; started when it is there.
        launchTool(QStringLiteral("IEOpen/Ctxreg"),
                   QStringLiteral("IE右クリック設定ツールが見つかりません。"));
    });
    connect(Command8, &QPushButton::clicked, this, [this] {
        if (hooks_.toggleSendTo)
            hooks_.toggleSendTo();
        if (hooks_.sendToCaption)
            Command8->setText(hooks_.sendToCaption());
    });

    connect(Check2, &QCheckBox::clicked, this, [this] { repeatChanged_ = true; });
    connect(Check3, &QCheckBox::clicked, this, [this] { repeatChanged_ = true; });
    connect(Check2, &QCheckBox::stateChanged, this, &SettingsDialog::enableRepeatFields);
    connect(Check3, &QCheckBox::stateChanged, this, &SettingsDialog::enableRepeatFields);
    connect(Check5, &QCheckBox::stateChanged, this, &SettingsDialog::enableColourBars);
    connect(Check9[1], &QCheckBox::stateChanged, this,
            [this] { Text12->setEnabled(Check9[1]->isChecked()); });
    const auto thumbMethod = [this] {
        const bool split = Option4[0]->isChecked();
        Text6->setEnabled(split);
        Text7->setEnabled(!split);
        Combo2->setEnabled(!split);
    };
    connect(Option4[0], &QRadioButton::toggled, this, thumbMethod);
    connect(Option4[1], &QRadioButton::toggled, this, thumbMethod);
    for (int i = 1; i <= 3; ++i)
        connect(HScroll[i], &QScrollBar::valueChanged, this, &SettingsDialog::colourChanged);

    // A preset sets the bar when the list changes to it, and also when the user chooses the
    // entry that is shown already (the bar may have moved since).
    const auto choosePreset = [this](int i) {
        if (i >= 0 && i < int(speedPresets().size()) && speedPresets()[i].value >= 0)
            HScroll4->setValue(speedPresets()[i].value);
    };
    connect(Combo1, &QComboBox::currentIndexChanged, this, choosePreset);
    connect(Combo1, &QComboBox::activated, this, choosePreset);
    connect(HScroll4, &QScrollBar::valueChanged, this, &SettingsDialog::speedBarChanged);
    HScroll4->installEventFilter(this);
    for (QLabel* l : {Label17, Label18, Label19, Label28, Label29, Label30})
        l->installEventFilter(this);

    // Field rules, from the key table.
    for (const SettingKey& k : settingKeys()) {
        const DialogBinding& b = k.dialog;
        const std::pair<const char*, FieldRule> fields[] = {{b.control, b.rule},
                                                            {b.control2, b.rule2}};
        for (const auto& [name, rule] : fields) {
            auto* e = qobject_cast<QLineEdit*>(control(name));
            if (!e || !rule.active)
                continue;
            const bool thumbStep = qstrcmp(name, kThumbStep) == 0;
            connect(e, &QLineEdit::textChanged, this, [this, e, rule, thumbStep](const QString& t) {
                FieldRule r = rule;
                if (thumbStep)
                    r.emptyValue = toNumber(thumbnailStepEmpty());
                const QString fixed = applyFieldRule(r, t);
                if (fixed != t)
                    e->setText(fixed);
            });
        }
    }
}

QString SettingsDialog::thumbnailStepEmpty() const {
    switch (Combo2->currentIndex()) {
    case 1:
        return QStringLiteral("60");
    case 2:
        return QStringLiteral("1");
    default:
        return QStringLiteral("24");
    }
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == HScroll4 && event->type() == QEvent::FocusIn) {
        Combo1->setCurrentIndex(2); // "設定値(？%)"
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const std::pair<QLabel*, std::pair<QSlider*, int>> labels[] = {
            {Label17, {Slider1, 1}}, {Label18, {Slider1, 2}}, {Label19, {Slider1, 3}},
            {Label28, {Slider2, 1}}, {Label29, {Slider2, 2}}, {Label30, {Slider2, 3}}};
        for (const auto& [label, target] : labels)
            if (watched == label) {
                target.first->setValue(target.second);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void SettingsDialog::selectPage(int page) {
    if (page < 1 || page > 10)
        return;
    page_ = page;
    pages_->setCurrentWidget(Frame1[page]);
    if (TabStrip1->currentIndex() != page - 1)
        TabStrip1->setCurrentIndex(page - 1);
    if (page == 5 && hooks_.fillPluginList) {
        List2->clear();
        hooks_.fillPluginList(*List2);
    }
    if (page == 6 && hooks_.reportArchiveLibraries) {
        List3->clear();
        hooks_.reportArchiveLibraries(*List3);
    }
    if (page == 10)
        buildReport();
}

void SettingsDialog::buildReport() {
    QString text = quillon::buildReport(QDateTime::currentDateTime(), services_.figures,
                                        defaultReportSources(RegistryStore::defaultPath(),
                                                             engines::webCacheFolderOf(paths_.dataDir)));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text4->setPlainText(text);
}

void SettingsDialog::enableRepeatFields() {
    const bool on = Check2->isChecked();
    const bool end = on && Check3->isChecked();
    Text2[1]->setEnabled(on);
    Text2[3]->setEnabled(on);
    Check3->setEnabled(on);
    Text2[2]->setEnabled(end);
    Text2[4]->setEnabled(end);
    for (QLabel* l : endUnitLabels)
        l->setEnabled(end);
}

void SettingsDialog::enableColourBars() {
    const bool on = Check5->isChecked();
    for (int i = 1; i <= 3; ++i) {
        HScroll[i]->setEnabled(on);
        Label25[i]->setEnabled(on);
        Label21[i]->setEnabled(on);
    }
}

void SettingsDialog::colourChanged() {
    const QColor c(HScroll[1]->value(), HScroll[2]->value(), HScroll[3]->value());
    QPalette p = Label21[4]->palette();
    p.setColor(QPalette::Window, c);
    Label21[4]->setPalette(p);
    for (int i = 1; i <= 3; ++i)
        Label25[i]->setText(QString::number(HScroll[i]->value()));
}

void SettingsDialog::speedBarChanged(int value) {
    Label20->setText(QString::number(value) + QStringLiteral("%"));
    // Showing the stored speed changes nothing that plays; only a change after that does.
    if (loading_)
        return;
    speedBarMoved_ = true;
    if (hooks_.setPlaybackRate)
        hooks_.setPlaybackRate(value / 100.0);
}

bool SettingsDialog::isSpeedBar(const SettingKey& k) {
    return qstrcmp(k.dialog.control, "HScroll4") == 0;
}

void SettingsDialog::showValue(const SettingKey& k) {
    const DialogBinding& b = k.dialog;
    const Settings& s = settings_;
    switch (b.kind) {
    case DialogControl::Check:
        if (auto* c = qobject_cast<QCheckBox*>(control(b.control))) {
            const qint64 v = intOf(k, s);
            // A stored 2 is the greyed box, which OK leaves as it was.
            c->setTristate(v == 2);
            c->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        }
        break;
    case DialogControl::Text:
        if (auto* e = qobject_cast<QLineEdit*>(control(b.control)))
            e->setText(k.format(s));
        break;
    case DialogControl::Slider:
    case DialogControl::Colour:
        if (auto* sl = qobject_cast<QAbstractSlider*>(control(b.control))) {
            qint64 v = intOf(k, s);
            // A stored speed of 0 plays at rate 1.0, which the bar shows as 100 %.
            if (isSpeedBar(k) && v == 0)
                v = 100;
            sl->setValue(int(v));
        }
        break;
    case DialogControl::Combo:
        if (auto* c = qobject_cast<QComboBox*>(control(b.control)))
            c->setCurrentIndex(int(intOf(k, s)));
        break;
    case DialogControl::TimePair: {
        auto* m = qobject_cast<QLineEdit*>(control(b.control));
        auto* sec = qobject_cast<QLineEdit*>(control(b.control2));
        if (!m || !sec)
            break;
        const double v = toNumber(k.format(s));
        const bool skip = QLatin1StringView(k.key).startsWith(QLatin1StringView("SkipTime"));
        if (skip) {
            const qint64 whole = roundHalfEven(v);
            m->setText(QString::number(whole / 60));
            sec->setText(QString::number(whole % 60));
        } else {
            const qint64 minutes = qint64(std::floor(v / 60.0));
            m->setText(QString::number(minutes));
            sec->setText(shortestDecimal(v - 60.0 * double(minutes)));
        }
        break;
    }
    case DialogControl::Options:
        if (qstrcmp(b.control, "Option1") == 0) {
            const qint64 v = intOf(k, s);
            (v == 0 ? Option2 : v == 2 ? Option3 : Option1)->setChecked(true);
        } else {
            Option4[intOf(k, s) == 1 ? 1 : 0]->setChecked(true);
        }
        break;
    case DialogControl::Assignment:
    case DialogControl::None:
        break;
    }
}

void SettingsDialog::takeValue(const SettingKey& k) {
    const DialogBinding& b = k.dialog;
    Settings& s = settings_;
    switch (b.kind) {
    case DialogControl::Check:
        if (auto* c = qobject_cast<QCheckBox*>(control(b.control))) {
            if (c->checkState() == Qt::PartiallyChecked)
                break;
            // The end box counts only while it can be used.
            const bool on = c->isChecked() && (c != Check3 || Check3->isEnabled());
            k.assign(s, on ? QStringLiteral("1") : QStringLiteral("0"));
        }
        break;
    case DialogControl::Text:
        if (auto* e = qobject_cast<QLineEdit*>(control(b.control)))
            k.assign(s, e->text());
        break;
    case DialogControl::Slider:
    case DialogControl::Colour:
        // The speed bar shows some stored values it cannot hold (0: rate 1.0); an untouched
        // bar leaves the stored value as it was.
        if (isSpeedBar(k) && !speedBarMoved_)
            break;
        if (auto* sl = qobject_cast<QAbstractSlider*>(control(b.control)))
            k.assign(s, QString::number(sl->value()));
        break;
    case DialogControl::Combo:
        if (auto* c = qobject_cast<QComboBox*>(control(b.control)))
            k.assign(s, QString::number(c->currentIndex()));
        break;
    case DialogControl::TimePair: {
        auto* m = qobject_cast<QLineEdit*>(control(b.control));
        auto* sec = qobject_cast<QLineEdit*>(control(b.control2));
        if (m && sec)
            k.assign(s, shortestDecimal(toNumber(m->text()) * 60.0 + toNumber(sec->text())));
        break;
    }
    case DialogControl::Options:
        if (qstrcmp(b.control, "Option1") == 0)
            k.assign(s, Option1->isChecked()   ? QStringLiteral("1")
                        : Option3->isChecked() ? QStringLiteral("2")
                                               : QStringLiteral("0"));
        else
            k.assign(s, Option4[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case DialogControl::Assignment:
    case DialogControl::None:
        break;
    }
}

void SettingsDialog::loadDialog() {
    selectPage(1);
    loading_ = true;
    for (const SettingKey& k : settingKeys())
        showValue(k);
    enableRepeatFields();
    enableColourBars();
    Text12->setEnabled(Check9[1]->isChecked());
    colourChanged();
    speedBarChanged(HScroll4->value());
    loading_ = false;
    speedBarMoved_ = false;
    if (hooks_.sendToCaption)
        Command8->setText(hooks_.sendToCaption());
    // Without the send-to work the button has nothing to do.
    Command8->setEnabled(bool(hooks_.toggleSendTo));
    List1->clear();
    for (const QString& entry : scriptTable_)
        List1->addItem(splitScriptEntry(entry).pattern);
    const auto free = freeMemory(services_.figures);
    Label24->setText((free ? oneDecimal(*free) : QStringLiteral("???")) +
                     QStringLiteral("MBのメモリーの空きがあります｡"));
    // The key capture page.
    static const NoKeys noKeys;
    capture_ = std::make_unique<KeyCaptureFields>(
        Text14, Timer1, services_.keys ? *services_.keys : static_cast<const KeyState&>(noKeys),
        hooks_.joystickText ? hooks_.joystickText : [] { return QString(); }, this);
    capture_->showAssignments(settings_);
    repeatChanged_ = false;
    if (player_)
        player_->setEnabled(false);
    if (fileList_)
        fileList_->setEnabled(false);
    // Over the player window and inside the screen.
    centreDialog(this, player_);
    show();
}

void SettingsDialog::message(const QString& text) {
    if (services_.dialogs)
        services_.dialogs->message(text, QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::None,
                                   this);
}

bool SettingsDialog::checkFolder(QLineEdit* field, const QString& text, bool filesToo) {
    const QString t = field->text();
    if (t.isEmpty())
        return true;
    const QFileInfo info(t);
    if (info.isDir() || (filesToo && info.exists()))
        return true;
    message(text);
    return false;
}

void SettingsDialog::ok() {
    // The three paths are taken over one by one; a later failing check keeps them.
    if (!checkFolder(
            Text9, QStringLiteral("「フォルダパス」で指定したディレクトリが存在しません。"), false))
        return;
    settings_.Folder = Text9->text();
    if (fileList_)
        fileList_->Image4->setToolTip(Text9->text());
    if (!checkFolder(
            Text5,
            QStringLiteral("「一時解凍ファイル保存先」で指定したディレクトリが存在しません。"),
            false))
        return;
    settings_.ArcTempDir = Text5->text();
    if (!checkFolder(Text10,
                     QStringLiteral("「ダウンロードツール」で指定した実行ファイルが存在しません。"),
                     true))
        return;
    settings_.DLPrgFile = Text10->text();
    if (Text2[2]->isEnabled()) {
        const double start = toNumber(Text2[1]->text()) * 60 + toNumber(Text2[3]->text());
        const double end = toNumber(Text2[2]->text()) * 60 + toNumber(Text2[4]->text());
        if (start > end) {
            message(QStringLiteral("終了時間が開始時間よりも低い値で設定されています。"));
            return;
        }
        if (start == end) {
            message(QStringLiteral("終了時間と開始時間が同じ値で設定されています。"));
            return;
        }
    }
    if (toNumber(Text3->text()) < 1) {
        message(QStringLiteral("CRCバッファは1MB以上を設定して下さい。"));
        return;
    }

    for (const SettingKey& k : settingKeys())
        if (!isFolderKey(k))
            takeValue(k);

    OlderMediaEngine* older = player_ ? player_->MediaPlayer1 : nullptr;
    if (older) {
        if (repeatChanged_) {
            older->setFileName(older->fileName());
            repeatChanged_ = false;
        }
        if (settings_.OnceMore == 1) {
            older->setSelectionStart(settings_.PlayStartTime);
            if (older->currentPosition() < settings_.PlayStartTime)
                older->setCurrentPosition(settings_.PlayStartTime);
            if (settings_.EndSel == 1)
                older->setSelectionEnd(settings_.PlayEndTime);
        }
    }
    repeatChanged_ = false;
    if (player_)
        player_->setSkipTimes(settings_.SkipTime, settings_.SkipTime2);
    const QString quality = settings_.FrashQuality == 2   ? QStringLiteral("medium")
                            : settings_.FrashQuality == 3 ? QStringLiteral("low")
                                                          : QStringLiteral("high");
    FlashEngine* flash = player_ ? player_->ShockwaveFlash1 : nullptr;
    if (hooks_.setFlashQuality)
        hooks_.setFlashQuality(quality);
    else if (flash)
        flash->setQuality(quality);
    if (Check5->isChecked()) {
        settings_.FrashBG = 1;
        // An entered component below 15 counts as 255, as it does for the next movie.
        const auto hex = [this](int i) {
            return QString::number(effectiveColour(qint16(HScroll[i]->value())), 16).toUpper();
        };
        if (flash)
            flash->setBackgroundColorText(hex(1) + hex(2) + hex(3));
    } else {
        settings_.FrashBG = 0;
        if (flash)
            flash->setBackgroundColor(-1);
    }
    if (hooks_.setPriority)
        hooks_.setPriority(settings_.CPU_PRIORITY);
    else
        setProcessPriority(priorityFromSetting(settings_.CPU_PRIORITY));
    if (capture_)
        capture_->storeAssignments(settings_);
    // What OK took over is kept at once, in one replacement of the file, so a crash loses
    // nothing and never leaves half of it; the exit sequence writes the same values again.
    writeControlAndJoystick(paths_.settingsPath(), settings_);
    finish();
}

void SettingsDialog::cancel() {
    repeatChanged_ = false;
    finish();
}

void SettingsDialog::finish() {
    if (closing_)
        return;
    closing_ = true;
    Timer1->stop();
    if (player_)
        player_->setEnabled(true);
    if (fileList_)
        fileList_->setEnabled(true);
    hide();
    if (hooks_.closed)
        hooks_.closed();
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
    // The close box is Cancel.
    if (!closing_)
        cancel();
    event->accept();
}

void SettingsDialog::defaults() {
    Check1->setChecked(true);
    Text1[1]->setText(QStringLiteral("1"));
    Text1[3]->setText(QStringLiteral("36"));
    Text1[2]->setText(QStringLiteral("1"));
    Text1[4]->setText(QStringLiteral("26"));
    Check2->setChecked(false);
    Text2[1]->setText(QStringLiteral("0"));
    Text2[3]->setText(QStringLiteral("0"));
    Check3->setChecked(false);
    Text2[2]->setText(QStringLiteral("1"));
    Text2[4]->setText(QStringLiteral("0"));
    for (QCheckBox* c : {Check4, Check10, Check11})
        c->setChecked(true);
    Text9->setText(machine_.systemRoot);
    Slider1->setValue(1);
    for (int i = 1; i <= 3; ++i)
        HScroll[i]->setValue(255);
    Check5->setChecked(false);
    Option1->setChecked(true);
    Check6->setTristate(false);
    Check6->setChecked(false);
    Combo1->setCurrentIndex(2);
    HScroll4->setValue(100);
    speedBarMoved_ = true; // 100 % even where the bar showed a stored 0 as 100 already
    Slider2->setValue(2);
    Check7->setChecked(true);
    Text3->setText(QStringLiteral("15"));
    Text5->setText(machine_.tempDir);
    for (QCheckBox* c : Check8)
        c->setChecked(true);
    Option4[0]->setChecked(true);
    Combo2->setCurrentIndex(0);
    Text6->setText(QStringLiteral("10"));
    Text7->setText(QStringLiteral("24"));
    Text8[0]->setText(QStringLiteral("800"));
    Text8[1]->setText(QStringLiteral("600"));
    QString desktop = machine_.desktopDir;
    if (!desktop.isEmpty() && !desktop.endsWith(QLatin1Char('/')))
        desktop += QLatin1Char('/');
    Text11->setText(desktop + QStringLiteral("Movie.bmp"));
    Text12->setText(QStringLiteral("20"));
    Text13->setText(QStringLiteral("100"));
    for (QLineEdit* e : Text14)
        e->clear();
    for (QCheckBox* c : Check9) {
        c->setTristate(false);
        c->setChecked(true);
    }
}

void SettingsDialog::launchTool(const QString& relative, const QString& missingText) {
    const QString program = paths_.program(relative);
    if (!QFileInfo(program).isExecutable() || QFileInfo(program).isDir()) {
        message(missingText);
        return;
    }
    if (!services_.processes || !services_.processes->startDetached(program, {}))
        message(QStringLiteral("プログラムを起動できませんでした。\n") + program);
}

} // namespace quillon
