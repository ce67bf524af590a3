#pragma once
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace quillon::rollcall {

// The save dialog of the list export tool. It must tell which of the save types was chosen,
// not only the path: two of them share the pattern "*.txt".
struct SaveChoice {
    QString path; // empty when cancelled
    int type = 0; // 1-based index into the type list
};

class SaveChooser {
public:
    virtual ~SaveChooser() = default;
    virtual SaveChoice choose(QWidget* owner, const QString& fileName,
                              const QStringList& typeDescriptions) = 0;
};

// A Qt file dialog. When QUILLON_DIALOG_LOG is set (programs run by tests) no dialog shows:
// the answer is QUILLON_SAVE_ANSWER, "type|path" (cancelled when unset).
std::unique_ptr<SaveChooser> makeSaveChooserFromEnvironment();

} // namespace quillon::rollcall
