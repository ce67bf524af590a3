#include "platform/dialogs.h"

#include "common/textfile.h"

#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace quillon {
namespace {

// "desc|*.bmp|desc2|*.x" -> "desc (*.bmp);;desc2 (*.x)" as Qt's dialogs want it.
QString qtFilter(const QString& classic) {
    const QStringList parts = classic.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        QString pattern = parts[i + 1];
        pattern.replace(u';', u' ');
        if (!desc.contains(pattern))
            desc += QStringLiteral(" (") + pattern + u')';
        else if (!desc.contains(u'('))
            desc = desc + QStringLiteral(" (") + pattern + u')';
        out << desc;
    }
    return out.join(QStringLiteral(";;"));
}

QString suffixOf(const QString& defaultExtension) {
    QString s = defaultExtension;
    if (s.startsWith(QStringLiteral("*.")))
        s.remove(0, 2);
    else if (s.startsWith(u'.'))
        s.remove(0, 1);
    return s;
}

class DesktopDialogs final : public Dialogs {
public:
    MsgAnswer message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon,
                      QWidget* owner) override {
        QMessageBox box(owner);
        box.setWindowTitle(title.isEmpty() ? QStringLiteral("Quillon") : title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::None:
            break;
        }
        using B = QMessageBox::StandardButton;
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case MsgButtons::Ok:
            set = B::Ok;
            break;
        case MsgButtons::OkCancel:
            set = B::Ok | B::Cancel;
            break;
        case MsgButtons::AbortRetryIgnore:
            set = B::Abort | B::Retry | B::Ignore;
            break;
        case MsgButtons::YesNoCancel:
            set = B::Yes | B::No | B::Cancel;
            break;
        case MsgButtons::YesNo:
            set = B::Yes | B::No;
            break;
        case MsgButtons::RetryCancel:
            set = B::Retry | B::Cancel;
            break;
        }
        box.setStandardButtons(set);
        switch (box.exec()) {
        case B::Ok:
            return MsgAnswer::Ok;
        case B::Abort:
            return MsgAnswer::Abort;
        case B::Retry:
            return MsgAnswer::Retry;
        case B::Ignore:
            return MsgAnswer::Ignore;
        case B::Yes:
            return MsgAnswer::Yes;
        case B::No:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
        }
    }

    QString input(const QString& prompt, const QString& title, const QString& initial,
                  QWidget* owner) override {
        bool ok = false;
        const QString text = QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, initial, &ok);
        return ok ? text : QString();
    }

    QString openFile(const FileDialogRequest& r) override {
        QFileDialog dlg(r.owner, r.title, r.fileName, qtFilter(r.filter));
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(suffixOf(r.defaultExtension));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    }

    QString saveFile(const FileDialogRequest& r) override {
        QFileDialog dlg(r.owner, r.title, r.fileName, qtFilter(r.filter));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(suffixOf(r.defaultExtension));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    }

    QString pickFolder(const QString& initialFolder, QWidget* owner, const QString& title) override {
        return QFileDialog::getExistingDirectory(owner, title, initialFolder);
    }
};

MsgAnswer firstButton(MsgButtons b) {
    switch (b) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgAnswer::Ok;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo:
        return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Retry;
    }
    return MsgAnswer::Ok;
}

class LoggingDialogs final : public Dialogs {
public:
    explicit LoggingDialogs(QString path) : path_(std::move(path)) {}

    MsgAnswer message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon,
                      QWidget*) override {
        log(title, text);
        const QByteArray a = qgetenv("QUILLON_DIALOG_ANSWER").toLower();
        static const std::pair<const char*, MsgAnswer> names[] = {
            {"ok", MsgAnswer::Ok},         {"cancel", MsgAnswer::Cancel}, {"abort", MsgAnswer::Abort},
            {"retry", MsgAnswer::Retry},   {"ignore", MsgAnswer::Ignore}, {"yes", MsgAnswer::Yes},
            {"no", MsgAnswer::No}};
        for (const auto& [name, answer] : names)
            if (a == name)
                return answer;
        return firstButton(buttons);
    }
    QString input(const QString& prompt, const QString& title, const QString&, QWidget*) override {
        log(title, prompt);
        return qEnvironmentVariable("QUILLON_DIALOG_INPUT");
    }
    QString openFile(const FileDialogRequest& r) override {
        log(r.title, QStringLiteral("(open) ") + r.fileName);
        return {};
    }
    QString saveFile(const FileDialogRequest& r) override {
        log(r.title, QStringLiteral("(save) ") + r.fileName);
        return {};
    }
    QString pickFolder(const QString& initialFolder, QWidget*, const QString& title) override {
        log(title, initialFolder);
        return {};
    }

private:
    void log(const QString& title, QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
        text.replace(u'\n', QStringLiteral("\\n"));
        QFile f(path_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write((title + u'\t' + text + u'\n').toUtf8());
    }
    QString path_;
};

} // namespace

std::unique_ptr<Dialogs> makeDesktopDialogs() {
    return std::make_unique<DesktopDialogs>();
}

std::unique_ptr<Dialogs> makeLoggingDialogs(const QString& logPath) {
    return std::make_unique<LoggingDialogs>(logPath);
}

std::unique_ptr<Dialogs> makeDialogsFromEnvironment() {
    const QString log = qEnvironmentVariable("QUILLON_DIALOG_LOG");
    if (!log.isEmpty())
        return makeLoggingDialogs(log);
    return makeDesktopDialogs();
}

} // namespace quillon
