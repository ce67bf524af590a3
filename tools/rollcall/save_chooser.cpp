#include "tools/rollcall/save_chooser.h"

#include <QFileDialog>

namespace quillon::rollcall {
namespace {

class DesktopSaveChooser : public SaveChooser {
public:
    SaveChoice choose(QWidget* owner, const QString& fileName,
                      const QStringList& types) override {
        QFileDialog dialog(owner);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The tool asks its own overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(types);
        dialog.selectFile(fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        // The descriptions differ even where the patterns do not, so the chosen
        // description names the type.
        const int index = int(types.indexOf(dialog.selectedNameFilter()));
        return {dialog.selectedFiles().first(), index < 0 ? 1 : index + 1};
    }
};

class ScriptedSaveChooser : public SaveChooser {
public:
    SaveChoice choose(QWidget*, const QString&, const QStringList& types) override {
        const QString answer = qEnvironmentVariable("QUILLON_SAVE_ANSWER");
        const qsizetype bar = answer.indexOf(u'|');
        if (bar < 0)
            return {};
        const int type = answer.left(bar).toInt();
        if (type < 1 || type > types.size())
            return {};
        return {answer.mid(bar + 1), type};
    }
};

} // namespace

std::unique_ptr<SaveChooser> makeSaveChooserFromEnvironment() {
    if (!qEnvironmentVariableIsEmpty("QUILLON_DIALOG_LOG"))
        return std::make_unique<ScriptedSaveChooser>();
    return std::make_unique<DesktopSaveChooser>();
}

} // namespace quillon::rollcall
