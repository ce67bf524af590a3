#include "tools/rollcall/rollcall_window.h"

#include "common/textfile.h"
#include "platform/companion_window.h"
#include "platform/dialogs.h"
#include "tools/rollcall/save_chooser.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quillon::rollcall {

RollcallWindow::RollcallWindow(Dialogs& dialogs, SaveChooser& chooser, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), chooser_(chooser) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ファイルリスト作成"));
    resize(640, 480);

    Label1 = new QLabel(QStringLiteral("タイトル"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 12, 60, 20);
    Text1 = new QLineEdit(QStringLiteral("ファイルリスト"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("リストのタイトルを入力してください"));
    Text1->setGeometry(74, 10, 300, 24);

    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    QFont font;
    // Where no alias maps the Windows name, the CJK monospace font keeps full-width
    // characters exactly two columns wide.
    font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP")});
    font.setPointSize(9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    Text2->setFont(font);
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text2->setGeometry(10, 42, 620, 390);

    Check1 = new QCheckBox(QStringLiteral("拡張子の書き込み"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    Check1->setToolTip(
        QStringLiteral("ファイル名に拡張子を書き込みたくない場合チェックをはずしてください"));
    Check1->setGeometry(10, 444, 200, 24);

    Command1 = new QPushButton(QStringLiteral("保存"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("リストを作成します"));
    Command1->setGeometry(440, 442, 90, 28);
    Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("キャンセル"));
    Command2->setGeometry(540, 442, 90, 28);

    connect(Text1, &QLineEdit::textChanged, this, &RollcallWindow::rebuild);
    connect(Check1, &QCheckBox::toggled, this, &RollcallWindow::rebuild);
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_ && editingAvailable_) {
            document_ = Text2->toPlainText();
            document_.replace(u'\n', QStringLiteral("\r\n"));
        }
    });
    connect(Command1, &QPushButton::clicked, this, &RollcallWindow::save);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

Options RollcallWindow::options() const {
    Options o;
    o.title = Text1->text();
    o.date = date_;
    o.withExtension = Check1->isChecked();
    return o;
}

void RollcallWindow::open(const QString& folder) {
    list_ = listFolder(folder);
    if (!list_.readable) {
        // An empty list would pass for an empty folder.
        dialogs_.message(unreadableFolderMessage(folder), QStringLiteral("注意"), MsgButtons::Ok,
                         MsgIcon::Warning, this);
        ended_ = true;
        emit finished();
        return;
    }
    centreOnWorkArea(this, dialogs_);
    show();
    raise();
    rebuild();
}

void RollcallWindow::rebuild() {
    document_ = documentText(list_, options());
    showDocument();
}

void RollcallWindow::showDocument() {
    if (!editingAvailable_)
        return;
    if (document_.size() > editBoxLimit_) {
        editingAvailable_ = false;
        settingText_ = true;
        Text2->clear();
        Text2->setEnabled(false);
        settingText_ = false;
        dialogs_.message(QStringLiteral("リストを編集するために使うメモリーがオーバーしてるため、"
                                        "編集機能は使えません。"),
                         QStringLiteral("Quillon"), MsgButtons::Ok, MsgIcon::None, this);
        return;
    }
    QString shown = document_;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    settingText_ = true;
    Text2->setPlainText(shown);
    settingText_ = false;
}

void RollcallWindow::save() {
    if (!list_.readable || ended_)
        return;
    const QStringList types = saveTypeDescriptions();
    const SaveChoice choice = chooser_.choose(this, QStringLiteral("リスト"), types);
    if (choice.path.isEmpty() || choice.type < 1 || choice.type > 4)
        return;
    const Format format = Format(choice.type);
    QString path = choice.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += defaultExtension(format);
    if (QFileInfo::exists(path)) {
        const MsgAnswer a = dialogs_.message(
            path + QStringLiteral("は既に存在しています。\r\n上書きしますか？"),
            QStringLiteral("Quillon"), MsgButtons::YesNo, MsgIcon::Question, this);
        if (a != MsgAnswer::Yes)
            return;
    }
    // Replaced in one step: a failed write leaves the old file as it was.
    if (!textfile::write(path, saveText(format, list_, options(), document_))) {
        dialogs_.message(path + QStringLiteral("\r\nに保存できませんでした。"),
                         QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning, this);
        return;
    }
    close();
}

void RollcallWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!ended_) {
        ended_ = true;
        emit finished();
    }
}

} // namespace quillon::rollcall
