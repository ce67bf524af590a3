#include "tools/binary/binary_window.h"

#include "platform/companion_window.h"
#include "tools/binary/dump_core.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>

namespace quillon::binary {

BinaryWindow::BinaryWindow(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("バイナリプレビュー"));
    setFixedSize(twipsToPixels(7440), twipsToPixels(5430));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(0, 0, twipsToPixels(7425), twipsToPixels(4695));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font;
    // Where no alias maps the Windows name, the CJK monospace font keeps full-width
    // characters exactly two columns wide.
    font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP")});
    font.setPointSizeF(14.25);
    font.setStyleHint(QFont::TypeWriter);
    Text1->setFont(font);
    QPalette pal = Text1->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    Text1->setPalette(pal);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->move(twipsToPixels(120), twipsToPixels(4845));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->move(twipsToPixels(120), twipsToPixels(5130));
}

void BinaryWindow::open(const QString& path) {
    centreOnWorkArea(this, dialogs_);
    const Preview p = previewFile(path);
    Label3->setText(p.name);
    Label3->adjustSize();
    Label4->setText(p.size);
    Label4->adjustSize();
    // The edit box shows CR LF as one line break.
    QString shown = p.dump;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(shown);
    show();
    raise();
    activateWindow();
}

} // namespace quillon::binary
