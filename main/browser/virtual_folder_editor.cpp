#include "main/browser/virtual_folder_editor.h"

#include "main/browser/virtual_folders.h"
#include "platform/dialogs.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

namespace quillon {
namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& tooltip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tooltip);
    return b;
}

} // namespace

VirtualFolderEditor::VirtualFolderEditor(int twipsPerPixel)
    : QWidget(nullptr, Qt::Window), tpp_(twipsPerPixel > 0 ? twipsPerPixel : 15) {
    setObjectName(QStringLiteral("VirtualFolderEditor"));
    setWindowTitle(QStringLiteral("仮想フォルダ作成"));

    Label1 = new QLabel(QStringLiteral("仮想フォルダ名"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Frame1 = new QGroupBox(QStringLiteral("追加フォルダ"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAcceptDrops(true);
    List1->viewport()->setAcceptDrops(true);
    List1->viewport()->installEventFilter(this);
    List1->setDragDropMode(QAbstractItemView::DropOnly);

    Command3 = button(Frame1, "Command3", QStringLiteral("フォルダの追加"),
                      QStringLiteral("フォルダを追加します"));
    Command4 = button(Frame1, "Command4", QStringLiteral("削除"),
                      QStringLiteral("登録したフォルダを削除します"));
    Command5 = button(Frame1, "Command5", QStringLiteral("↑"),
                      QStringLiteral("登録したフォルダを上に移動します"));
    Command6 = button(Frame1, "Command6", QStringLiteral("↓"),
                      QStringLiteral("登録したフォルダを下に移動します"));
    Command1 = button(this, "Command1", QStringLiteral("作成"),
                      QStringLiteral("この内容で仮想フォルダを作成します"));
    Command2 =
        button(this, "Command2", QStringLiteral("キャンセル"), QStringLiteral("キャンセルします"));
    Command7 = button(this, "Command7", QStringLiteral("削除"),
                      QStringLiteral("この仮想フォルダを削除します"));

    connect(Command4, &QPushButton::clicked, this, &VirtualFolderEditor::removeSelected);
    connect(Command5, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(Command6, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);

    place(Label1, 120, 150, 1500, 300);
    place(Text1, 1680, 120, 4200, 330);
    place(Frame1, 120, 600, 5760, 3600);
    place(List1, 120, 300, 3900, 3180);
    place(Command3, 4140, 300, 1500, 390);
    place(Command4, 4140, 780, 1500, 390);
    place(Command5, 4140, 1260, 1500, 390);
    place(Command6, 4140, 1740, 1500, 390);
    place(Command1, 120, 4380, 1500, 420);
    place(Command2, 1740, 4380, 1500, 420);
    place(Command7, 4380, 4380, 1500, 420);
    setFixedSize(6000 / tpp_, 4950 / tpp_);
}

void VirtualFolderEditor::place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw) {
    w->setGeometry(leftTw / tpp_, topTw / tpp_, widthTw / tpp_, heightTw / tpp_);
}

QStringList VirtualFolderEditor::folders() const {
    QStringList out;
    for (int i = 0; i < List1->count(); ++i)
        out << List1->item(i)->text();
    return out;
}

void VirtualFolderEditor::setFolders(const QStringList& folders) {
    List1->clear();
    List1->addItems(folders);
}

void VirtualFolderEditor::dropPaths(const QStringList& paths) {
    for (const QString& p : paths)
        if (virtualfolders::acceptsDroppedPath(p) && !folders().contains(p))
            List1->addItem(p);
}

void VirtualFolderEditor::removeSelected() {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    if (selected.isEmpty())
        return;
    delete List1->takeItem(List1->row(selected.first()));
}

void VirtualFolderEditor::moveSelected(int by) {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    if (selected.isEmpty())
        return;
    const int i = List1->row(selected.first());
    const int j = i + by;
    if (j < 0 || j >= List1->count())
        return;
    QListWidgetItem* item = List1->takeItem(i);
    List1->insertItem(j, item);
    List1->setCurrentRow(j);
}

bool VirtualFolderEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != List1->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        if (e->mimeData()->hasUrls()) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        QStringList paths;
        for (const QUrl& url : e->mimeData()->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        dropPaths(paths);
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void VirtualFolderEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opened by the program, not shown again by the window manager after a minimise.
    if (!event->spontaneous())
        placeToolWindow(this, owner);
}

} // namespace quillon
