#pragma once

#include "chart/export.h"

#include "chart/objects/hover_tip.h"
#include "chart/objects/qx_draw_obj.h"
#include "chart/objects/split_bar.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXMinuteFigure;

/// The small table beside a chart that shows the values at the crosshair. The side panels provide it.
class AttachedTable : public CQXDrawObj {
public:
    /// A bit of its kind: it stands at the right edge when the value scale does.
    static constexpr std::uint32_t kFollowsScale = 0x4;

    /// Makes the rows that `kind` asks for, and takes the height they need.
    virtual void BuildRows(CQXView* view, std::uint32_t kind) = 0;
    virtual void ShowValues(const QStringList& values, CQXView* view) = 0;
};

using AttachedTableFactory = std::function<std::unique_ptr<AttachedTable>()>;
/// Returns the factory that was set before. Without one, panels have no attached table.
AttachedTableFactory SetAttachedTableFactory(AttachedTableFactory factory);

/// A chart panel: it owns the figures of one analysis unit and the split bars between them, routes
/// the mouse to them, and can let one figure fill it. A derived panel adds its figures in its
/// constructor, lays them out in SetLayoutRect, builds its requests in MakeDataRequest, takes
/// answers in OnData, and draws its crosshair in DrawOverlay.
class CCutBase : public CQXDrawObj {
public:
    /// The tip boxes, which have the styles Horizontal, Vertical and VerticalRight.
    enum class TipBox { A, B, C };

    CCutBase();
    CCutBase(const Rect& rect, CQXView* view);
    ~CCutBase() override;

    /// The base record, a flag byte, and the stock record when there is one.
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;
    /// Drops the stock, every figure and split bar, the tip boxes and the attached table.
    void ClearData() override;

    // Figures and split bars. Each becomes a child, with this panel as its owner and in its view.

    template <typename Figure>
    Figure* AddFigure(std::unique_ptr<Figure> figure)
    {
        Figure* added = figure.get();
        InsertFigure(FigureCount(), std::move(figure));
        return added;
    }
    void InsertFigure(int index, std::unique_ptr<CQXDrawObj> figure);
    /// Takes the figure out of the panel, the zoom and the view; null when it is not this panel's.
    std::unique_ptr<CQXDrawObj> TakeFigure(const CQXBase* figure);
    /// The same, and deletes it once the running handlers have returned.
    void RemoveFigure(const CQXBase* figure) { DeleteLater(TakeFigure(figure)); }
    template <typename Bar>
    Bar* AddSplitBar(std::unique_ptr<Bar> bar)
    {
        Bar* added = bar.get();
        AdoptSplitBar(std::move(bar));
        return added;
    }
    void RemoveSplitBars();

    int FigureCount() const { return static_cast<int>(m_figures.size()); }
    /// The figures of that class, in order. The list is a copy, so figures may be removed while it is walked.
    template <typename Figure = CQXDrawObj>
    std::vector<Figure*> GetFigures() const
    {
        std::vector<Figure*> figures;
        for (const auto& figure : m_figures) {
            if (auto* match = dynamic_cast<Figure*>(figure.get()))
                figures.push_back(match);
        }
        return figures;
    }
    std::vector<SplitBar*> GetSplitBars() const;
    /// The first child with the id, and its place among the children; null (and the place the child count) when
    /// none has it.
    CQXBase* FindFigureById(std::int32_t id, int* index = nullptr) const;
    /// By position among the children; null when out of range.
    CQXBase* GetFigureAt(int index) const;
    /// The first visible figure under the point.
    CQXDrawObj* HitTestFigure(QPoint pos) const;

    virtual CQXMinuteFigure* GetTopFigure() const { return nullptr; }
    virtual CQXMinuteFigure* GetBottomFigure() const { return nullptr; }
    virtual CQXMinuteFigure* GetMainFigure() const { return nullptr; }
    virtual bool HasOverlays() const { return false; }
    /// A stock that waits for the panel's data before it is laid over the chart: a panel with overlays keeps one.
    virtual bool TakePendingItem() { return false; }
    virtual void SetPendingItem(const StockRecord&) {}
    virtual bool HasPendingItem() const { return false; }
    /// Changes the painter style of every figure that has a painter.
    void ModifyFigurePainterFlags(std::uint32_t add, std::uint32_t remove);
    /// Unselects the lines and titles of all figures.
    virtual void ClearHighlights();

    // View and layout

    bool SetViewDeep(CQXView* view, bool registerSelf) override;
    /// Puts one figure, and the panel, on the view's drawing list.
    bool RegisterFigure(CQXBase* figure);
    /// Takes the figures, and with `self` the panel, off the view's drawing list.
    void DetachFromView(bool self);
    /// Without a view: DetachFromView. With one: SetViewDeep, the panel itself registered with `self`.
    void AttachChildrenToView(CQXView* view, bool self)
    {
        if (view)
            SetViewDeep(view, self);
        else
            DetachFromView(self);
    }
    /// Stores the rectangle, then SetLayoutRect.
    bool MoveRect(const Rect& rect, CQXView* view) override;
    /// Gives a zoomed figure the whole rectangle and answers true; a derived panel calls this first
    /// and lays its figures out when it answers false.
    virtual bool SetLayoutRect(const Rect& rect, CQXView* view);
    void Recalc() override;
    void NotifyUpdate(CQXView* view, const UpdateHint& hint = {}) override;

