#pragma once

#include "uikit/export.h"

#include "formula/records/named_value.h"

#include <QTreeWidget>

#include <cstdint>
#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// What a row list does with clicks, keys and its check marks. The numbers are stored by the dialogs that set them.
enum class ListKind : std::uint8_t {
    None = 0,
    Plain = 1,
    DataOnDoubleClick = 2,
    KeyedText = 4,
    DragOut = 8,
    Text = 16,
    ToGrandParent = 17,
    CheckList = 18,
    /// As CheckList, but a click toggles only on the check box.
    CheckBoxList = 19,
    /// Keys and characters belong to the window two levels up.
    PassKeys = 20,
    Shaded = 21,
    ShadedData = 22,
    Simple = 23,
};

/// The codes that a row list reports with `Notify`, beside the kind's own number.
namespace ListCode {
inline constexpr int DoubleClick = 515;
inline constexpr int LeftButton = 24;
} // namespace ListCode

/// The report-style row list of the dialogs and panels. Its kind decides how it reports to its holder;
/// each row has a number of the holder's (its data).
class CWekListCtrlBase : public QTreeWidget {
    Q_OBJECT

public:
    explicit CWekListCtrlBase(QWidget* parent = nullptr);

    void SetListStyle(ListKind kind);
    /// Whether a press on a selected row and a move start a drag out of the list.
    void EnableDrag(bool enable) { m_dragEnabled = enable; }
    /// Rows drawn by the list itself: no selection fill but a grey frame round the first column's label, texts
    /// from 4 (first column) or 6 pixels in and ended with "..." where they do not fit, up to the first empty column.
    void SetOwnerDraw(bool ownerDraw);
    /// A text cut for `width` pixels: the longest prefix that fits, four bytes shorter (at least one character
    /// kept), and "..."; a text that fits stays whole.
    static QString CutText(const QFontMetrics& metrics, const QString& text, int width);

    void SetColumns(const QStringList& headings);
    /// Returns the row's index; a row past the end is appended.
    int InsertItem(int row, const QString& text, qint64 data = 0);
    void SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column = 0) const;
    void SetItemData(int row, qint64 data);
    qint64 GetItemData(int row) const;
    int GetItemCount() const { return topLevelItemCount(); }
    void DeleteAllItems() { clear(); }
    /// The row that keys act on; -1 without one.
    int GetSelectionMark() const;
    void SetSelectionMark(int row);

    bool GetCheck(int row) const;
    void SetCheck(int row, bool checked);
    /// The checked rows: their first text and their data.
    std::vector<NamedValue> GetMarkedItems() const;

signals:
    /// To the holder: (the code, then the row's text or data, as the kind says).
    void Notify(int code, const QVariant& value);
    /// A check mark that the user changed.
    void CheckToggled(int row, bool checked);
    /// A key that belongs to the holder (kinds PassKeys and Shaded).
    void KeyPassed(int key, const QString& text);
    /// Kind DragOut: the cursor is outside the list with a row, then the row was let go there.
    void DraggedOut(QPoint screenPos);
    void DroppedOut(QPoint screenPos);
    /// Kind PassKeys: the right button came up; the window two levels up has the click.
    void RightButtonUp(QPoint pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    /// Starts following a drag out of the list; the move and release events carry it on, and Esc, the right
    /// button or the release end it. Never true here: a true answer would count as a double click.
    virtual bool TrackDrag(Qt::MouseButtons buttons, QPoint pos);

private:
    void ReportDoubleClick();
    void EndDrag();
    bool IsCheckKind() const { return m_kind == ListKind::CheckList || m_kind == ListKind::CheckBoxList; }
    bool CanDrag() const;
    void Toggle(int row);
    void SetAllChecks(bool checked);
    bool OnCheckBox(int row, QPoint pos) const;

    ListKind m_kind = ListKind::None;
    bool m_dragEnabled = true;
    bool m_dragging = false;
    QPoint m_lastMovePos;
    QPoint m_lastStep; ///< of the last move: a drop needs both a horizontal and a vertical part
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
