#pragma once

#include "chart/export.h"

#include "chart/objects/line_tool.h"
#include "chart/objects/painter_port.h"
#include "chart/objects/qx_draw_obj.h"
#include "chart/objects/zoom_command.h"
#include "formula/records/line_style.h"

#include <QMargins>

#include <memory>
#include <span>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CCutBase;
struct CExpression;
class CTechAnalysisObj;

/// Style bits of the figures.
namespace FigureStyle {
enum : std::uint32_t {
    Overlay = 0x40000,      ///< shows another stock over the main chart
    Highlighted = 0x100000, ///< has marked something beyond its own rectangle
    NarrowScale = 0x20000000,
};
} // namespace FigureStyle

/// Bits of a figure's flag word.
namespace FigureFlag {
enum : std::uint16_t {
    Fill = 0x1, ///< the points are spread over the whole width
    KLine = 0x2,
    CostDistribution = 0x4,
    Flipped = 0x8,
};
} // namespace FigureFlag

/// A place in a figure's data: the position among the bars, and the value.
struct DataPoint {
    double index = 0;
    double value = 0;
};

/// The two corners of a rectangle in data terms.
struct DataRect {
    DataPoint first;
    DataPoint second;
};

/// Where one data point is drawn.
struct BarPosition {
    float x = 0;
    int index = 0;
};

/// The base of every figure that plots series over a row of data points. It keeps the value scale
/// and the positions of the points, maps between pixels and data, runs the drags that select,
/// scroll and stretch, and owns the user's line drawings. A derived figure fills the positions in
/// RecalAxisScalePos and draws its series in Draw.
class CQXMinuteFigure : public CQXDrawObj {
public:
    /// The minutes of a domestic trading day, and its opening.
    static constexpr int kDefaultDataCount = 241;
    static constexpr int kDefaultRowHeight = 18;

    CQXMinuteFigure();
    /// The drawing rectangle is `rect` less the margins.
    CQXMinuteFigure(const Rect& rect, const QMargins& margins);
    ~CQXMinuteFigure() override;

    /// The panel that owns the figure, if one does.
    CCutBase* GetPanel() const;

    // The painter

    PainterPort* GetPainterPort() const { return m_painter.get(); }
    void ModifyPainterStyle(std::uint32_t add, std::uint32_t remove);
    /// The painter's plot; without a painter the drawing rectangle.
    virtual Rect GetFigurePlotRect() const;

    // Layout

    bool MoveRect(const Rect& rect, CQXView* view) override;
    /// MoveRect; for an empty rectangle only a new layout, and a repaint if asked.
    virtual bool SetFigureRect(const Rect& rect, CQXView* view, bool repaint);
    /// Computes the scale, the grid and the bar positions, and lays the painter out.
    virtual void RecalAxisScalePos() {}
    virtual void SetDataCount(int count);
    virtual void SetRowHeight(int pixels);
    /// A count other than 0 also sets the row height.
    virtual void SetRows(int count, bool fixed);

    const Rect& GetDrawingRect() const { return m_drawingRect; }
    int GetDataCount() const { return m_dataCount; }
    int GetFirstVisible() const { return m_firstVisible; }
    int GetVisibleCount() const { return m_visibleCount; }
    /// One past the last data point in the window.
    int GetVisibleEnd() const { return std::min(m_dataCount, m_firstVisible + m_visibleCount); }
    int GetRowCount() const { return m_rowCount; }
    int GetRowHeight() const { return m_rowHeight; }
    int GetCursorIndex() const { return m_cursorIndex; }
    std::span<const BarPosition> GetBarPositions() const { return m_bars; }

    bool TestFigureFlag(std::uint16_t mask) const { return (m_figureFlags & mask) != 0; }
    void ToggleFigureFlag(std::uint16_t mask) { m_figureFlags ^= mask; }

    // Values

    double GetAxisMaximum() const { return m_maxValue; }
    double GetAxisMinimum() const { return m_minValue; }
    /// The vertical scroll over minimum to maximum: a figure without one answers false.
    virtual bool SetValueRange(double /*minimum*/, double /*maximum*/, ZoomKind /*kind*/ = ZoomKind::None)
    {
        return false;
    }
    /// With `limit`, at most the decimals that the settings allow a price.
    void SetValueFormat(int divisor, int decimals, bool limit);
    int GetPriceDivisor() const { return m_priceDivisor; }
    int GetPriceDecimals() const { return m_priceDecimals; }
    /// The share of one grid row in a range of values; none without rows.
    std::optional<double> ValuePerRow(int range) const;

