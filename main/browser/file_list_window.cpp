#include "main/browser/file_list_window.h"

#include "main/browser/text_width.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <thread>
#include <vector>

namespace quillon {

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        emit released(event->button());
}

namespace {

QPushButton* button(QWidget* parent, const QString& caption, const QString& tip = {}) {
    auto* b = new QPushButton(caption, parent);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

ImageButton* image(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip) {
    auto* l = new ImageButton(parent);
    l->setPixmap(parent->style()->standardIcon(icon).pixmap(24, 24));
    l->setAlignment(Qt::AlignCenter);
    l->setToolTip(tip);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

constexpr int kFontPoints[6] = {13, 12, 11, 10, 9, 8};

} // namespace

FileListWindow::FileListWindow(int twipsPerPixel, QWidget* parent)
    : QWidget(parent), m_tpp(std::max(1, twipsPerPixel)) {
    setWindowTitle(QStringLiteral("ファイルリスト"));
    buildControls();
    placeControls();
    resize(toPixels(2565), toPixels(9000));
}

void FileListWindow::buildControls() {
    Option1 = new QRadioButton(QStringLiteral("ﾌｧｲﾙ"), this);
    Option1->setToolTip(QStringLiteral("通常のモードです"));
    Option2 = new QRadioButton(QStringLiteral("Web"), this);
    Option2->setToolTip(QStringLiteral("ネット上のファイルを操作するモードです"));
    Option3 = new QRadioButton(QStringLiteral("仮想"), this);
    Option3->setToolTip(QStringLiteral("作成した仮想フォルダから再生するモードです"));
    Option1->setChecked(true);

    List1 = new ListBox(this);
    List2 = new ListBox(this);
    List2->hide();

    Drive1 = new QComboBox(this);
    Drive1->setToolTip(QStringLiteral("ドライブを選択します"));
    Dir1 = new FolderTree(this);
    Label1 = new QLabel(this);
    Label2 = new QLabel(QStringLiteral("情報"), this);
    Image1 = image(this, QStyle::SP_DriveNetIcon, QStringLiteral("マイネットワーク"));
    Image2 = image(this, QStyle::SP_DesktopIcon, QStringLiteral("デスクトップ"));
    Image3 = image(this, QStyle::SP_DirHomeIcon, QStringLiteral("マイドキュメント"));
    Image4 = image(this, QStyle::SP_DirIcon, QString());
    Combo1 = new QComboBox(this);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setToolTip(QStringLiteral("検索する文字列"));
    fitDropDownToItems(Combo1);
    Command4 = button(this, QStringLiteral("検索"), QStringLiteral("検索開始"));
    Command5 = button(this, QStringLiteral("設定"), QStringLiteral("設定を変更します"));
    Command7 = button(this, QStringLiteral("作成"),
                      QStringLiteral("選択しているフォルダ内のファイルのリストを作成します"));

    Command2 = button(this, QStringLiteral("↑"), QStringLiteral("リストアップ"));
    Command1 = button(this, QStringLiteral("↓"), QStringLiteral("リストダウン"));
    Command3 = button(this, QStringLiteral("|＝|"), QStringLiteral("選択アイテム表示"));

    Frame1 = new QGroupBox(QStringLiteral("アーカイブ"), this);
    Combo5 = new QComboBox(Frame1);
    List4 = new ListBox(Frame1);
    Frame1->hide();

    Label4 = new QLabel(QStringLiteral("⇔"), this);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setCursor(Qt::SizeHorCursor);

    Text2 = new QLineEdit(this);
    Command8 = button(this, QStringLiteral("リストに追加"));
    Command9 = button(this, QStringLiteral("すべて削除"));
    Command10 = button(this, QStringLiteral("<<Webモードにもどす"));
    Combo4 = new QComboBox(this);
    // Sized by its longest category (see layoutControls).
    Combo4->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Text4 = new QLineEdit(this);
    Label3 = new QLabel(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    Timer2 = new QTimer(this);
    Timer2->setInterval(200);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    Command11 =
        button(this, QStringLiteral("ﾌｫﾙﾀﾞ作成"), QStringLiteral("仮想フォルダを作成します"));
    Command12 = button(this, QStringLiteral("変更"),
                       QStringLiteral("登録した仮想フォルダの内容の変更や削除をします"));

    // The window starts in file mode.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Text2, Command8, Command9, Command10, Combo4, Text4,
                                         Label3, TreeView1, Command11, Command12})
        w->hide();

    sizeMenu = new QMenu(QStringLiteral("サイズメニュー"), this);
    restoreSizeAction = sizeMenu->addAction(QStringLiteral("元のサイズに戻す"));
    listFontMenu = sizeMenu->addMenu(QStringLiteral("リストフォントサイズ"));
    const QString captions[6] = {QStringLiteral("最大"),   QStringLiteral("かなり大きい"),
                                 QStringLiteral("大きい"), QStringLiteral("少し大きい"),
                                 QStringLiteral("普通"),   QStringLiteral("小さい")};
    for (int i = 0; i < 6; ++i) {
        ListFontMenu01[i] = listFontMenu->addAction(captions[i]);
        ListFontMenu01[i]->setCheckable(true);
    }
    ListFontMenu01[4]->setChecked(true);
}

// Placement in twips for a window 171 pixels wide; controls that span the window follow its
// width in layoutControls().
void FileListWindow::placeControls() {
    placeTwips(Option1, 30, 0, 780, 300);
    placeTwips(Option2, 810, 0, 720, 300);
    placeTwips(Option3, 1530, 0, 720, 300);
    // Top right, where no mode puts anything else.
    placeTwips(Label4, 2250, 0, 315, 300);

    placeTwips(Drive1, 0, 330, 2565, 315);
    placeTwips(Dir1, 0, 675, 2565, 1785);
    placeTwips(Label1, 30, 2490, 1900, 255);
    placeTwips(Label2, 1950, 2490, 600, 255);
    placeTwips(Image1, 0, 2775, 600, 450);
    placeTwips(Image2, 640, 2775, 600, 450);
    placeTwips(Image3, 1280, 2775, 600, 450);
    placeTwips(Image4, 1920, 2775, 600, 450);
    placeTwips(Combo1, 0, 3255, 1900, 315);
    placeTwips(Command4, 1950, 3255, 615, 315);
    placeTwips(Command5, 0, 3600, 640, 315);
    placeTwips(Command7, 660, 3600, 640, 315);
    placeTwips(Command2, 0, 3945, 600, 315);
    placeTwips(Command1, 620, 3945, 600, 315);
    placeTwips(Command3, 1240, 3945, 700, 315);

    placeTwips(Text2, 0, 330, 2565, 315);
    placeTwips(Command8, 0, 700, 1260, 315);
    placeTwips(Command9, 1300, 700, 1260, 315);
    placeTwips(Command10, 100, 100, 2300, 315);
    placeTwips(Text4, 50, 800, 2465, 315);
    placeTwips(Combo4, 100, 2100, 2365, 315);
    placeTwips(Label3, 0, 1200, 2565, 255);

    placeTwips(TreeView1, 0, 330, 2565, 2100);
    placeTwips(Command11, 0, 3255, 1260, 315);
    placeTwips(Command12, 1300, 3255, 1260, 315);

    placeTwips(Combo5, 60, 240, 2445, 315);
    layoutControls();
}

void FileListWindow::placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

void FileListWindow::setTwipsPerPixel(int tpp) {
    m_tpp = std::max(1, tpp);
    placeControls();
}

void FileListWindow::setListTopTwips(int twips) {
    m_listTop = twips;
    layoutControls();
}

void FileListWindow::layoutControls() {
    const int w = width();
    for (QWidget* c : std::initializer_list<QWidget*>{Drive1, Dir1, Text2, Text4, TreeView1})
        c->setGeometry(c->x(), c->y(), std::max(1, w - c->x()), c->height());
    // The category box: its place, or wider (as far as the window goes, moving left when it
    // must) so that its longest category shows whole.
    {
        const int base = toPixels(2365);
        const int boxWidth = std::clamp(Combo4->sizeHint().width(), base, std::max(base, w));
        const int x = std::max(0, std::min(Combo4->x(), w - boxWidth));
        Combo4->setGeometry(x, Combo4->y(), boxWidth, Combo4->height());
    }
    int bottom = height();
    const int frameHeight = toPixels(2400);
    if (archiveFrameShown()) {
        Frame1->setGeometry(0, std::max(0, bottom - frameHeight), w, frameHeight);
        bottom = Frame1->y();
        Combo5->setGeometry(Combo5->x(), Combo5->y(), std::max(1, w - 2 * Combo5->x()),
                            Combo5->height());
        const int top = Combo5->y() + Combo5->height() + 4;
        List4->setGeometry(Combo5->x(), top, std::max(1, w - 2 * Combo5->x()),
                           std::max(1, frameHeight - top - 6));
    }
    const int top = toPixels(m_listTop);
    List1->setGeometry(0, top, w, std::max(1, bottom - top));
}

void FileListWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

bool FileListWindow::archiveFrameShown() const {
    return Frame1->isVisibleTo(this);
}

void FileListWindow::clearLists() {
    List1->clear();
    List2->clear();
}

void FileListWindow::refreshLists() {
    List1->viewport()->update();
    List2->viewport()->update();
}

QStringList FileListWindow::setFileListNames(QStringList names) {
    sortListTexts(names);
    List1->clear();
    List1->addItems(names);
    return names;
}

void FileListWindow::fillPathListFromFileList(const QString& prefix) {
    fillPathListFromFileList(prefix, List1->texts());
}

void FileListWindow::fillPathListFromFileList(const QString& prefix, const QStringList& fileRows) {
    // Long lists' paths are joined by a few threads, each its own share of the rows.
    const qsizetype n = fileRows.size();
    const qsizetype shares =
        size_t(n) < kParallelSortFrom ? 1 : std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, 4);
    QStringList paths(n);
    QString* out = paths.data();
    const QString* in = fileRows.constData();
    const auto join = [&](qsizetype share) {
        for (qsizetype i = n * share / shares; i < n * (share + 1) / shares; ++i)
            out[i] = prefix + in[i];
    };
    std::vector<std::thread> workers;
    for (qsizetype share = 1; share < shares; ++share)
        workers.emplace_back(join, share);
    join(0);
    for (std::thread& w : workers)
        w.join();
    const bool updates = List2->updatesEnabled();
    List2->setUpdatesEnabled(false);
    List2->clear();
    List2->addItems(paths);
    List2->setUpdatesEnabled(updates);
}

