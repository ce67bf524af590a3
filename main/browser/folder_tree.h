#pragma once
#include <QString>
#include <QTreeView>

namespace quillon {

class FolderModel;

// The folder tree: folders only, rooted at a drive (the root folder or a mount point). Its
// current folder is a plain absolute path without a trailing "/" (the root is "/"). A
// single click on a row makes that row's folder current.
class FolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTree(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // Makes folder current. false (nothing changes) when it is not an existing folder.
    // pathChanged is emitted only when the folder differs from the current one.
    bool setPath(const QString& folder);
    // The top of the tree: the drive the current folder lies on.
    void setDriveRoot(const QString& root);
    // The folder of the row at a viewport position; empty outside the rows.
    QString folderAt(const QPoint& viewportPos) const;

    static QString normalised(const QString& folder);
    FolderModel* folderModel() const { return m_model; }

signals:
    void pathChanged(const QString& folder);

private:
    void showCurrent();
    void noteCurrentRowPlace();
    void keepCurrentRowInPlace();

    FolderModel* m_model;
    QString m_path;
    QString m_root = QStringLiteral("/");
    static constexpr int kNoAnchor = -1000000;
    int m_anchorTop = kNoAnchor; // the current row's top in the view before disk changes
};

} // namespace quillon
