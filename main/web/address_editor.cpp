#include "main/web/address_editor.h"

#include "main/web/web_list_rules.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace quillon {

AddressEditor::AddressEditor(const QStringList& addresses, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("アドレス編集"));
    Text1 = new QPlainTextEdit(this);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setPlainText(addresses.join(u'\n'));
    Label2 = new QLabel(QStringLiteral("値A="), this);
    Text2 = new QLineEdit(this);
    Label3 = new QLabel(QStringLiteral("値B="), this);
    Text3 = new QLineEdit(this);
    Combo1 = new QComboBox(this);
    Combo1->addItems({QStringLiteral("前から検索"), QStringLiteral("後ろから検索")});
    Combo2 = new QComboBox(this);
    Combo2->addItems(
        {QStringLiteral("AをBに置き換える"), QStringLiteral("Aがある位置までをBに置き換える")});
    Command3 = new QPushButton(QStringLiteral("実行"), this);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command2 = new QPushButton(QStringLiteral("キャンセル"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Text1, 0, 0, 1, 6);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(Label3, 1, 2);
    grid->addWidget(Text3, 1, 3);
    grid->addWidget(Combo1, 1, 4);
    grid->addWidget(Combo2, 1, 5);
    grid->addWidget(Command3, 2, 3);
    grid->addWidget(Command1, 2, 4);
    grid->addWidget(Command2, 2, 5);
    resize(640, 420);

    connect(Command3, &QPushButton::clicked, this, &AddressEditor::applyReplacement);
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (onAccept)
            onAccept(lines());
        close();
    });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

QStringList AddressEditor::lines() const {
    QStringList out = Text1->toPlainText().split(u'\n');
    for (QString& l : out)
        l = l.left(255);
    return out;
}

void AddressEditor::applyReplacement() {
    QStringList out;
    for (const QString& l : lines())
        out << editorReplaceLine(l, Text2->text(), Text3->text(), Combo1->currentIndex(),
                                 Combo2->currentIndex());
    Text1->setPlainText(out.join(u'\n'));
}

void AddressEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opened by the program, not shown again by the window manager after a minimise.
    if (!event->spontaneous())
        placeToolWindow(this, owner);
}

} // namespace quillon
