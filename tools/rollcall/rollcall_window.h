#pragma once
#include "tools/rollcall/list_export.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillon {
class Dialogs;
}

namespace quillon::rollcall {

class SaveChooser;

// The list export tool's window: title box, the document in the edit box, the extension
// switch, save and cancel. The folder's list is read once at open(); every title or switch
// change rebuilds the document (the user's edits are replaced). Emits finished() when the tool
// is to end (after a save, on cancel, when closed).
class RollcallWindow : public QWidget {
    Q_OBJECT
public:
    RollcallWindow(Dialogs& dialogs, SaveChooser& chooser, QWidget* parent = nullptr);

    // A folder that cannot be read is reported and the tool ends (finished()) without a list.
    void open(const QString& folder);
    // Whether open() read the folder.
    bool listed() const { return list_.readable; }
    // The document as saved by the first type, CR LF line ends.
    const QString& document() const { return document_; }
    bool editingAvailable() const { return editingAvailable_; }
    // The date the title block shows (today unless a test sets it).
    void setDate(const QDate& date) { date_ = date; }
    // The most characters the edit box takes (kEditBoxLimit unless a test lowers it).
    void setEditBoxLimit(qsizetype limit) { editBoxLimit_ = limit; }
    // "保存".
    void save();

    QLabel* Label1;
    QLineEdit* Text1;
    QPlainTextEdit* Text2;
    QCheckBox* Check1;
    QPushButton* Command1;
    QPushButton* Command2;

signals:
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Options options() const;
    void rebuild();
    void showDocument();

    Dialogs& dialogs_;
    SaveChooser& chooser_;
    FileList list_;
    QString document_;
    QDate date_ = QDate::currentDate();
    qsizetype editBoxLimit_ = kEditBoxLimit;
    bool editingAvailable_ = true;
    bool settingText_ = false;
    bool ended_ = false;
};

} // namespace quillon::rollcall
