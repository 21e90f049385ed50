#pragma once

#include "uikit/export.h"

#include "uikit/lists/list_ctrl_base.h"

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A row list in two fixed colours: black on white, and the first selected row white on blue.
class CKavListCtrlBase : public CWekListCtrlBase {
    Q_OBJECT

public:
    explicit CKavListCtrlBase(QWidget* parent = nullptr);

    /// The row that gets the selection colours; -1 without one.
    int FirstSelectedRow() const;

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

/// A report list with full-row selection and movable columns in the list background colour of the kit.
class CSimpleListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CSimpleListCtrl(QWidget* parent = nullptr);

    void SetColumns(const QStringList& headings);
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
