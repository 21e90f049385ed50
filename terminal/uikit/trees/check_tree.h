#pragma once

#include "uikit/export.h"

#include <QTreeWidget>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A tree with check boxes in which a mark set or cleared on a row goes to its whole subtree. A mark that
/// the mouse changed is reported to the holder; one changed by Space is not.
class CNotifyTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    /// The number of the notification that the holder receives, kept for the dialogs that route it.
    static constexpr int kCheckChangedMessage = 1078;

    explicit CNotifyTreeCtrl(QWidget* parent = nullptr);

    QTreeWidgetItem* InsertItem(const QString& text, QTreeWidgetItem* parent = nullptr, bool checked = false);
    static bool GetCheck(const QTreeWidgetItem* item) { return item->checkState(0) == Qt::Checked; }
    /// Sets the mark of the item and of everything below it.
    void SetCheck(QTreeWidgetItem* item, bool checked);
    /// Sets the mark of everything below the item, children first and each followed by its own subtree; the
    /// item itself keeps its mark.
    void SetSubtreeCheck(QTreeWidgetItem* item, bool checked);

signals:
    void CheckChanged(QTreeWidgetItem* item, bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);

    bool m_byMouse = false;
    bool m_spreading = false;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