    // Pixels and data

    /// -1 for an index without a position.
    virtual double GetBarX(int index) const;
    /// The x of a vertical grid line; -1 for an index without one.
    virtual int GetGridValueAt(int index) const;
    /// `exact`: the position in whose cell the point lies, else -1. Otherwise by even steps,
    /// negative to the left of the first.
    virtual int PointToIndex(QPoint pos, bool exact) const;
    virtual DataPoint PointToIndexValue(QPoint pos) const;
    /// (-1, -1) while the scale has no range.
    virtual QPoint IndexValueToPoint(DataPoint point) const;
    Rect DataRectToPixelRect(const DataRect& rect) const;
    DataRect PixelRectToDataRect(const Rect& rect) const;
    /// The strip of the drawing rectangle from the position before `index` to that of `other`.
    virtual Rect GetIndexRangeRect(int other, int index) const;
    /// The place in `marks` of the first one within half of `width` of the point; none above the plot.
    std::optional<int> FindMarkPosition(std::span<const BarPosition> marks, float width, QPoint pos) const;
    /// That mark's index, or -1.
    virtual int FindMarkAt(std::span<const BarPosition> marks, float width, QPoint pos) const;
    virtual int CountBarsBetweenDates(std::uint32_t /*from*/, std::uint32_t /*to*/) const { return 0; }

    // Title and indicator

    /// The name becomes the prefix followed by the figure index.
    virtual void SetFigureName(const QString& prefix);
    bool NameContains(const QString& text) const { return m_figureName.contains(text); }
    virtual void SetTitle(const QString& title);
    const LineProperty& GetLineProperty() const { return m_lineProperty; }
    /// Whether the title is drawn.
    virtual bool CanDraw() const;
    /// The frame and the title.
    void Draw(CQXDC& dc, CQXView* view) override;

    virtual CTechAnalysisObj* GetIndicator() const { return nullptr; }
    /// Whether its indicator uses the formula or, unless `exact`, one of the same name.
    virtual bool ShowsFormula(const CExpression&, bool /*exact*/) const { return false; }
    virtual bool HasIndicatorKind(std::uint32_t /*mask*/) const { return false; }
    /// Drawn over the figure that leads its region.
    virtual bool IsOverlayFigure() const { return TestStyle(FigureStyle::Overlay); }
    /// Shows or hides the result of the main-chart figure of the panel: a formula drawn over the main chart that
    /// hides the candles clears it.
    void SetMainReferenceFlag(bool shown);
    /// Unselects its line, title and indicator marks, and repaints if there were any.
    void ClearHighlight();

    // Drags and zoom

    /// Starts the drag of a pressed button, which then calls DragScroll and OnRangeSelected. `mode` is
    /// None, or AxisScroll or AxisStretch for a drag on the time axis. False when it cannot start.
    virtual bool TrackMouse(Qt::MouseButton button, QPoint pos, ZoomKind mode = ZoomKind::None);
    std::optional<Rect> GetDragLimitRect(QPoint pressedAt) const override;
    /// One step of a drag that scrolls or stretches.
    virtual bool DragScroll(Qt::MouseButton, QPoint /*from*/, QPoint /*to*/, ZoomKind) { return false; }
    /// The end of a drag that selects; for the right button `from` is the left one.
    virtual bool OnRangeSelected(QPoint /*from*/, QPoint /*to*/, ZoomKind) { return false; }
    virtual void ApplyZoomCommand(const ZoomCommand&) {}
    virtual void Scroll(CQXView*, int /*value*/, ZoomKind) {}

    // Line drawings

    /// The drawings' kinds and records. Loading adds to those that are there.
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;
    /// Writes or reads the stock's drawing file; only the figure FixedId::MainFigure has one.
    /// A file that cannot be read is left alone.
    bool SaveDrawings(const StockRecord* stock, bool save);
    /// Whether the drawings differ from those last written or read, which a change of stock would lose.
    bool HasUnsavedDrawings() const;
    /// A drawing file of the drawings: a header of four words (0, 1, 0, 0), then their kinds and records.
    QByteArray DrawingFileBytes() const;

