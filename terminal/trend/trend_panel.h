#pragma once

#include "trend/export.h"

#include "chart/objects/cut_base.h"
#include "comm/answer.h"
#include "trend/data/trend_data.h"
#include "trend/trend_kind.h"

KAV_TREND_BEGIN_EXPORTS
namespace kav {

class TrendFigure;

/// How the intraday panels get a stock's news items and show one. The information services provide it.
struct TrendInfoService {
    /// The items, if the answer is a list of intraday news.
    std::function<std::optional<std::vector<TrendInfoItem>>(const Answer&)> read;
    /// Shows the panel's items in the information browser, at the one of that index.
    std::function<void(const StockRecord&, const std::vector<TrendInfoItem>& items, std::size_t current)> open;
};
TrendInfoService SetTrendInfoService(TrendInfoService service);

/// What the intraday panels of one stock or index share: a stack of figures over one time axis,
/// the crosshair with its tips and keys, the time texts and the news marks.
class TrendPanel : public CCutBase {
public:
    virtual const TrendData& GetTrendData() const = 0;

    CQXMinuteFigure* GetTopFigure() const override;
    CQXMinuteFigure* GetBottomFigure() const override;
    /// The figure under the mouse, which keys and menus go to; null before the mouse has been over one.
    CQXMinuteFigure* GetMainFigure() const override;
    /// A line tool's own cursor for its handles, else the crosshair.
    std::optional<QCursor> GetHandleCursor(int handle) const override;
    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    void NotifyUpdate(CQXView* view, const UpdateHint& hint = {}) override;
    /// 0 takes the title row from the price figure.
    void SetPanelValue(int value) override;
    /// Steps the zoom of every figure by `delta` within 0 to 7; the first step only sets level 0. False when
    /// nothing changed.
    bool StepZoom(int delta);
    int GetZoomLevel() const { return m_zoomLevel; }
    /// Back to level 0, the whole day.
    void ResetZoom();

    QString GetTipText(int slot, TimeTextKind kind) const override;
    /// "09:15" to "15:00" for the slots of a day that opens with a call auction; empty past its close.
    QString PreOpenTimeText(int slot) const;
    int GetCursorBarIndex() const override { return m_cursorSlot; }
    void MoveCursorTo(int slot, int y, CQXView* view) override;
    void SetCursorMode(int mode) override;
    std::optional<QPoint> GetPointOfIndex(int slot, const CQXMinuteFigure* figure) const override;
    void DrawOverlay(CQXDC& dc, CQXView* view) override;

