#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QHash>
#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>

#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A flat header in the desktop's button colours whose column widths can be locked. Each item shows its image at
/// the left, its bitmap at the right and its text centred between them.
class CRukHeaderCtrl : public QHeaderView {
    Q_OBJECT

public:
    explicit CRukHeaderCtrl(QWidget* parent = nullptr);

    void SetLocked(bool locked);
    bool IsLocked() const { return m_locked; }

    /// The images that the items name by index; all are drawn at the size of the first. Index 0 names no image.
    void SetImageList(std::vector<QPixmap> images);
    const std::vector<QPixmap>& GetImageList() const { return m_images; }
    QSize GetImageSize() const { return m_imageSize; }
    /// The item's image at its left, an index into the image list; 0 (the start) shows none.
    void SetItemImage(int logicalIndex, int image);
    /// The item's bitmap at its right; a null one shows none.
    void SetItemBitmap(int logicalIndex, const QPixmap& bitmap);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    /// The face colour under everything, and the two bottom lines across the owner's width.
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_locked = true;
    std::vector<QPixmap> m_images;
    QSize m_imageSize;
    QHash<int, int> m_itemImages;
    QHash<int, QPixmap> m_itemBitmaps;
};

/// The look of one cell of a `CCellListCtrl`.
struct CellStyle {
    Color text;
    Color back;
    bool bold = false;
    /// An index into the list's small images; -1 for none.
    int image = -1;
};

/// A report list that paints each cell in its own colours, can grey out a row, marks the rows off in pairs
/// with a dotted line and asks for a choice while it is empty.
class CCellListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr char kEmptyPrompt[] = "请选择显示记录.";

    explicit CCellListCtrl(QWidget* parent = nullptr);

    CRukHeaderCtrl* Header() const { return m_header; }
    void SetColumns(const QStringList& headings);
    int GetColumnCount() const { return columnCount(); }
    /// -1 for a negative row.
    int InsertItem(int row, const QString& text);
    int InsertItem(int row, const QString& text, Color textColor, Color backColor);
    bool SetItemText(int row, int column, const QString& text);
    /// The value with this many decimals, as "%.2f" would write it; 0 decimals write no point.
    bool SetItemFloat(int row, int column, float value, int decimals);
    bool SetCellStyle(int row, int column, const CellStyle& style);
    CellStyle GetCellStyle(int row, int column) const;
    void SetRowEnabled(int row, bool enabled);
    bool IsRowEnabled(int row) const;
    void DeleteAllItems() { clear(); }
    /// The cell's rectangle in viewport coordinates; that of column 0 ends where column 1 begins. Empty for a
    /// cell that is not there.
    QRect GetCellRect(int row, int column) const;
    /// Repaints one cell at once; false for a cell that is not there.
    bool InvalidateCell(int row, int column);
    /// The images that cells name by index; none at first.
    void SetSmallImageList(std::vector<QPixmap> images);
    const std::vector<QPixmap>& GetSmallImageList() const { return m_images; }

signals:
    /// The list was scrolled sideways.
    void HorizontallyScrolled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    CRukHeaderCtrl* m_header;
    std::vector<QPixmap> m_images;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