    /// A drawing for this figure that is not on it yet; null for a number that is no line tool.
    std::unique_ptr<CLineTool> CreateLineTool(int command, const Rect& rect);
    std::vector<CLineTool*> GetLineTools() const;
    CLineTool* GetActiveLineTool() const { return m_activeTool; }
    bool IsActiveTool(const CQXBase* tool) const { return tool && tool == m_activeTool.data(); }
    /// Makes the drawing active and then runs the command on it.
    virtual int SetActiveLineTool(CLineTool* tool, CQXView* view, FigureCommand command, bool force);
    /// Makes a drawing active, or none.
    void SelectLineTool(CLineTool* tool);
    /// The drawing list's way in: makes the drawing active and runs a FigureCommand number on it (0 opens its
    /// properties, 2 deletes it); `force` as for OnFigureCommand.
    int SelectLineAndCommand(CLineTool* tool, CQXView* view, int command, int force)
    {
        return SetActiveLineTool(tool, view, FigureCommand(command), force != 0);
    }
    /// A FigureCommand number for the drawings as a whole (3 deletes them all).
    int LineToolCommand(CQXView* view, int command, int force)
    {
        return OnFigureCommand(view, FigureCommand(command), force != 0);
    }
    /// The first drawing under the point; the handle that was hit is kept for the drag.
    CLineTool* FindLineToolAt(QPoint pos, CQXView* view);
    bool IsPointOnActiveTool(QPoint pos) const;
    void ReleaseToolOutside(QPoint pos);
    virtual bool DuplicateLineTool(CLineTool* tool, CQXView* view);
    virtual void DrawLineTools(CQXDC& dc, CQXView* view);

    void SetView(CQXView* view) override;
    /// Places the view's pending tool, or picks a drawing: kLineToolHandle. Else, for a press, the
    /// position under the point counted from 1.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    std::optional<QCursor> GetHandleCursor(int handle) const override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;
    void OnDragHook(int handle, CQXView* view) override;
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override;
    int OnFigureCommand(CQXView* view, FigureCommand command, bool force) override;
    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;

protected:
    /// Clears the indicator's selection marks; false when it had none.
    virtual bool ClearIndicatorHighlight() { return false; }
    void SetDrawingRect(const Rect& rect);
    void SetPainter(std::unique_ptr<PainterPort> painter) { m_painter = std::move(painter); }

    Rect m_drawingRect;
    double m_maxValue;
    double m_minValue;
    double m_valuePerRow = 0;
    int m_rowHeight = kDefaultRowHeight;
    int m_rowCount = 0;
    int m_columnCount = 0;
    bool m_fixedRows = false;
    int m_dataCount = kDefaultDataCount;
    int m_firstVisible = 0;
    int m_visibleCount = 0;
    std::vector<int> m_rowPositions;      ///< the y of each horizontal grid line: row count + 1
    std::vector<float> m_columnPositions; ///< the x of each vertical one: column count + 1
    std::vector<BarPosition> m_bars;      ///< visible count + 1
    int m_priceDivisor = 1000;
    int m_priceDecimals = 2;
    std::uint16_t m_figureFlags = 0;
    int m_cursorIndex = -1;
    int m_previousCursorIndex = -1;
    int m_zoomLevel = -1;
    int m_titleEnd = 0; ///< the x where the title ended when it was last drawn
    LineProperty m_lineProperty;

private:
    double EvenStep() const;
    int PickLineTool(QPoint pos, CQXView& view);
    int PlaceLineTool(const LineToolInfo& info, QPoint pos, CQXView& view);
    CLineTool& AppendLineTool(std::unique_ptr<CLineTool> tool);
    void RemoveLineTool(const CLineTool* tool);

    QString m_figureName;
    std::unique_ptr<PainterPort> m_painter;
    std::vector<std::unique_ptr<CLineTool>> m_tools;
    QByteArray m_savedDrawings; ///< the records of the drawings as last written or read
    QPointer<CLineTool> m_activeTool;
    int m_toolHandle = 0;
};

/// Writes the figure's drawings to a drawing file, replacing it whole, or adds those of the file to the figure.
/// 1 on success; 0 when the file cannot be written, opened or read whole (a damaged file is reported and left alone).
int SerializeToFile(CQXMinuteFigure& figure, const QString& path, bool load);

} // namespace kav
KAV_CHART_END_EXPORTS
