#pragma once

#include "uikit/export.h"

#include <QTreeView>

KAV_UIKIT_BEGIN_EXPORTS
class QFileSystemModel;

namespace kav {

/// A tree of the folders of the machine, from its roots down, loaded as the user opens them.
class CShellFolderTree : public QTreeView {
    Q_OBJECT

public:
    explicit CShellFolderTree(QWidget* parent = nullptr);

    /// Shows the roots and opens the way to the folder; an empty folder selects the first root.
    void FillRoot(const QString& startFolder = {});
    /// The selected folder; empty without one.
    QString SelectedPath() const;
    bool SelectPath(const QString& folder);
    /// Loads the folders under the folder; the model keeps them, so a folder is read once.
    void FillFolder(const QModelIndex& folder);
    /// Before a folder opens: its folders are loaded the first time. The folder may open.
    bool OnItemExpanding(const QModelIndex& folder);
    /// The selected folder's path into `path`; true when the selection has one. A folder whose folders are not loaded
    /// yet loads them now, without opening.
    bool OnSelChanged(QString* path);
    /// A right click selects the item under it and shows no menu.
    int OnRightClick(QPoint point);

signals:
    /// A selection that is a folder of the file system.
    void PathSelected(const QString& path);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    /// The folders load in the background: the chosen one is scrolled into view again as rows arrive.
    void RevealChosen();

    QFileSystemModel* m_model;
    QString m_reveal; ///< the folder to scroll to as its parents load; empty once the user scrolls or moves on
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