    bool OnKeyboard(const KeyEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMoveTrack(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonDblClk(const MouseEvent& event, CQXView* view) override;
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;
    int OnFigureCommand(CQXView* view, FigureCommand command, bool force) override;

    void OnData(const CommEvent& event, CQXView* view) override;
    void OnData2(const CommEvent& event, CQXView* view) override;
    /// Takes an answer of the current cycle, or a push, that is meant for the panel; ignores any other.
    void TakeAnswer(const Answer& answer);

protected:
    /// A figure of the stack, and its part of the height until the user drags a split bar.
    struct Row {
        TrendFigure* figure = nullptr;
        int weight = 1;
    };
    /// The rows of the table beside the crosshair.
    struct CursorTable {
        QStringList values;
        std::uint32_t kind = 0;
    };

    TrendPanel(const Rect& rect, CQXView* view);

    /// Shows these figures, from the top, and hides the other ones that a row has held.
    void SetRows(std::vector<Row> rows);
    std::size_t RowCount() const { return m_rows.size(); }
    /// The proportions of the rows' heights, one for each row.
    void SetRowShares(std::vector<int> shares);
    /// After the rows have been placed, or moved by a split bar.
    virtual void PlaceCompanions() {}
    /// The area that row `index` holds, from which a drag's new share is read; the row figure's rectangle unless
    /// a companion moved it inside its row.
    virtual Rect RowArea(std::size_t index) const;
    void Recalc() override;
    /// Hands the data to every figure that draws it.
    void UpdateFigures(int firstChanged = 0);
    /// Empties the figures and takes the crosshair away, for another stock or day.
    void ResetFigures();
    /// Keeps the record and tells the view.
    void AnnounceStock(const StockRecord& stock);
    void AnnounceKind(TrendKind kind);
    /// The next or previous stock of the page, for PageDown and PageUp; null for other keys.
    const StockRecord* StockForPagingKey(const KeyEvent& event) const;
    bool IsUnit() const;
    /// The figure of the row under the point, or null.
    TrendFigure* RowFigureAt(QPoint pos) const;

    RequestHead MakeHead(RequestType type, const RequestCycle& cycle) const;
    void RequestInfoItems(RequestCycle& cycle) const;
    /// Marks the filled minutes that have news items, and redraws.
    virtual void MarkInfoMines();
    /// The entry of that stock in a real-time push.
    static std::optional<RealTimeEntry> FindPushedQuote(const Answer& answer, const StockCode& stock);
    virtual void OnAnswer(const Answer& answer) = 0;
    virtual TrendData& MutableData() = 0;

    virtual CursorTable GetCursorTable(int slot) const;
    virtual bool HasCrosshair() const { return true; }
    virtual QString InfoTipTitle() const { return "大盘信息地雷"; }
    /// Whether the news that the information browser hands on is taken: on a page of its own, showing today.
    virtual bool TakesBrowserItems() const;
    /// Where the mouse finds the news of a minute: the top strip of the price plot.
    virtual Rect InfoMarkArea() const;
    /// How many slots after the one under the mouse a mark is looked for; three before it always.
    virtual int InfoMarkReachAfter() const { return 2; }
    /// Sets the time, price and percent tips for the slot at that point; the figure under it when none is given.
    void UpdateCursorTips(const TrendFigure* figure, int slot, QPoint point);
    /// Lays the crosshair's table out for a filled slot.
    void FormatDataTip(int slot);
    /// The crosshair at that point of the area: both lines, the horizontal one only for a point with a height.
    virtual void DrawCursorLine(CQXDC& dc, const Rect& area, QPoint point) const;
    /// Whether the figures' legends keep the last cursor when the crosshair goes; else they show the last slot.
    virtual bool KeepsFigureCursors() const { return false; }
    /// Whether the mouse alone takes the crosshair along; where not, it follows once a press or a key showed it.
    virtual bool HoverMovesCursor() const { return true; }
    /// The laid-over figures follow the panel's cursor and zoom; a panel without any has nothing to do.
    virtual void ForEachOverlayCursor(int /*slot*/) {}
    virtual void ForEachOverlayRange(int /*zoomLevel*/) {}

    /// The cursor's slot, else the last that the price figure shows (during a replay, the last replayed).
    int ShownSlot() const;
    /// A price as the table shows it, signed against the previous close; and its change.
    QString PriceText(std::int32_t price) const;
    QString ChangeText(std::int32_t price) const;

private:
    Rect CrosshairArea() const;
    bool OnEnter(const KeyEvent& event);
    /// The slot under the mouse moves the crosshair when `press` is set or HoverMovesCursor answers so; else
    /// only the tips follow the mouse.
    void FollowMouse(QPoint pos, bool press);
    void PlaceTips(QPoint point);
    void HideTips();
    void ShowDataTip();
    void DrawButtons(CQXDC& dc);
    int InfoSlotAt(QPoint pos) const;
    int FindInfoMarkNear(int slot) const;
    /// The slot's first item; with `nearby`, those of the first marked slot near it where the slot has none.
    bool OpenInfoItem(int slot, bool nearby) const;
    bool TakeInfoItems(const Answer& answer);
    QString MultiDayText(int slot, const QDateTime& time, TimeTextKind kind) const;

    std::vector<Row> m_rows;
    std::vector<int> m_rowHeights; ///< their proportions survive a new size
    TrendFigure* m_currentFigure = nullptr;
    int m_cursorSlot = -1;
    int m_cursorY = -1;
    bool m_infoLoaded = false;
    int m_zoomLevel = -1;
};

/// Where an arrow, Home or End takes a cursor at `cursor` (-1: none yet) among `count` slots, of which the
/// figure shows `visible` from `first`. Without Ctrl, Home and End keep to those. None for another key, and for
/// Left at the first slot.
std::optional<int> StepTrendCursor(const KeyEvent& event, int cursor, int count, int first, int visible);

} // namespace kav
KAV_TREND_END_EXPORTS
