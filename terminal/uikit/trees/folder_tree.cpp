#include "uikit/trees/folder_tree.h"

#include <QFileSystemModel>
#include <QHeaderView>

namespace kav {

CShellFolderTree::CShellFolderTree(QWidget* parent) : QTreeView(parent), m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    setModel(m_model);
    setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    setSelectionMode(SingleSelection);
    setUniformRowHeights(true);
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
    return true;
}

QString CShellFolderTree::SelectedPath() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() && m_model->isDir(index) ? QDir::toNativeSeparators(m_model->filePath(index)) : QString();
}

void CShellFolderTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (const QString path = SelectedPath(); !path.isEmpty())
        emit PathSelected(path);
}

} // namespace kav
