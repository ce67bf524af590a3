// The three mode buttons: which elements each mode shows and where the file list starts.
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/folder_listing.h"
#include "main/core/item_state.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

namespace quillon {

namespace {
constexpr int kFileModeListTop = 4320;
constexpr int kWebModeListTop = 2500;
} // namespace

void FolderBrowser::switchMode(int mode) {
    QRadioButton* options[3] = {m_w.Option1, m_w.Option2, m_w.Option3};
    if (mode < 0 || mode > 2 || options[mode]->isChecked())
        return;
    options[mode]->setChecked(true); // runs the switch through the button's toggled signal
}

void FolderBrowser::setFileModeElementsVisible(bool visible) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_w.Drive1, m_w.Dir1, m_w.Image1, m_w.Image2, m_w.Image3, m_w.Image4, m_w.Label1,
             m_w.Label2, m_w.Combo1, m_w.Command4, m_w.Command5, m_w.Command7, m_w.Command2,
             m_w.Command1, m_w.Command3})
        w->setVisible(visible);
}

void FolderBrowser::modeToFile() {
    if (onCloseWebPageWindow)
        onCloseWebPageWindow();
    const bool webListShowing = m_w.Command10->isHidden();
    const int previous = m_w.listMode;
    m_w.listMode = 0;

    m_w.TreeView1->hide();
    m_w.TreeView1->clear();
    // The page address box belongs to the link view, which ends with any mode switch.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_w.Text2, m_w.Command8, m_w.Command9, m_w.Command10,
                                         m_w.Command11, m_w.Command12, m_w.Combo4, m_w.Text4})
        w->hide();
    setFileModeElementsVisible(true);
    m_w.setListTopTwips(kFileModeListTop);

    if (previous == 1 && onLeavingWebMode)
        onLeavingWebMode(webListShowing);

    m_w.clearLists();
    const QString label = listing::folderLabel(m_w.Dir1->path());
    m_w.Label1->setText(label);
    m_w.Label1->setToolTip(label);
    m_w.List1->hide();
    listFolderFiles(m_w.Dir1->path());
    completeFolderListing();
    m_w.Dir1->setPath(m_item.currentFolder);

    if (m_w.reselectRequest)
        selectRowOfText(m_item.currentName);
    // Used up even when the row was not found or was already selected, so the user's next
    // choice opens.
    m_w.reselectRequest = false;
    m_w.folderMatch = false;
    m_w.List1->show();
    m_w.List1->setFocus();

    m_w.refreshLists();
    m_w.Timer2->stop();
    if (onModeSwitchEnd)
        onModeSwitchEnd();
}

void FolderBrowser::modeToWeb() {
    if (onCloseWebPageWindow)
        onCloseWebPageWindow();
    m_w.Combo1->setEditText(QString());
    if (const int row = m_w.List1->selectedRow(); row >= 0) {
        m_w.reselectRequest = true;
        m_item.currentName = m_w.List1->item(row)->text();
    }
    m_w.listMode = 1;
    m_w.Frame1->hide();
    m_w.Combo5->clear();
    m_w.List4->clear();
    setFileModeElementsVisible(false);
    m_w.TreeView1->hide();
    m_w.TreeView1->clear();
    m_w.Command8->show();
    m_w.Command9->show();
    m_w.Text2->show();
    m_w.Command11->hide();
    m_w.Command12->hide();
    // The web list replaces any link view, so the link view's controls go too.
    m_w.Command10->hide();
    m_w.Combo4->hide();
    m_w.Text4->hide();
    m_w.setListTopTwips(kWebModeListTop);

    m_w.clearLists();
    m_w.TreeView1->clear();
    if (onEnterWebMode)
        onEnterWebMode();
    FileListWindow::setHorizontalExtent(m_w.List1);
    m_w.Text2->setFocus();
}

void FolderBrowser::modeToVirtual() {
    if (onCloseWebPageWindow)
        onCloseWebPageWindow();
    if (const int row = m_w.List1->selectedRow(); row >= 0) {
        m_w.reselectRequest = true;
        m_item.currentName = m_w.List1->item(row)->text();
    }
    const bool webListShowing = m_w.Command10->isHidden();
    const int previous = m_w.listMode;
    m_w.listMode = 2;
    m_w.Frame1->hide();
    setFileModeElementsVisible(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_w.TreeView1, m_w.Command2, m_w.Command1, m_w.Command3,
                                         m_w.Command11, m_w.Command12, m_w.Label1})
        w->show();
    for (QWidget* w : std::initializer_list<QWidget*>{m_w.Command8, m_w.Command9, m_w.Command10,
                                                      m_w.Text2, m_w.Combo4, m_w.Text4})
        w->hide();
    m_w.Label1->setText(QString());
    m_w.Label1->setToolTip(QString());
    m_w.layoutControls();

    if (previous == 1 && onLeavingWebMode)
        onLeavingWebMode(webListShowing);

    m_w.clearLists();
    if (onEnterVirtualMode)
        onEnterVirtualMode();

    m_w.refreshLists();
    m_w.Timer2->stop();
    if (onModeSwitchEnd)
        onModeSwitchEnd();
}

} // namespace quillon
