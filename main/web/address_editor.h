#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillon {

// The address editor "アドレス編集": the whole web list as text, one address per line, with a
// find-and-replace over every line. Modeless; its text is a snapshot taken when it opened.
// OK hands the lines back through onAccept and closes; Cancel closes. The window deletes
// itself when closed.
class AddressEditor : public QWidget {
    Q_OBJECT
public:
    explicit AddressEditor(const QStringList& addresses, QWidget* parent = nullptr);
    // The window this one belongs to: it opens centred on it, inside the screen. Empty: its
    // parent's window, else the window active as it opens.
    QPointer<QWidget> owner;

    QPlainTextEdit* Text1;
    QLabel* Label2; // "値A="
    QLineEdit* Text2;
    QLabel* Label3; // "値B="
    QLineEdit* Text3;
    QComboBox* Combo1;     // direction
    QComboBox* Combo2;     // kind of replacement
    QPushButton* Command3; // "実行"
    QPushButton* Command1; // "OK"
    QPushButton* Command2; // "キャンセル"

    // The lines of the text box, each cut to 255 characters.
    QStringList lines() const;
    // "実行": the replacement over every line.
    void applyReplacement();

    std::function<void(const QStringList& lines)> onAccept;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace quillon
