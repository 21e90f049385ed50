#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
class QSplitter;

namespace kav {

/// How the bars between the panes are drawn; the numbers are those that the pages pass.
enum class SplitterStyle { Plain = 0, Picture = 3, TextColor = 4, Color = 5 };

/// The program's static splitter: a grid of rows and columns whose panes keep their places, with 2-pixel bars that
/// the user drags. Columns line up across the rows. A pane that the user cannot see keeps its size for when it comes
/// back.
class CQXSplitterWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBarWidth = 2;
    static constexpr int kMaxPanes = 16;

    explicit CQXSplitterWnd(QWidget* parent = nullptr);
    ~CQXSplitterWnd() override;

    /// False for fewer than one or more than 16 rows or columns, or when it has been made before.
    bool CreateStatic(int rows, int columns);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return m_columns; }

    /// The splitter takes the view; false outside the grid or where a pane already is. `ideal` is the pane's
    /// wished width and height, 0 for an even share.
    bool CreateView(int row, int column, QWidget* view, QSize ideal = {});
    /// Null outside the grid or for an empty pane.
    QWidget* GetPane(int row, int column) const;
    /// Puts the view in the place of the pane there and hands back the pane it replaced, which the caller owns; null
    /// outside the grid.
    QWidget* ReplaceView(int row, int column, QWidget* view);
    /// The row and column of a pane, or of a widget inside one; (-1, -1) for another widget.
    std::pair<int, int> FindPane(const QWidget* widget) const;

    /// Sizes in pixels, the bars left out.
    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int column, int ideal, int minimum);
    /// Applies the ideal sizes as far as the space allows.
    void RecalcLayout();

    /// Style 5 fills the bars with `color`; style 4 with the colour of the scheme item `item`; style 3 with the
    /// picture.
    void SetDrawStyle(SplitterStyle style, Color color, int item = -1, const QString& picture = {});
    void SetBackgroundColor(Color color);

signals:
    /// The user dragged a bar.
    void LayoutChanged();

protected:
    QSplitter* RowSplitter() const { return m_outer; }
    QSplitter* ColumnSplitter(int row) const;
    void ApplyBarLook();
    virtual bool CanDrag() const { return true; }
    /// Stops a drag that CanDrag refuses.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SyncColumns(QSplitter* moved);
    QWidget* EmptyPane();
    QColor BarColor() const;

    QSplitter* m_outer = nullptr;
    std::vector<QSplitter*> m_rows;
    int m_columns = 0;
    std::vector<std::pair<int, int>> m_rowInfo;    ///< ideal, minimum
    std::vector<std::pair<int, int>> m_columnInfo; ///< ideal, minimum
    SplitterStyle m_style = SplitterStyle::Plain;
    Color m_barColor = Rgb(128, 128, 128);
    int m_colorItem = -1;
    QString m_picture;
    bool m_syncing = false;
};

/// The splitter of split and combination pages: a static grid whose first split follows a ratio that the page file
/// keeps, whose current pane can take the whole space (command 29987) and back, and whose panes can be locked to
/// their width or height. While the page's layout is locked the bars do not move.
class CNestedSplitterWnd : public CQXSplitterWnd {
    Q_OBJECT

public:
    /// The first pane's share of the first split: of the height with several rows, else of the width.
    static constexpr float kDefaultRatio = 0.5F;

    explicit CNestedSplitterWnd(QWidget* parent = nullptr);
    ~CNestedSplitterWnd() override;

    QWidget* GetPaneAt(int row, int column) const { return GetPane(row, column); }
    float GetSplitRatio() const { return m_ratio; }
    /// Clamped to 0.05-0.95; a value that is no number gives the default.
    void SetSplitRatio(float ratio);
    /// The owner sizes the panes itself: the ratio is not applied when the splitter is first shown.
    void KeepGivenSizes() { m_ratioApplied = true; }

    /// The pane that has, or last had, the focus.
    bool IsCurrentPane(const QWidget* view) const;
    /// Makes the pane the current one; a widget that is no pane of this splitter changes nothing.
    void SetCurrentPane(QWidget* view);
    /// The bars of the first split: the rows' with several rows, else those of the first row's columns.
    QSplitter* FirstSplit() const;
    /// The current pane fills the splitter, or all panes come back.
    void ToggleCurrentPane();
    bool IsZoomed() const { return m_zoomed; }

    /// A locked pane keeps its width (`width`) or its height when the splitter's size changes.
    void LockPane(QWidget* view, bool locked, bool width);
    /// Asked before every drag: true stops the bars.
    void SetLayoutLockQuery(std::function<bool()> locked);

protected:
    bool CanDrag() const override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyRatio();
    void TakeRatio();

    float m_ratio = kDefaultRatio;
    QPointer<QWidget> m_current;
    bool m_zoomed = false;
    bool m_ratioApplied = false;
    std::vector<bool> m_lockedColumns;
    std::vector<bool> m_lockedRows;
    std::vector<QList<int>> m_sizesBeforeZoom; ///< the row splitter's, then each row's
    std::function<bool()> m_layoutLocked;
    QMetaObject::Connection m_focusWatch;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
