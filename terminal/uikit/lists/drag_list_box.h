#pragma once

#include "uikit/export.h"

#include <QListWidget>

#include <cstdint>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// What a click or a double click of a drag list asks of the dialog that holds it.
enum class DragListMode : std::uint8_t {
    /// A double click moves the selected row to the dialog's other list.
    MoveToOther = 1,
    /// A click on another row first stores the dialog's edits into the row selected so far.
    ApplyBeforeLeaving = 2,
    /// As MoveToOther, with an indicator's icon before each text.
    IndicatorList = 3,
};

/// A list whose rows the user reorders by dragging. Each row shows its text and carries the holder's
/// number; a row whose number is 0 or -1 stands empty.
class CDragListBoxEx : public QListWidget {
    Q_OBJECT

public:
    explicit CDragListBoxEx(QWidget* parent = nullptr);

    void SetMode(DragListMode mode) { m_mode = mode; }
    DragListMode GetMode() const { return m_mode; }

    int AddString(const QString& text, qint64 data);
    qint64 GetItemData(int row) const;
    QString GetText(int row) const;

    /// Moves the row `source` to stand before `destination` (the count: to the end) and selects it.
    /// Nothing happens for a row onto itself or onto the next one.
    void Dropped(int source, int destination);
    /// The row before which a drop at the point lands.
    int DropRowAt(QPoint pos) const;

signals:
    /// MoveToOther and IndicatorList: the selected row should go to the other list.
    void MoveRequested();
    /// ApplyBeforeLeaving: the holder stores its edits into this row before another one is selected.
    void ApplyRequested(int previousRow);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DragListMode m_mode = DragListMode::MoveToOther;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
