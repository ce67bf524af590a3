#include "main/playback/player_window.h"

#include "common/numbers.h"
#include "main/playback/engines.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace quillon {

namespace {

// A caption printed one character per line, each character as large as its share of the
// height allows (a label's line spacing would leave the six characters a few pixels each).
class VerticalCaption : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        const QStringList chars = text().split(u'\n', Qt::SkipEmptyParts);
        if (chars.isEmpty() || height() <= 0)
            return;
        const int cell = height() / int(chars.size());
        QFont f = font();
        f.setPixelSize(qMax(1, qMin(cell, width())));
        QPainter p(this);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        for (int i = 0; i < chars.size(); ++i)
            p.drawText(QRect(0, i * cell, width(), cell), Qt::AlignCenter, chars[i]);
    }
};

// The bar of buttons below the views.
class BottomBar : public QWidget {
public:
    BottomBar(PlayerWindow*, QWidget* parent) : QWidget(parent) {}
};

enum class Glyph { Play, Pause, Stop };

// The Flash buttons: a plain look (images 1-3) and a lit look (images 4-6) of each glyph.
QPixmap flashButtonPixmap(Glyph glyph, bool lit) {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? QColor(0, 150, 0) : QColor(60, 60, 60));
    switch (glyph) {
    case Glyph::Play: {
        QPainterPath path;
        path.moveTo(4, 3);
        path.lineTo(15, 9);
        path.lineTo(4, 15);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::Pause:
        p.drawRect(4, 3, 4, 12);
        p.drawRect(10, 3, 4, 12);
        break;
    case Glyph::Stop:
        p.drawRect(4, 4, 10, 10);
        break;
    }
    return pm;
}

QPixmap speakerPixmap() {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    QPainterPath path;
    path.moveTo(2, 6);
    path.lineTo(6, 6);
    path.lineTo(11, 2);
    path.lineTo(11, 16);
    path.lineTo(6, 12);
    path.lineTo(2, 12);
    path.closeSubpath();
    p.drawPath(path);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(9, 5, 6, 8, -60 * 16, 120 * 16);
    return pm;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& tooltip = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!tooltip.isEmpty())
        b->setToolTip(tooltip);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QTimer* timer(QObject* parent, const char* name, int ms, bool singleShot = false) {
    auto* t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    t->setSingleShot(singleShot);
    return t;
}

} // namespace

PlayerWindow::PlayerWindow(int twipsPerPixel, QWidget* parent)
    : QWidget(parent), tpp_(twipsPerPixel > 0 ? twipsPerPixel : 15) {
    setObjectName(QStringLiteral("PlayerWindow"));
    setWindowTitle(QStringLiteral("Quillon"));

    newerEngineFrame = new QFrame(this);
    newerEngineFrame->setObjectName(QStringLiteral("newerEngineFrame"));
    newerEngineFrame->hide();

    pictureFrameShape = new QFrame(this);
    pictureFrameShape->setObjectName(QStringLiteral("pictureFrameShape"));
    pictureFrameShape->setFrameShape(QFrame::Box);
    pictureFrameShape->hide();

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Picture1->hide();
    Picture1->setEnabled(false);
    Image3 = new QLabel(Picture1);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setScaledContents(true);
    Shape2 = new QFrame(Picture1);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::Box);
    Shape2->resize(6, 6);
    Shape2->hide();

    Slider1 = new QSlider(Qt::Horizontal, this);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setToolTip(QStringLiteral("シーク バー"));
    Slider1->hide();
    Slider2 = new QSlider(Qt::Horizontal, this);
    Slider2->setObjectName(QStringLiteral("Slider2"));
    Slider2->setToolTip(QStringLiteral("シーク バー"));
    Slider2->setMaximum(300);
    Slider2->hide();

    buildBottomBar();
    buildWebBar();
    buildMenus();
    buildSlotControls();

    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->hide();

    Timer1 = timer(this, "Timer1", 3000);
    Timer2 = timer(this, "Timer2", 50);
    Timer3 = timer(this, "Timer3", 100);
    Timer4 = timer(this, "Timer4", 65);
    Timer5 = timer(this, "Timer5", 50);
    Timer6 = timer(this, "Timer6", 10, true);

    resize(640, 480);
    layOutViews();
}

