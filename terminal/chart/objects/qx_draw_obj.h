#pragma once

#include "chart/export.h"

#include "chart/objects/figure_button.h"
#include "drawbase/objects/qx_base.h"
#include "drawbase/view/object_list.h"
#include "foundation/records/stock_record.h"
#include "platform/gui/menu_model.h"

#include <QByteArrayView>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct Answer;
struct CommEvent;
class CWekCoolTab;

/// The eight handles of a rectangle, clockwise.
namespace Handle {
enum : int { None = 0, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
} // namespace Handle

/// The history replay of a figure. The K-line figure gives it its behaviour.
class CQXReplay {
public:
    bool IsReplaying() const { return m_replay.running; }
    int GetReplayEnd() const { return m_replay.end; }
    int GetReplayStep() const { return m_replay.step; }

    virtual void StartReplay() { m_replay.running = true; }
    virtual void StopReplay() { m_replay.running = false; }
    virtual void StepReplay(int /*bars*/) {}
    /// The position that a replay goes on from, kept within the figure's bars.
    virtual void SetReplayPosition(int /*position*/) {}
    /// The date key of the bar at a replay position, and the reverse.
    virtual std::optional<std::uint32_t> GetReplayDate(int /*index*/) const { return std::nullopt; }
    virtual int FindReplayIndex(std::uint32_t /*date*/) const { return -1; }
    virtual void DrawReplay(CQXDC&, CQXView*) {}

protected:
    ~CQXReplay() = default;

    struct ReplayState {
        bool running = false;
        int step = 0;
        int start = 0;
        int end = 0;
        int firstVisible = 0;
    };
    ReplayState m_replay;
};

/// A drawing object that can be placed, selected and resized, and that shows a stock. Every
/// figure, panel, table, list, split bar and line drawing derives from it.
class CQXDrawObj : public CQXBase, public CQXReplay {
public:
    CQXDrawObj();
    explicit CQXDrawObj(const Rect& rect);
    ~CQXDrawObj() override;

    /// Answers that come with two more values: both go to OnData, and the answer is -1.
    int OnDataEx(int /*unused*/, const CommEvent& event, CQXView* view, int /*unused*/)
    {
        OnData(event, view);
        return -1;
    }
    int OnDataEx2(int /*unused*/, const CommEvent& event, CQXView* view, int /*unused*/)
    {
        OnData(event, view);
        return -1;
    }

    /// Drops the copy of the stock record.
    void ClearData() override;
    /// The rectangle, as the panels test it for the mouse.
    Rect GetBounds() const { return GetRect(); }
    bool MoveRect(const Rect& rect, CQXView* view) override;
    /// Keeps the top left corner.
    virtual void SetSize(QSize size, CQXView* view);
    /// Also shows or hides the children, but not their children.
    void Show(bool show, CQXView* view = nullptr) override;

    /// Shows only the given sub-object, or hides them all.
    virtual void ShowChildren(const CQXBase* only, bool hideAll);

    /// Whether the object is there to take the release.
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;

    /// The object that the user works on inside this one; none here.
    virtual CQXBase* GetActiveObject() const { return nullptr; }
    /// The page tells the object of a stock it chose; 0 when the object has no use for it.
    virtual bool OnViewNotify(int /*event*/, const StockCode& /*code*/) { return false; }
    /// The cursor of another object moved; 0 when this one does not follow it.
    virtual int OnCursorNotify(int /*index*/, int /*kind*/) { return 0; }
    /// Adds what the object knows to an export; nothing here.
    virtual void FillExportInfo(QStringList& /*rows*/, int /*kind*/) {}
    /// Passes a change on to the objects that this one carries; nothing here.
    virtual void NotifySubObjects(int /*hint*/, int /*value*/, void* /*data*/) {}
    /// The folder of the user's line drawings (the data folder of kind 1).
    static QString GetDataFolder() { return GetObjectDataPath(); }