void FileListWindow::mirrorPathList() {
    List2->clear();
    List2->addItems(List1->texts());
}

int FileListWindow::insertSortedPair(const QString& name, const QString& path) {
    const QString key = listSortKey(name);
    int lo = 0, hi = List1->count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (key < listSortKey(List1->item(mid)->text()))
            hi = mid;
        else
            lo = mid + 1;
    }
    List1->insertItem(lo, name);
    List2->insertItem(std::min(lo, List2->count()), path);
    return lo;
}

int FileListWindow::fileRowOfText(const QString& text) const {
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text() == text)
            return i;
    return -1;
}

int FileListWindow::pathRowOf(const QString& path) const {
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->text() == path)
            return i;
    return -1;
}

void FileListWindow::setHorizontalExtent(ListBox* list) {
    setHorizontalExtent(list, list->texts());
}

void FileListWindow::setHorizontalExtent(ListBox* list, const QStringList& rows) {
    list->setHorizontalExtent(widestTextWidth(list->font(), rows) + 5);
}

int FileListWindow::listFontPointSize(int index) {
    return kFontPoints[std::clamp(index, 0, 5)];
}

bool FileListWindow::listFontBold(int index) {
    return index == 0 || index == 1;
}

void FileListWindow::applyListFont(int index) {
    if (index < 0 || index > 5)
        return;
    for (ListBox* list : {List1, List4}) {
        QFont f = list->font();
        f.setPointSize(listFontPointSize(index));
        f.setBold(listFontBold(index));
        list->setFont(f);
    }
    for (int i = 0; i < 6; ++i)
        ListFontMenu01[i]->setChecked(i == index);
}

void FileListWindow::fitDropDownToItems(QComboBox* box) {
    // The box is as narrow as the window; its drop-down list shows each entry whole
    // ("*.*(すべてのファイル)" and the longer search-history entries).
    const auto fit = [box] {
        const QFontMetrics fm(box->view()->font());
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = qMax(widest, fm.horizontalAdvance(box->itemText(i)));
        const int margins = 2 * box->view()->frameWidth() + fm.averageCharWidth() * 2 +
                            box->view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        box->view()->setMinimumWidth(widest > 0 ? widest + margins : 0);
    };
    QAbstractItemModel* model = box->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, box, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, box, fit);
    fit();
}

} // namespace quillon