void PlayerWindow::buildBottomBar() {
    bottomBar = new BottomBar(this, this);
    bottomBar->setObjectName(QStringLiteral("bottomBar"));

    Check1 = new QCheckBox(bottomBar);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(
        QStringLiteral("チェックをいれると画面下のバーや操作ボタンが非表示になります"));
    // Beside the box, reaching up into the seek-bar row so the six characters fit.
    hideCaption = new VerticalCaption(this);
    hideCaption->setObjectName(QStringLiteral("hideCaption"));
    // Printed one character per line beside the box.
    const QString caption = QStringLiteral("非表示ボタン");
    QStringList chars;
    for (const QChar c : caption)
        chars << QString(c);
    hideCaption->setText(chars.join(u'\n'));

    Command1 = button(bottomBar, "Command1", QString());
    Command1->setFocusPolicy(Qt::StrongFocus);
    Command2 = button(bottomBar, "Command2", QStringLiteral("wide"),
                      QStringLiteral("ワイド&ノーマル表示"));
    Command6 = button(bottomBar, "Command6", QStringLiteral(">"));
    Command7 = button(bottomBar, "Command7", QStringLiteral(">>"));

    const Glyph glyphs[3] = {Glyph::Play, Glyph::Pause, Glyph::Stop};
    for (int i = 1; i <= 6; ++i) {
        auto* img = new QLabel(bottomBar);
        img->setObjectName(QStringLiteral("Image1_%1").arg(i));
        img->setPixmap(flashButtonPixmap(glyphs[(i - 1) % 3], i > 3));
        img->hide();
        Image1[i] = img;
    }

    Picture4 = new QFrame(bottomBar);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setFrameShape(QFrame::StyledPanel);
    Picture4->hide();
    Label4 = new QLabel(QStringLiteral("0/0"), Picture4);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4->hide();

    Label5 = new QLabel(QStringLiteral("high"), bottomBar);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignCenter);

    Image9 = new QLabel(bottomBar);
    Image9->setObjectName(QStringLiteral("Image9"));
    Image9->setPixmap(speakerPixmap());

    Label6 = new QLabel(bottomBar);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setAutoFillBackground(true);
    Label6->setFrameShape(QFrame::Panel);
    Label6->setFrameShadow(QFrame::Sunken);
    QPalette pal = Label6->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    Label6->setPalette(pal);
}

