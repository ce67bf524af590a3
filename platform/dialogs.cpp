#include "platform/dialogs.h"

#include "common/textfile.h"
#include "platform/qt_translations.h"
#include "platform/termination_signals.h"
#include "platform/x11_display.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QWindow>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <cstdio>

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

// Folders, and the files one may run (by their permissions, whatever their names).
class ExecutablesOnly final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }
};

// The window a box belongs to: the one named, else the program's active window.
QWidget* dialogOwner(QWidget* owner) {
    if (owner)
        return owner->window();
    return QApplication::activeWindow();
}

} // namespace

QPoint centredDialogPosition(const QRect& dialogFrame, const QRect& ownerFrame,
                             const QRect& screenArea) {
    // Over the window it belongs to; a box wider or taller than that window (the narrow
    // file-list window) goes to the middle of the screen instead of hanging off its edge.
    const bool fits = !ownerFrame.isEmpty() && dialogFrame.width() <= ownerFrame.width() &&
                      dialogFrame.height() <= ownerFrame.height();
    const QRect around = fits || screenArea.isEmpty() ? ownerFrame : screenArea;
    QPoint p(around.left() + (around.width() - dialogFrame.width()) / 2,
             around.top() + (around.height() - dialogFrame.height()) / 2);
    if (!screenArea.isEmpty()) {
        p.setX(qBound(screenArea.left(), p.x(), qMax(screenArea.left(),
                                                     screenArea.right() - dialogFrame.width() + 1)));
        p.setY(qBound(screenArea.top(), p.y(), qMax(screenArea.top(),
                                                    screenArea.bottom() - dialogFrame.height() + 1)));
    }
    return p;
}

namespace {

// Dialogs settle their size while they are being shown (a message box measures its text in
// its show event): the dialog is placed again on each resize until it is first painted.
class CentreUntilShown : public QObject {
public:
    CentreUntilShown(QWidget* dialog, QWidget* owner)
        : QObject(dialog), dialog_(dialog), owner_(owner) {
        dialog->installEventFilter(this);
    }
    void place() {
        QScreen* screen = owner_ ? owner_->screen() : dialog_->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        const QRect ownerFrame = owner_ && owner_->isVisible() ? owner_->frameGeometry() : area;
        const QSize frame = dialog_->frameGeometry().size().expandedTo(dialog_->size());
        dialog_->move(centredDialogPosition(QRect(QPoint(0, 0), frame), ownerFrame, area));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Resize:
                place();
                break;
            case QEvent::Paint:
                dialog_->removeEventFilter(this);
                deleteLater();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    QWidget* dialog_;
    QPointer<QWidget> owner_;
};

} // namespace

void centreDialog(QWidget* dialog, QWidget* owner) {
    dialog->adjustSize();
    (new CentreUntilShown(dialog, owner))->place();
}

void placeToolWindow(QWidget* window, QWidget* owner, bool keepAbove) {
    QWidget* o = owner ? owner->window()
                 : window->parentWidget() ? window->parentWidget()->window()
                                          : QApplication::activeWindow();
    if (o == window)
        o = nullptr;
    if (keepAbove && o && o->windowHandle() && window->windowHandle())
        window->windowHandle()->setTransientParent(o->windowHandle());
    (new CentreUntilShown(window, o))->place();
}

namespace {

class DesktopDialogs final : public Dialogs {
public:
    MsgAnswer message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon,
                      QWidget* owner) override {
        // The program is ending (its windows are closed): nobody is there to answer.
        if (terminationPending())
            return MsgAnswer::Cancel;
        owner = dialogOwner(owner);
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
        centreDialog(&box, owner);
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
        if (terminationPending())
            return {};
        owner = dialogOwner(owner);
        QInputDialog dlg(owner);
        dlg.setWindowTitle(title);
        dlg.setLabelText(prompt);
        dlg.setTextValue(initial);
        centreDialog(&dlg, owner);
        return dlg.exec() == QDialog::Accepted ? dlg.textValue() : QString();
    }

    QString openFile(const FileDialogRequest& r) override {
        if (terminationPending())
            return {};
        QWidget* owner = dialogOwner(r.owner);
        QFileDialog dlg(owner, r.title, r.fileName, qtFilter(r.filter));
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(suffixOf(r.defaultExtension));
        if (r.executablesOnly)
            dlg.setProxyModel(new ExecutablesOnly(&dlg));
        centreDialog(&dlg, owner);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    }

    QString saveFile(const FileDialogRequest& r) override {
        if (terminationPending())
            return {};
        QWidget* owner = dialogOwner(r.owner);
        QFileDialog dlg(owner, r.title, r.fileName, qtFilter(r.filter));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // The callers ask their own question about a file that is there (or only take a
        // name); Qt's own would be a second one.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg.setDefaultSuffix(suffixOf(r.defaultExtension));
        centreDialog(&dlg, owner);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    }

    QString pickFolder(const QString& initialFolder, QWidget* owner, const QString& title) override {
        if (terminationPending())
            return {};
        owner = dialogOwner(owner);
        QFileDialog dlg(owner, title, initialFolder);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        centreDialog(&dlg, owner);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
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

namespace {

class StderrDialogs final : public Dialogs {
public:
    MsgAnswer message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon,
                      QWidget*) override {
        write(title, text);
        return firstButton(buttons);
    }
    QString input(const QString& prompt, const QString& title, const QString&, QWidget*) override {
        write(title, prompt);
        return {};
    }
    QString openFile(const FileDialogRequest&) override { return {}; }
    QString saveFile(const FileDialogRequest&) override { return {}; }
    QString pickFolder(const QString&, QWidget*, const QString&) override { return {}; }

private:
    static void write(const QString& title, QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray line = (title + QStringLiteral(": ") + text + u'\n').toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
};

} // namespace

bool graphicalSessionAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (const char* headless : {"offscreen", "minimal", "vnc", "linuxfb", "eglfs"})
        if (platform.startsWith(headless))
            return true;
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) {
        const QString socket = wayland.startsWith(u'/')
                                   ? wayland
                                   : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + wayland;
        if (QFileInfo::exists(socket) && !platform.startsWith("xcb"))
            return true;
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return false;
    return x11ServerAnswers(display);
}

std::unique_ptr<Dialogs> makeStderrDialogs() {
    return std::make_unique<StderrDialogs>();
}

void showCompanionMessage(int& argc, char** argv, const QString& text, const QString& title,
                          MsgIcon icon) {
    if (!qEnvironmentVariableIsEmpty("QUILLON_DIALOG_LOG")) {
        makeLoggingDialogs(qEnvironmentVariable("QUILLON_DIALOG_LOG"))
            ->message(text, title, MsgButtons::Ok, icon);
        return;
    }
    if (QCoreApplication::instance() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        makeDesktopDialogs()->message(text, title, MsgButtons::Ok, icon);
        return;
    }
    if (QCoreApplication::instance() || !graphicalSessionAvailable()) {
        makeStderrDialogs()->message(text, title, MsgButtons::Ok, icon);
        return;
    }
    QApplication app(argc, argv);
    installQtTranslations(app);
    makeDesktopDialogs()->message(text, title, MsgButtons::Ok, icon);
}

std::unique_ptr<Dialogs> makeDialogsFromEnvironment() {
    const QString log = qEnvironmentVariable("QUILLON_DIALOG_LOG");
    if (!log.isEmpty())
        return makeLoggingDialogs(log);
    return makeDesktopDialogs();
}

} // namespace quillon
