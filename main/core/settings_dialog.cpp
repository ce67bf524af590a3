// The settings dialog's window: its pages and their controls.
#include "main/core/settings_dialog.h"

#include "main/playback/key_config_capture_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedLayout>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace quillon {

namespace {

template <typename W> W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

QLineEdit* field(const QString& name, int width = 0) {
    auto* e = named(new QLineEdit, name);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QGroupBox* frame(const char* name, const QString& caption = {}) {
    return named(new QGroupBox(caption), QLatin1String(name));
}

QSlider* slider(const char* name, int min, int max) {
    auto* s = named(new QSlider(Qt::Horizontal), QLatin1String(name));
    s->setRange(min, max);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    s->setPageStep(1);
    return s;
}

QLabel* clickLabel(const char* name, const QString& text) {
    auto* l = named(new QLabel(text), QLatin1String(name));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

const std::array<SpeedPreset, 10>& speedPresets() {
    static const std::array<SpeedPreset, 10> p{{
        {u"遅い(低負荷)(90%)", 90},
        {u"少し 遅い(やや低負荷)(95%)", 95},
        {u"設定値(？%)", -1},
        {u"等倍速(100%)", 100},
        {u"違和感ないレベルで やや速い(103%)", 103},
        {u"実用レベルで やや速い(108%)", 108},
        {u"実用レベルで 速い(110%)", 110},
        {u"速い(115%)", 115},
        {u"速い(120%)", 120},
        {u"かなり速い(130%)", 130},
    }};
    return p;
}

SettingsDialog::SettingsDialog(Settings& settings, const Services& services, AppPaths paths,
                               PlayerWindow* player, FileListWindow* fileList,
                               SettingsDialogHooks hooks, QStringList scriptTable, QWidget* parent)
    : QDialog(parent), settings_(settings), services_(services), paths_(std::move(paths)),
      player_(player), fileList_(fileList), hooks_(std::move(hooks)),
      scriptTable_(std::move(scriptTable)) {
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(QStringLiteral("設定"));
    buildPages();
    connectLive();
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::buildPages() {
    auto* root = new QVBoxLayout(this);
    TabStrip1 = named(new QTabBar, QStringLiteral("TabStrip1"));
    const char16_t* tabs[] = {u"総合１",    u"総合２",     u"WMP",       u"FLASH",
                              u"画像",      u"アーカイブ", u"Webモード", u"サムネール",
                              u"ｼﾞｮｲｽﾃｨｯｸ", u"ｼｽﾃﾑ情報"};
    for (const char16_t* t : tabs)
        TabStrip1->addTab(QString::fromUtf16(t));
    TabStrip1->setExpanding(false);
    TabStrip1->setUsesScrollButtons(false);
    root->addWidget(TabStrip1);
    // One page at a time in a stack: the stack is as large as its largest page from the
    // start, so changing pages never changes the dialog's size (pages shown and hidden one by
    // one in a column would both count for a moment and grow it each time).
    pages_ = new QStackedLayout;
    for (int i = 1; i <= 10; ++i) {
        Frame1[i] = named(new QWidget, QStringLiteral("Frame1(%1)").arg(i));
        pages_->addWidget(Frame1[i]);
    }
    root->addLayout(pages_, 1);
    buildPage1(Frame1[1]);
    buildPage2(Frame1[2]);
    buildPage3(Frame1[3]);
    buildPage4(Frame1[4]);
    buildPage5(Frame1[5]);
    buildPage6(Frame1[6]);
    buildPage7(Frame1[7]);
    buildPage8(Frame1[8]);
    buildPage9(Frame1[9]);
    buildPage10(Frame1[10]);
    auto* buttons = new QHBoxLayout;
    Command1 = named(new QPushButton(QStringLiteral("OK")), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("キャンセル")), QStringLiteral("Command2"));
    Command3 = named(new QPushButton(QStringLiteral("デフォルト")), QStringLiteral("Command3"));
    Command1->setDefault(true);
    buttons->addWidget(Command3);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    root->addLayout(buttons);
    // 6570 twips at the usual 15 twips per pixel; the pages may ask for more.
    setMinimumWidth(438);
}

void SettingsDialog::buildPage1(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    QGroupBox* f11 = frame("Frame11");
    auto* g = new QVBoxLayout(f11);
    Check1 = named(new QCheckBox(QStringLiteral("再生時間の保存")), QStringLiteral("Check1"));
    Check10 =
        named(new QCheckBox(QStringLiteral("クリックしたらすぐに再生")), QStringLiteral("Check10"));
    Check11 =
        named(new QCheckBox(QStringLiteral("再生終了時、次項目に移動")), QStringLiteral("Check11"));
    Check4 = named(new QCheckBox(QStringLiteral("自動非表示")), QStringLiteral("Check4"));
    Check6 = named(new QCheckBox(QStringLiteral("クイック起動")), QStringLiteral("Check6"));
    Check7 = named(new QCheckBox(QStringLiteral("ショートカットはリンク先を開く")),
                   QStringLiteral("Check7"));
    for (QCheckBox* c : {Check1, Check10, Check11, Check4, Check6, Check7})
        g->addWidget(c);
    v->addWidget(f11);
    QGroupBox* f4 = frame("Frame4", QStringLiteral("フォルダパス"));
    auto* h = new QHBoxLayout(f4);
    Text9 = field(QStringLiteral("Text9"));
    Command4 = named(new QPushButton(QStringLiteral("参照")), QStringLiteral("Command4"));
    h->addWidget(Text9, 1);
    h->addWidget(Command4);
    v->addWidget(f4);
    QGroupBox* f3 = frame("Frame3", QStringLiteral("プロセスの優先順位"));
    auto* p = new QGridLayout(f3);
    Slider2 = slider("Slider2", 1, 3);
    Label28 = clickLabel("Label28", QStringLiteral("高"));
    Label29 = clickLabel("Label29", QStringLiteral("通常"));
    Label30 = clickLabel("Label30", QStringLiteral("低"));
    p->addWidget(Slider2, 0, 0, 1, 3);
    p->addWidget(Label28, 1, 0, Qt::AlignLeft);
    p->addWidget(Label29, 1, 1, Qt::AlignHCenter);
    p->addWidget(Label30, 1, 2, Qt::AlignRight);
    v->addWidget(f3);
    v->addStretch(1);
}

void SettingsDialog::buildPage2(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    QGroupBox* f16 = frame("Frame16", QStringLiteral("Quillonスクリプトプラグイン"));
    auto* l16 = new QVBoxLayout(f16);
    List1 = named(new QListWidget, QStringLiteral("List1"));
    l16->addWidget(List1);
    v->addWidget(f16, 1);
    QGroupBox* f13 = frame("Frame13");
    auto* l13 = new QHBoxLayout(f13);
    Command6 = named(new QPushButton(QStringLiteral("関連付け設定")), QStringLiteral("Command6"));
    Command7 =
        named(new QPushButton(QStringLiteral("IE右クリック設定")), QStringLiteral("Command7"));
    Command8 = named(new QPushButton(QStringLiteral("送るに追加する")), QStringLiteral("Command8"));
    for (QPushButton* b : {Command6, Command7, Command8})
        l13->addWidget(b);
    v->addWidget(f13);
    QGroupBox* f12 = frame("Frame12", QStringLiteral("CRCバッファ"));
    auto* l12 = new QGridLayout(f12);
    Text3 = field(QStringLiteral("Text3"), 60);
    l12->addWidget(Text3, 0, 0);
    l12->addWidget(new QLabel(QStringLiteral("MB使用する")), 0, 1);
    l12->setColumnStretch(2, 1);
    Label24 = named(new QLabel, QStringLiteral("Label24"));
    l12->addWidget(Label24, 1, 0, 1, 3);
    v->addWidget(f12);
}

void SettingsDialog::buildPage3(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    QGroupBox* f8 = frame("Frame8", QStringLiteral("スキップボタン"));
    auto* g8 = new QGridLayout(f8);
    for (int i = 1; i <= 4; ++i)
        Text1[i] = field(QStringLiteral("Text1(%1)").arg(i), 48);
    g8->addWidget(new QLabel(QStringLiteral(">>ボタンのスキップ時間")), 0, 0);
    g8->addWidget(Text1[1], 0, 1);
    g8->addWidget(new QLabel(QStringLiteral("分")), 0, 2);
    g8->addWidget(Text1[3], 0, 3);
    g8->addWidget(new QLabel(QStringLiteral("秒")), 0, 4);
    g8->addWidget(new QLabel(QStringLiteral(">ボタンのスキップ時間")), 1, 0);
    g8->addWidget(Text1[2], 1, 1);
    g8->addWidget(new QLabel(QStringLiteral("分")), 1, 2);
    g8->addWidget(Text1[4], 1, 3);
    g8->addWidget(new QLabel(QStringLiteral("秒")), 1, 4);
    g8->setColumnStretch(5, 1);
    v->addWidget(f8);
    QGroupBox* f7 = frame("Frame7");
    auto* l7 = new QVBoxLayout(f7);
    Check2 = named(new QCheckBox(QStringLiteral("繰り返し再生")), QStringLiteral("Check2"));
    l7->addWidget(Check2);
    QGroupBox* f2 = frame("Frame2");
    auto* g2 = new QGridLayout(f2);
    for (int i = 1; i <= 4; ++i)
        Text2[i] = field(QStringLiteral("Text2(%1)").arg(i), 48);
    Check3 = named(new QCheckBox(QStringLiteral("終了時間")), QStringLiteral("Check3"));
    g2->addWidget(new QLabel(QStringLiteral("開始時間")), 0, 0);
    g2->addWidget(Text2[1], 0, 1);
    g2->addWidget(new QLabel(QStringLiteral("分")), 0, 2);
    g2->addWidget(Text2[3], 0, 3);
    g2->addWidget(new QLabel(QStringLiteral("秒")), 0, 4);
    g2->addWidget(Check3, 1, 0);
    g2->addWidget(Text2[2], 1, 1);
    endUnitLabels[0] = new QLabel(QStringLiteral("分"));
    endUnitLabels[1] = new QLabel(QStringLiteral("秒"));
    g2->addWidget(endUnitLabels[0], 1, 2);
    g2->addWidget(Text2[4], 1, 3);
    g2->addWidget(endUnitLabels[1], 1, 4);
    g2->setColumnStretch(5, 1);
    l7->addWidget(f2);
    v->addWidget(f7);
    QGroupBox* f5 = frame("Frame5", QStringLiteral("再生速度"));
    auto* g5 = new QGridLayout(f5);
    Combo1 = named(new QComboBox, QStringLiteral("Combo1"));
    for (const SpeedPreset& p : speedPresets())
        Combo1->addItem(QString::fromUtf16(p.caption));
    HScroll4 = named(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll4"));
    HScroll4->setRange(10, 300);
    HScroll4->setFocusPolicy(Qt::StrongFocus);
    Label20 = named(new QLabel(QStringLiteral("100%")), QStringLiteral("Label20"));
    Label20->setMinimumWidth(40);
    g5->addWidget(Combo1, 0, 0, 1, 2);
    g5->addWidget(HScroll4, 1, 0);
    g5->addWidget(Label20, 1, 1);
    v->addWidget(f5);
    v->addStretch(1);
}

void SettingsDialog::buildPage4(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    QGroupBox* f10 = frame("Frame10");
    auto* g = new QGridLayout(f10);
    Check5 = named(new QCheckBox(QStringLiteral("背景色")), QStringLiteral("Check5"));
    g->addWidget(Check5, 0, 0, 1, 3);
    const char16_t* names[] = {u"赤", u"緑", u"青"};
    for (int i = 1; i <= 3; ++i) {
        Label21[i] = named(new QLabel(QString::fromUtf16(names[i - 1])),
                           QStringLiteral("Label21(%1)").arg(i));
        HScroll[i] = named(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll(%1)").arg(i));
        HScroll[i]->setRange(0, 255);
        Label25[i] = named(new QLabel(QStringLiteral("255")), QStringLiteral("Label25(%1)").arg(i));
        Label25[i]->setMinimumWidth(30);
        g->addWidget(Label21[i], i, 0);
        g->addWidget(HScroll[i], i, 1);
        g->addWidget(Label25[i], i, 2);
    }
    Label21[4] = named(new QLabel, QStringLiteral("Label21(4)"));
    Label21[4]->setFixedSize(48, 48);
    Label21[4]->setFrameShape(QFrame::Box);
    Label21[4]->setAutoFillBackground(true);
    g->addWidget(Label21[4], 1, 3, 3, 1);
    g->setColumnStretch(1, 1);
    v->addWidget(f10);
    QGroupBox* f9 = frame("Frame9", QStringLiteral("画質"));
    auto* g9 = new QGridLayout(f9);
    Slider1 = slider("Slider1", 1, 3);
    Label17 = clickLabel("Label17", QStringLiteral("高画質"));
    Label18 = clickLabel("Label18", QStringLiteral("中画質"));
    Label19 = clickLabel("Label19", QStringLiteral("低画質"));
    g9->addWidget(Slider1, 0, 0, 1, 3);
    g9->addWidget(Label17, 1, 0, Qt::AlignLeft);
    g9->addWidget(Label18, 1, 1, Qt::AlignHCenter);
    g9->addWidget(Label19, 1, 2, Qt::AlignRight);
    v->addWidget(f9);
    v->addStretch(1);
}

void SettingsDialog::buildPage5(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    QGroupBox* f22 = frame("Frame22", QStringLiteral("キャプチャー設定"));
    auto* g = new QGridLayout(f22);
    Text8[0] = field(QStringLiteral("Text8(0)"), 60);
    Text8[1] = field(QStringLiteral("Text8(1)"), 60);
    g->addWidget(new QLabel(QStringLiteral("FRASHムービーの大きさ")), 0, 0);
    g->addWidget(Text8[0], 0, 1);
    g->addWidget(new QLabel(QStringLiteral("×")), 0, 2);
    g->addWidget(Text8[1], 0, 3);
    g->setColumnStretch(4, 1);
    g->addWidget(new QLabel(QStringLiteral("保存先")), 1, 0);
    Text11 = field(QStringLiteral("Text11"));
    Command11 = named(new QPushButton(QStringLiteral("参照")), QStringLiteral("Command11"));
    auto* h = new QHBoxLayout;
    h->addWidget(Text11, 1);
    h->addWidget(Command11);
    g->addLayout(h, 2, 0, 1, 5);
    v->addWidget(f22);
    QGroupBox* f17 = frame("Frame17", QStringLiteral("Susieプラグイン"));
    auto* l17 = new QVBoxLayout(f17);
    List2 = named(new QListWidget, QStringLiteral("List2"));
    l17->addWidget(List2);
    v->addWidget(f17, 1);
    QGroupBox* f6 = frame("Frame6", QStringLiteral("画像ファイルのリサイズ"));
    auto* l6 = new QHBoxLayout(f6);
    Option1 = named(new QRadioButton(QStringLiteral("横に合わせる")), QStringLiteral("Option1"));
    Option2 = named(new QRadioButton(QStringLiteral("原寸大表示")), QStringLiteral("Option2"));
    Option3 = named(new QRadioButton(QStringLiteral("画面に合わせる")), QStringLiteral("Option3"));
    for (QRadioButton* o : {Option1, Option2, Option3})
        l6->addWidget(o);
    v->addWidget(f6);
}

void SettingsDialog::buildPage6(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    QGroupBox* f18 = frame("Frame18", QStringLiteral("アーカイブDLL"));
    auto* l18 = new QVBoxLayout(f18);
    List3 = named(new QListWidget, QStringLiteral("List3"));
    l18->addWidget(List3);
    v->addWidget(f18, 1);
    QGroupBox* f15 = frame("Frame15", QStringLiteral("一時解凍ファイル保存先"));
    auto* h = new QHBoxLayout(f15);
    Text5 = field(QStringLiteral("Text5"));
    Command10 = named(new QPushButton(QStringLiteral("参照")), QStringLiteral("Command10"));
    h->addWidget(Text5, 1);
    h->addWidget(Command10);
    v->addWidget(f15);
}

void SettingsDialog::buildPage7(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    QGroupBox* f20 = frame("Frame20");
    auto* g = new QGridLayout(f20);
    Check9[0] = named(
        new QCheckBox(QStringLiteral("メディアファイルのタグチェック(ブラクラ＆不正リンクの遮断)")),
        QStringLiteral("Check9(0)"));
    Check9[1] = named(new QCheckBox(QStringLiteral("列挙した画像ファイルを先読みする")),
                      QStringLiteral("Check9(1)"));
    Text12 = field(QStringLiteral("Text12"), 48);
    Label27 = named(new QLabel(QStringLiteral("個ずつ先読みする")), QStringLiteral("Label27"));
    g->addWidget(Check9[0], 0, 0, 1, 3);
    g->addWidget(Check9[1], 1, 0, 1, 3);
    g->addWidget(Text12, 2, 0);
    g->addWidget(Label27, 2, 1);
    g->setColumnStretch(2, 1);
    v->addWidget(f20);
    QGroupBox* f19 = frame("Frame19", QStringLiteral("リンク列挙設定"));
    auto* l19 = new QVBoxLayout(f19);
    // The five link-harvesting switches; the last names the redirect service it removes.
    const QString redirect = hooks_.redirectServiceName ? hooks_.redirectServiceName() : QString();
    const QString links[] = {QStringLiteral("http:// ttp:// を列挙する"),
                             QStringLiteral("HREF= を列挙する"), QStringLiteral("SRC= を列挙する"),
                             QStringLiteral("[*-*]を別ける"),
                             QStringLiteral("「") + redirect + QStringLiteral("」を置き換える")};
    for (int i = 0; i < 5; ++i) {
        Check8[i] = named(new QCheckBox(links[i]), QStringLiteral("Check8(%1)").arg(i));
        l19->addWidget(Check8[i]);
    }
    // Without a second service there is no host to name and nothing to replace.
    if (redirect.isEmpty())
        Check8[4]->hide();
    v->addWidget(f19);
    QGroupBox* f14 = frame("Frame14", QStringLiteral("ダウンロードツール"));
    auto* h = new QHBoxLayout(f14);
    Text10 = field(QStringLiteral("Text10"));
    Command5 = named(new QPushButton(QStringLiteral("参照")), QStringLiteral("Command5"));
    h->addWidget(Text10, 1);
    h->addWidget(Command5);
    v->addWidget(f14);
    v->addStretch(1);
}

void SettingsDialog::buildPage8(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    QGroupBox* f21 = frame("Frame21", QStringLiteral("サムネールの設定"));
    auto* g = new QGridLayout(f21);
    Option4[0] = named(new QRadioButton, QStringLiteral("Option4(0)"));
    Option4[1] = named(new QRadioButton, QStringLiteral("Option4(1)"));
    Text6 = field(QStringLiteral("Text6"), 60);
    Text7 = field(QStringLiteral("Text7"), 60);
    Text7->setMaxLength(6);
    Combo2 = named(new QComboBox, QStringLiteral("Combo2"));
    Combo2->addItems({QStringLiteral("フレーム"), QStringLiteral("秒"), QStringLiteral("分")});
    g->addWidget(Option4[0], 0, 0);
    g->addWidget(new QLabel(QStringLiteral("総フレームから")), 0, 1);
    g->addWidget(Text6, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("個に分割して表示")), 0, 3);
    g->addWidget(Option4[1], 1, 0);
    // "24 フレーム 毎に表示": the step, its unit, then the caption.
    g->addWidget(Text7, 1, 1);
    g->addWidget(Combo2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("毎に表示")), 1, 3);
    g->setColumnStretch(4, 1);
    v->addWidget(f21);
    QGroupBox* f23 = frame("Frame23", QStringLiteral("Webのサムネール"));
    auto* h = new QHBoxLayout(f23);
    Text13 = field(QStringLiteral("Text13"), 60);
    h->addWidget(Text13);
    h->addWidget(named(new QLabel(QStringLiteral("個ずつ表示する")), QStringLiteral("Label31")));
    h->addStretch(1);
    v->addWidget(f23);
    v->addStretch(1);
}

void SettingsDialog::buildPage9(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    QGroupBox* f24 = frame("Frame24", QStringLiteral("キーコンフィグ"));
    auto* g = new QGridLayout(f24);
    const char16_t* captions[kKeyActionCount] = {u"前のファイルを選択( ↑ )",
                                                 u"次のファイルを選択( ↓ )",
                                                 u"戻る・弱( ≪ )",
                                                 u"進む・弱( ≫ )",
                                                 u"再生・一時停止( > )",
                                                 u"戻る・強( ≪≪ )",
                                                 u"進む・強( ≫≫ )",
                                                 u"停止( ■ )",
                                                 u"音量上げる( ＋ )",
                                                 u"音量下げる( － )",
                                                 u"ミュート( __ )",
                                                 u"WIDE切り替え( < > )",
                                                 u"全画面表示( ≪≫ )",
                                                 u"状態表示( ？ )",
                                                 u"ずっと状態表示( \"？\" )",
                                                 u"スキップ( > )",
                                                 u"スキップ２( >> )"};
    // One frame per action, captioned with the action, holding its assignment field.
    for (int i = 0; i < kKeyActionCount; ++i) {
        keyFrames[i] = new QGroupBox(QString::fromUtf16(captions[i]));
        keyFrames[i]->setObjectName(QStringLiteral("KeyFrame(%1)").arg(i));
        auto* inner = new QHBoxLayout(keyFrames[i]);
        inner->setContentsMargins(6, 2, 6, 4);
        Text14[i] = field(QStringLiteral("Text14(%1)").arg(i));
        inner->addWidget(Text14[i]);
        g->addWidget(keyFrames[i], i % 9, i / 9);
    }
    v->addWidget(f24);
    v->addStretch(1);
    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
}

void SettingsDialog::buildPage10(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    Text4 = named(new QPlainTextEdit, QStringLiteral("Text4"));
    Text4->setReadOnly(true);
    Text4->setMinimumHeight(300);
    Command9 = named(new QPushButton(QStringLiteral("更新")), QStringLiteral("Command9"));
    v->addWidget(Text4, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(Command9);
    v->addLayout(h);
}

QWidget* SettingsDialog::control(const char* name) const {
    if (!name)
        return nullptr;
    return findChild<QWidget*>(QLatin1String(name));
}

} // namespace quillon
