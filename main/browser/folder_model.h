#pragma once
// The folder tree's model: folders only (hidden ones left out), each folder's subfolders read
// when it is first asked for them and sorted as a file manager does (numbers by value, case
// ignored). Folders already read are watched; a change is applied at most twice a second, by
// reading the subfolder names again and inserting or removing just the rows that changed. A
// folder that keeps changing (files coming and going in /tmp or a download folder) therefore
// costs a short read every half second, and files never make rows.
#include <QAbstractItemModel>
#include <QCollator>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QSet>
#include <QTimer>

#include <memory>
#include <vector>

namespace quillon {

class FolderModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit FolderModel(QObject* parent = nullptr);
    ~FolderModel() override;

    // The row of an absolute folder path ("/" is the one top row), reading the folders on the
    // way as needed; invalid when the folder does not exist or is hidden from the tree.
    QModelIndex index(const QString& path);
    QString filePath(const QModelIndex& index) const;

    // How long changes are gathered before they are applied.
    static constexpr int kChangeDelayMs = 500;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Applies the changes gathered so far now (the timer does it otherwise).
    void applyPendingChanges();

signals:
    // Around the rows that changes on disk add or remove (not rows read when asked).
    void diskChangesAboutToApply();
    void diskChangesApplied();

public:

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node) const;
    void read(Node* node);
    void reread(Node* node);
    QStringList subfolders(const QString& path) const;
    bool lessThan(const QString& a, const QString& b) const;
    Node* find(const QString& path) const;
    void unwatch(Node* node);
    void folderChanged(const QString& path);

    std::unique_ptr<Node> m_top; // above "/": holds the one row "/"
    QFileSystemWatcher m_watcher;
    QSet<QString> m_pending;
    QTimer m_changes;
    QCollator m_collator;
    QIcon m_folderIcon;
};

} // namespace quillon
