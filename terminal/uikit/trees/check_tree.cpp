#include "uikit/trees/check_tree.h"

#include <QMouseEvent>

namespace kav {
namespace {

/// The mark as last seen, so that a change of text is not taken for a click on the box.
constexpr int kSeenCheckRole = Qt::UserRole + 1;

void SpreadCheck(QTreeWidgetItem* item, Qt::CheckState state)
{
    item->setCheckState(0, state);
    item->setData(0, kSeenCheckRole, state == Qt::Checked);
    for (int i = 0; i < item->childCount(); ++i)
        SpreadCheck(item->child(i), state);
}

} // namespace

CNotifyTreeCtrl::CNotifyTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemChanged, this, &CNotifyTreeCtrl::OnItemChanged);
}

QTreeWidgetItem* CNotifyTreeCtrl::InsertItem(const QString& text, QTreeWidgetItem* parent, bool checked)
{
    auto* item = parent ? new QTreeWidgetItem(parent, QStringList{text}) : new QTreeWidgetItem(this, QStringList{text});
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    m_spreading = true;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, kSeenCheckRole, checked);
    m_spreading = false;
    return item;
}

void CNotifyTreeCtrl::SetCheck(QTreeWidgetItem* item, bool checked)
{
    m_spreading = true;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, kSeenCheckRole, checked);
    m_spreading = false;
    SetSubtreeCheck(item, checked);
}

void CNotifyTreeCtrl::SetSubtreeCheck(QTreeWidgetItem* item, bool checked)
{
    m_spreading = true;
    for (int i = 0; i < item->childCount(); ++i)
        SpreadCheck(item->child(i), checked ? Qt::Checked : Qt::Unchecked);
    m_spreading = false;
}

void CNotifyTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_byMouse = true;
    QTreeWidget::mouseReleaseEvent(event);
    m_byMouse = false;
}

void CNotifyTreeCtrl::OnItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_spreading || column != 0)
        return;
    const bool checked = GetCheck(item);
    if (item->data(0, kSeenCheckRole).toBool() == checked)
        return;
    item->setData(0, kSeenCheckRole, checked);
    SetSubtreeCheck(item, checked);
    if (m_byMouse)
        emit CheckChanged(item, checked);
}

} // namespace kav
