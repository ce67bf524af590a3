#include "platform/companion_window.h"

#include "platform/dialogs.h"
#include "platform/qt_translations.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAbstractItemModel>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTreeView>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include <cmath>

namespace quillon {

std::optional<QRect> desktopWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

int companionTwipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    const int tpp = int(std::lround(1440.0 / (dpi > 0 ? dpi : 96.0)));
    return tpp > 0 ? tpp : 15;
}

int twipsToPixels(int twips) {
    return twips / companionTwipsPerPixel();
}

void centreOnWorkArea(QWidget* window, Dialogs& dialogs) {
    const std::optional<QRect> area = desktopWorkArea();
    if (!area)
        dialogs.message(QStringLiteral("デスクトップエリア取得に失敗しました。"));
    const QRect a = area.value_or(QRect());
    const QSize size = window->size();
    window->move((a.right() + 1) / 2 - size.width() / 2, (a.bottom() + 1) / 2 - size.height() / 2);
}

namespace {

QString escaped(QString text) {
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\r', QStringLiteral("\\r"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\t', QStringLiteral("\\t"));
    return text;
}

QString describe(const QWidget* w) {
    QString state = w->isEnabled() ? QString() : QStringLiteral(" [disabled]");
    if (const auto* b = qobject_cast<const QCheckBox*>(w))
        return b->text() + (b->isChecked() ? QStringLiteral(" [checked]") : QString()) + state;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text() + state;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text() + state;
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText() + state;
    if (const auto* e = qobject_cast<const QTextEdit*>(w))
        return e->toPlainText() + state;
    if (const auto* p = qobject_cast<const QProgressBar*>(w))
        return QStringLiteral("%1/%2").arg(p->value()).arg(p->maximum());
    return QString();
}

} // namespace

bool windowDumpRequested() {
    return !qEnvironmentVariableIsEmpty("QUILLON_WINDOW_DUMP");
}

bool quitAfterWindowDump() {
    return windowDumpRequested() && !qEnvironmentVariableIsEmpty("QUILLON_WINDOW_DUMP_QUIT");
}

void startCompanionProgram(QCoreApplication& app) {
    installQtTranslations(app);
}

namespace {

QString standardDialogTexts() {
    QString out = QStringLiteral("caption\tQt dialogs\n");
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quillon"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    out += QStringLiteral("yes\t") + escaped(box.button(QMessageBox::Yes)->text()) + u'\n';
    out += QStringLiteral("no\t") + escaped(box.button(QMessageBox::No)->text()) + u'\n';
    QFileDialog dlg;
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    out += QStringLiteral("saveTitle\t") + escaped(dlg.windowTitle()) + u'\n';
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* label = dlg.findChild<QLabel*>(QLatin1String(name));
        QString key = QLatin1String(name);
        key.chop(5); // "Label"
        out += key + u'\t' + escaped(label ? label->text() : QStringLiteral("<none>")) + u'\n';
    }
    QStringList columns;
    if (const auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView")); tree && tree->model())
        for (int i = 0; i < tree->model()->columnCount(); ++i)
            columns << tree->model()->headerData(i, Qt::Horizontal).toString();
    out += QStringLiteral("columns\t") + escaped(columns.join(u'|')) + u'\n';
    return out + QStringLiteral("--\n");
}

} // namespace

void dumpWindowTexts(const QWidget* window) {
    if (!windowDumpRequested() || !window)
        return;
    QString out = QStringLiteral("caption\t") + escaped(window->windowTitle()) + u'\n';
    for (const QWidget* child : window->findChildren<const QWidget*>()) {
        if (child->objectName().isEmpty() || child->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        out += child->objectName() + u'\t' + escaped(describe(child)) + u'\n';
    }
    out += QStringLiteral("--\n");
    if (!qEnvironmentVariableIsEmpty("QUILLON_WINDOW_DUMP_DIALOGS"))
        out += standardDialogTexts();
    QFile f(qEnvironmentVariable("QUILLON_WINDOW_DUMP"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(out.toUtf8());
}

} // namespace quillon