    bool IsZoomed() const { return !m_zoomed.isNull(); }
    /// Lets the figure fill the panel, or ends that.
    virtual void ToggleZoom(CQXBase* figure);
    /// Hides every child but one; for null shows them all.
    void HideOthers(const CQXBase* keep);

    // The mouse goes to the first visible child under it, in display order. A press needs the
    // child's state Active or TakesPresses, a move Active or TakesMoves.

    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonDblClk(const MouseEvent& event, CQXView* view) override;
    bool HitTestMouseMove(const MouseEvent& event) override;
    bool RouteRButtonUp(const MouseEvent& event);
    /// A panel is placed by its view and has no handles to drag.
    int GetHandleCount() const override { return 0; }
    std::optional<QCursor> GetHandleCursor(int) const override { return std::nullopt; }
    /// A panel whose crosshair follows the mouse takes the style FollowsMouse and moves it here.
    void MoveHandleTo(int, QPoint, CQXView*) override {}

    // The crosshair

    /// 0 is off; the panels give 1 and 2 their meaning.
    int GetCursorMode() const { return m_cursorMode; }
    void SetCursorMode(int mode) override { m_cursorMode = mode; }
    bool ExitCursorMode() override;
    /// Puts the crosshair on a bar, at a height; (-1, -1) removes it.
    virtual void MoveCursorTo(int /*index*/, int /*y*/, CQXView*) {}
    virtual int GetCursorBarIndex() const { return -1; }
    virtual std::optional<QPoint> GetPointOfIndex(int /*index*/, const CQXMinuteFigure*) const { return std::nullopt; }
    virtual int GetPanelValue() const { return m_panelValue; }
    virtual void SetPanelValue(int value) { m_panelValue = value; }
    /// The time of a minute index of the panel's stock.
    QString GetTipText(int index, TimeTextKind kind) const override;

    /// The bounds of the percentage scale that overlaid stocks share are GetScaleTop and GetScaleBottom.
    virtual bool ResetPercentScale() { return false; }
    /// A hook for the units; nothing here.
    virtual void OnPanelHook(int /*kind*/, int /*value*/, void* /*data*/, CQXView* /*view*/) {}

    /// Null until the panel has a view, and for a panel that has not enabled them.
    CHoverTip* GetTipBox(TipBox box) const { return m_tipBoxes[static_cast<std::size_t>(box)].get(); }

    AttachedTable* GetAttachedTable() const { return m_table.get(); }
    /// Shows the values in the attached table, which is first rebuilt when its kind or the options have
    /// changed. Without a view the table is only repainted. Null when there is no table.
    AttachedTable* ShowAttachedTable(const QStringList& values, std::uint32_t kind, CQXView* view);
    void LayoutAttached(bool show, const Rect& rect) override;

    // Data

    /// One request cycle through the view, once the panel has a view and a stock.
    void RequestData() override;
    /// Passed on to those figures that the view does not serve itself.
    void OnData(const CommEvent& event, CQXView* view) override;
    void OnData2(const CommEvent& event, CQXView* view) override;
    /// Deletes the stock's local bars of all periods.
    static void DeleteStockCacheFiles(const StockCode& code);

protected:
    /// A bit of the table options: the table stands at the bottom of the panel.
    static constexpr std::uint32_t kTableAtBottom = 0x8;
    static constexpr std::uint32_t kDefaultTableOptions = 0x5;

    /// From the next SetViewDeep on.
    void EnableTipBoxes() { m_hasTipBoxes = true; }
    void SetAttachedTableKind(std::uint32_t kind) { m_tableKind = kind; }
    void SetAttachedTableOptions(std::uint32_t options) { m_tableOptions = options; }

private:
    void Adopt(CQXBase& child);
    void AdoptSplitBar(std::unique_ptr<SplitBar> bar);
    CQXBase* ChildAt(QPoint pos, std::uint8_t neededState) const;
    void RegisterExtras(CQXView& view);
    void CreateTipBoxes(CQXView& view);
    void CreateAttachedTable(CQXView& view);

    std::vector<std::unique_ptr<CQXDrawObj>> m_figures;
    std::vector<std::unique_ptr<SplitBar>> m_splitBars;
    std::array<std::unique_ptr<CHoverTip>, 3> m_tipBoxes;
    std::unique_ptr<AttachedTable> m_table;
    QPointer<CQXBase> m_zoomed;
    int m_panelValue = -1;
    int m_cursorMode = 0;
    bool m_hasTipBoxes = false;
    std::uint32_t m_tableKind = 0;
    std::uint32_t m_tableOptions = kDefaultTableOptions;
    std::uint32_t m_builtTableOptions = kDefaultTableOptions;
};

} // namespace kav
KAV_CHART_END_EXPORTS
