#include "uikit/trees/folder_tree.h"

#include <QDirIterator>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace kav {
namespace {

/// Folders of the machine; only a folder that holds folders offers to open.
class FolderModel : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;

    bool hasChildren(const QModelIndex& parent) const override
    {
        if (!parent.isValid())
            return true;
        if (parent.column() > 0 || !QFileSystemModel::hasChildren(parent))
            return false;
        const QString path = filePath(parent);
        const auto known = m_holdsFolders.constFind(path);
        if (known != m_holdsFolders.constEnd())
            return *known;
        // The first sub-folder is enough; the rest is read when the folder opens.
        const bool holds = QDirIterator(path, QDir::AllDirs | QDir::NoDotAndDotDot).hasNext();
        m_holdsFolders.insert(path, holds);
        return holds;
    }

private:
    mutable QHash<QString, bool> m_holdsFolders;
};

} // namespace

CShellFolderTree::CShellFolderTree(QWidget* parent) : QTreeView(parent), m_model(new FolderModel(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    setModel(m_model);
    setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    setSelectionMode(SingleSelection);
    setUniformRowHeights(true);
    // Rows arrive and are sorted in batches after the folder has been read.
    connect(m_model, &QFileSystemModel::rowsInserted, this, &CShellFolderTree::RevealChosen, Qt::QueuedConnection);
    connect(m_model, &QFileSystemModel::layoutChanged, this, &CShellFolderTree::RevealChosen, Qt::QueuedConnection);
    connect(this, &QTreeView::expanded, this, &CShellFolderTree::OnItemExpanding);
    // Once the user scrolls, the view is theirs.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_reveal.clear(); });
}

bool CShellFolderTree::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: m_reveal.clear(); break;
    default: break;
    }
    return QTreeView::viewportEvent(event);
}

void CShellFolderTree::keyPressEvent(QKeyEvent* event)
{
    m_reveal.clear();
    QTreeView::keyPressEvent(event);
}

void CShellFolderTree::FillRoot(const QString& startFolder)
{
    m_model->setRootPath(QString());
    if (startFolder.isEmpty() || !SelectPath(startFolder)) {
        const QModelIndex first = m_model->index(0, 0);
        expand(first);
        setCurrentIndex(first);
    }
}

bool CShellFolderTree::SelectPath(const QString& folder)
{
    const QModelIndex index = m_model->index(folder);
    if (!index.isValid())
        return false;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    setCurrentIndex(index);
    scrollTo(index);
    m_reveal = m_model->filePath(index);
    return true;
}

void CShellFolderTree::RevealChosen()
{
    if (m_reveal.isEmpty())
        return;
    const QModelIndex index = m_model->index(m_reveal);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    scrollTo(index);
}

QString CShellFolderTree::SelectedPath() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() && m_model->isDir(index) ? QDir::toNativeSeparators(m_model->filePath(index)) : QString();
}

void CShellFolderTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_model->filePath(current) != m_reveal)
        m_reveal.clear();
    if (QString path; OnSelChanged(&path))
        emit PathSelected(path);
}

void CShellFolderTree::FillFolder(const QModelIndex& folder)
{
    if (m_model->canFetchMore(folder))
        m_model->fetchMore(folder);
}

bool CShellFolderTree::OnItemExpanding(const QModelIndex& folder)
{
    FillFolder(folder);
    return true;
}

bool CShellFolderTree::OnSelChanged(QString* path)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    if (!isExpanded(current) && m_model->hasChildren(current))
        FillFolder(current);
    *path = SelectedPath();
    return !path->isEmpty();
}

int CShellFolderTree::OnRightClick(QPoint point)
{
    if (const QModelIndex item = indexAt(point); item.isValid())
        setCurrentIndex(item);
    return 0;
}

void CShellFolderTree::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        m_reveal.clear();
        OnRightClick(event->position().toPoint());
        return;
    }
    QTreeView::mousePressEvent(event);
}

} // namespace kav