void PlayerWindow::buildWebBar() {
    Command9 = button(this, "Command9", QStringLiteral("<"), QStringLiteral("戻る"));
    Command10 = button(this, "Command10", QStringLiteral(">"), QStringLiteral("進む"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command8 =
        button(this, "Command8", QStringLiteral("移動"), QStringLiteral("入力したURLに移動します"));
    Command11 = button(this, "Command11", QStringLiteral("リストに追加"),
                       QStringLiteral("リストに追加します"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    setWebBarVisible(false);
}

void PlayerWindow::buildMenus() {
    FormMenu0 = new QMenu(QStringLiteral("フォームメニュー"), this);
    FormMenu0->setObjectName(QStringLiteral("FormMenu0"));
    restartmenu = FormMenu0->addAction(QStringLiteral("再読み込み"));
    restartmenu->setObjectName(QStringLiteral("restartmenu"));
    FormMenu0->addSeparator();
    const QString frameCaptions[3] = {QStringLiteral("→ 1フレーム進む"),
                                      QStringLiteral("← 1フレーム戻る"),
                                      QStringLiteral("フレーム指定コントローラー")};
    for (int i = 0; i < 3; ++i) {
        FramePath[i] = FormMenu0->addAction(frameCaptions[i]);
        FramePath[i]->setObjectName(QStringLiteral("FramePath_%1").arg(i));
    }
    FormMenu0->addSeparator();
    ListUpMenu = FormMenu0->addAction(QStringLiteral("↑リストアップ"));
    ListUpMenu->setObjectName(QStringLiteral("ListUpMenu"));
    ListClickMenu = FormMenu0->addAction(QStringLiteral("－再クリック"));
    ListClickMenu->setObjectName(QStringLiteral("ListClickMenu"));
    ListDownMenu = FormMenu0->addAction(QStringLiteral("↓リストダウン"));
    ListDownMenu->setObjectName(QStringLiteral("ListDownMenu"));

    FlashMenu = new QMenu(QStringLiteral("フラッシュの画質"), this);
    FlashMenu->setObjectName(QStringLiteral("FlashMenu"));
    FlashMenu_KOU = FlashMenu->addAction(QStringLiteral("High"));
    FlashMenu_KOU->setObjectName(QStringLiteral("FlashMenu_KOU"));
    FlashMenu_CYUU = FlashMenu->addAction(QStringLiteral("Medium"));
    FlashMenu_CYUU->setObjectName(QStringLiteral("FlashMenu_CYUU"));
    FlashMenu_TEI = FlashMenu->addAction(QStringLiteral("Low"));
    FlashMenu_TEI->setObjectName(QStringLiteral("FlashMenu_TEI"));
    for (QAction* a : {FlashMenu_KOU, FlashMenu_CYUU, FlashMenu_TEI})
        a->setCheckable(true);
}

void PlayerWindow::setTwipsPerPixel(int tpp) {
    if (tpp <= 0)
        return;
    tpp_ = tpp;
    layOutViews();
}

void PlayerWindow::hostEngines(OlderMediaEngine* older, NewerMediaEngine* newer, FlashEngine* flash,
                               BrowserEngine* browser) {
    MediaPlayer1 = older;
    WindowsMediaPlayer1 = newer;
    ShockwaveFlash1 = flash;
    WebBrowser1 = browser;
    if (older) {
        older->setParent(this);
        older->setObjectName(QStringLiteral("MediaPlayer1"));
    }
    if (newer) {
        newer->setParent(newerEngineFrame);
        newer->setObjectName(QStringLiteral("WindowsMediaPlayer1"));
        newer->show(); // visible through its frame
    }
    if (flash) {
        flash->setParent(this);
        flash->setObjectName(QStringLiteral("ShockwaveFlash1"));
        flash->hide();
    }
    if (browser) {
        browser->setParent(this);
        browser->setObjectName(QStringLiteral("WebBrowser1"));
        browser->hide();
    }
    // The picture box and the seek bars stay above the engines.
    Picture1->raise();
    Slider1->raise();
    Slider2->raise();
    layOutViews();
}

void PlayerWindow::place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw) {
    w->setGeometry(leftTw / tpp_, topTw / tpp_, qMax(0, widthTw / tpp_), qMax(0, heightTw / tpp_));
}

QRect PlayerWindow::viewsRect() const {
    return QRect(kViewLeftTwips / tpp_, 0, qMax(0, width() - 19),
                 qMax(0, height() - kSeekRowPixels - kBottomBarPixels));
}

void PlayerWindow::layOutViews() {
    const int w = width(), h = height();
    const QRect views = viewsRect();
    const int viewLeft = views.left();
    const int viewWidth = views.width();
    const int viewHeight = views.height();
    if (MediaPlayer1)
        MediaPlayer1->setGeometry(views);
    newerEngineFrame->setGeometry(views);
    if (WindowsMediaPlayer1)
        WindowsMediaPlayer1->setGeometry(0, 0, viewWidth, viewHeight);
    if (ShockwaveFlash1)
        ShockwaveFlash1->setGeometry(views);
    pictureFrameShape->setGeometry(views);

    // The picture box is the display area, centred in the frame shape.
    const QSize area = displayAreaTwips();
    Picture1->setGeometry(viewLeft + 40 / tpp_, 35 / tpp_, qMax(0, area.width() / tpp_),
                          qMax(0, area.height() / tpp_));

    const int seekTop = viewHeight;
    Slider1->setGeometry(viewLeft, seekTop, viewWidth, kSeekRowPixels);
    Slider2->setGeometry(viewLeft, seekTop, viewWidth, kSeekRowPixels);

    bottomBar->setGeometry(0, h - kBottomBarPixels, w, kBottomBarPixels);
    placeBottomBar();
    placeWebBar();
}

void PlayerWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Each separator: a line in the shadow colour and one in the highlight colour beside it.
    QPainter p(this);
    const int bottom = kSeparatorHeightTwips / tpp_;
    for (int xTw : kSeparatorTwips) {
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(xTw / tpp_, 0, xTw / tpp_, bottom);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine((xTw + 15) / tpp_, 0, (xTw + 15) / tpp_, bottom);
    }
}

void PlayerWindow::placeBottomBar() {
    // Groups between the fixed separators: hide box and window buttons | Flash buttons | frame
    // counter | quality and speaker | skip buttons and the mouse-lock field.
    hideCaption->setGeometry(1, height() - kBottomBarPixels - kSeekRowPixels + 2, 14,
                             kBottomBarPixels + kSeekRowPixels - 2);
    place(Check1, 260, 240, 300, 300);
    place(Command1, 620, 180, 240, 360);
    place(Command2, 920, 180, 900, 420);
    for (int i = 1; i <= 6; ++i)
        place(Image1[i], 2340 + ((i - 1) % 3) * 420, 240, 270, 270);
    place(Picture4, 3810, 150, 900, 420);
    Label4->setGeometry(0, 0, qMax(0, Picture4->width() - 100 / tpp_), Picture4->height());
    place(Label5, 4840, 200, 500, 360);
    place(Image9, 5420, 240, 270, 270);
    place(Command6, 5880, 180, 480, 420);
    place(Command7, 6400, 180, 480, 420);
    place(Label6, 6960, 180, 420, 420);
    placeSlotControls();
}

void PlayerWindow::placeWebBar() {
    // Above the browser, which starts 800 twips down inside the views.
    const int left = kViewLeftTwips;
    const int rowTw = 360;
    place(Command9, left, 20, 360, rowTw);
    place(Command10, left + 380, 20, 360, rowTw);
    const int buttonsTw = 900 + 1500;
    const int urlWidth = qMax(600, widthTwips() - 19 * tpp_ - 760 - buttonsTw - 40);
    place(Text1, left + 760, 20, urlWidth, rowTw);
    place(Command8, left + 780 + urlWidth, 20, 880, rowTw);
    place(Command11, left + 1680 + urlWidth, 20, 1480, rowTw);
    place(Text2, left, 400, widthTwips() - 19 * tpp_, 340);
}

QSize PlayerWindow::displayAreaTwips() const {
    // From the same rectangle the frame shape is placed on, so it holds before the first
    // resize event of a window not shown yet.
    const QRect views = viewsRect();
    return QSize(views.width() * tpp_ - 80, views.height() * tpp_ - 70);
}

void PlayerWindow::setWebBarVisible(bool visible) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{Text1, Text2, Command8, Command9, Command10, Command11})
        w->setVisible(visible);
}

bool PlayerWindow::webBarVisible() const {
    return !Text1->isHidden();
}

QString PlayerWindow::skipText(double seconds) {
    const qint64 n = roundHalfEven(seconds);
    return QString::number(n / 60) + QStringLiteral("分") + QString::number(n % 60) +
           QStringLiteral("秒スキップ");
}

void PlayerWindow::setSkipTimes(double skipTime, double skipTime2) {
    Command7->setToolTip(skipText(skipTime));
    Command6->setToolTip(skipText(skipTime2));
}

void PlayerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutViews();
}

} // namespace quillon