    // Handles are numbered from 1; for a plain object see Handle.
    virtual int GetHandleCount() const { return Handle::Left; }
    /// None for a handle that is not shown.
    virtual std::optional<QPoint> GetHandlePoint(int handle) const;
    /// The square in which a handle is hit; empty when it has no point.
    Rect GetHandleRect(int handle) const;
    std::optional<QCursor> GetHandleCursor(int handle) const override;
    void DrawHandles(CQXDC& dc, const Rect& clip) override;
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    /// HitTestHandle as a press in the owner's view.
    int HitTestHandleInView(QPoint pos);
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;
    bool IntersectsRect(const Rect& rect) const override;

    const StockRecord* GetStockInfo() const override { return m_stock ? &*m_stock : nullptr; }
    void SetStockInfo(const StockRecord& stock) override { m_stock = stock; }
    void ClearStockInfo() { m_stock.reset(); }
    bool ChangeStock(const StockRecord& stock) override;

    CFigureButtonList& GetButtons() { return m_buttons; }

    /// Shows a numbered menu (with `subMenu` from 0, that sub-menu of it) as a tab list in the view's window: every
    /// item with a text becomes a tab with its command as its value. True when the list is there, also when it was
    /// shown before; false without a view window, or without such a menu or sub-menu.
    bool ShowMenuAsList(CQXView* view, int menuId, int subMenu, std::uint32_t listStyle);
    /// Null until ShowMenuAsList made it.
    CWekCoolTab* GetPopupList() const;
    /// Where the numbered menus come from; the program sets it at start. Gives back the one before.
    using MenuSource = std::function<std::optional<MenuItems>(int menuId)>;
    static MenuSource SetMenuSource(MenuSource source);

    // Answers. An answer's items follow its 20-byte head; an offset counts from the first item.

    /// Whether this object built the request.
    bool IsOwnAnswer(const Answer& answer) const;
    /// The offset of the stock's item among items of a code, a count and that many records of 24 bytes; -1 for
    /// none. A null stock stands for the object's own.
    int FindStockInAnswerA(const Answer& answer, const StockRecord* stock = nullptr) const;
    /// The same for items of a code, 8 bytes, a count and that many records of 8 bytes.
    int FindStockInAnswerB(const Answer& answer, const StockRecord* stock = nullptr) const;
    /// The entry search of the broker queues; the same as FindStockInAnswerB.
    int FindStockVarEntry(const Answer& answer, const StockRecord* stock = nullptr) const
    {
        return FindStockInAnswerB(answer, stock);
    }
    /// Among real-time items: without `all`, the first item of the stock and its index; with `all`, every item of
    /// the stock is appended and the answer is the size of `all`. -1 without `item` or without a stock.
    int FindStockInAnswerC(const Answer& answer, QByteArrayView* item, const StockRecord* stock = nullptr,
                           std::vector<QByteArrayView>* all = nullptr) const;
    /// Whether the answer's own stock is the stock, as the code table knows it.
    virtual bool IsAnswerForStock(const Answer& answer, const StockRecord* stock = nullptr) const;

    /// A domestic stock of sub-type 6, on any exchange.
    static bool IsDomesticSubtype6(std::uint16_t marketType);

    /// Tells the window that edits chart data, while one is open, whose data has changed; null when a panel goes.
    static void SendToDataWindow(CQXDrawObj* panel);
    /// That window listens for as long as `window` lives.
    static void SetDataWindow(QObject* window, std::function<void(CQXDrawObj*)> listener);
    /// Null while none is open.
    static QObject* GetDataWindowObject();

protected:
    static void DrawHandleMark(CQXDC& dc, QPoint center);
    /// The list of ShowMenuAsList, not yet in a window.
    virtual CWekCoolTab* CreatePopupList(std::uint32_t listStyle);
    /// The next ShowMenuAsList builds the list afresh.
    void DeletePopupList();

private:
    std::optional<StockRecord> m_stock;
    CFigureButtonList m_buttons;
    ObjectList m_subObjects;
    QPointer<CWekCoolTab> m_popupList; ///< owned
};

} // namespace kav
KAV_CHART_END_EXPORTS
