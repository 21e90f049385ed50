#pragma once

#include "drawbase/export.h"

#include "drawbase/objects/input_events.h"
#include "drawbase/objects/mouse_tracker.h"
#include "drawbase/objects/object_types.h"
#include "drawbase/objects/watched.h"
#include "platform/gui/menu_model.h"
#include "platform/gui/rect.h"
#include "platform/owner_token.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

class ArchiveReader;
class ArchiveWriter;
class CQXDC;
class CQXView;
struct CommEvent;
struct PanelSetup;
struct RequestCycle;
struct StockRecord;

/// Takes the server's answers.
class CQXDataReceiver {
public:
    /// Every answer of the page; the receiver keeps those of the current cycle that are its own.
    virtual void OnData(const CommEvent&, CQXView*) {}
    /// Answers that the server pushes without being asked.
    virtual void OnData2(const CommEvent&, CQXView*) {}

protected:
    ~CQXDataReceiver() = default;
};

/// Carries a name.
class CQXNamed {
public:
    /// A null text leaves the name as it was.
    void SetName(const QString& name)
    {
        if (!name.isNull())
            m_name = name;
    }
    const QString& GetName() const { return m_name; }

protected:
    ~CQXNamed() = default;

private:
    QString m_name;
};

/// The root of everything drawn on a chart page: panels, figures, tables, line drawings, tips.
/// It declares all that a view asks of its objects; most defaults do nothing.
///
/// Objects are QObjects so that they can be held by QPointer and own timers, but they are owned
/// by smart pointers and never by a QObject parent. An object that may have a handler running is
/// released with DeleteLater.
///
/// Painting has two layers. Draw paints the page picture, which is kept until Invalidate is called.
/// DrawOverlay paints over that picture on every update: the crosshair, the values at the cursor
/// and all else that follows the mouse belong there, with InvalidateOverlay to show a change.
class CQXBase : public QObject, public CQXDataReceiver, public CQXNamed {
public:
    /// In the current view of the chart host, if there is one.
    CQXBase();
    /// Without a view.
    explicit CQXBase(const Rect& rect);
    ~CQXBase() override;

    /// Takes the object out of its view now and deletes it once the running handlers have returned.
    static void DeleteLater(std::unique_ptr<CQXBase> object);

    /// 49 bytes: id, rectangle, old rectangle, user pair, style, visible. Derived classes append theirs.
    virtual void Serialize(ArchiveWriter& out) const;
    /// Leaves the object as it was when the record is cut short; the reader then has failed.
    virtual void Deserialize(ArchiveReader& in);

    // Identity and links

    std::int32_t GetId() const { return m_id; }
    bool IsObjectId(std::int32_t id) const { return m_id == id; }
    /// Takes one of FixedId, or any id that has not been given out yet.
    bool SetFixedId(std::int32_t id, DragMode dragMode);
    /// The position of a sub-figure in its panel, by which indicator answers find it.
    int GetFigureIndex() const { return m_figureIndex; }
    void SetFigureIndex(int index) { m_figureIndex = index; }
    bool HasFigureIndex(int index) const { return m_figureIndex == index; }
    void SetUserPair(int a, int b) { m_userPair = {a, b}; }

    /// The object's own view, else the current view of the chart host.
    CQXView* GetView() const;
    /// The object's own view; null while it has none.
    CQXView* View() const { return m_view.Get(); }
    virtual void SetView(CQXView* view);
    /// Gives the view to the object and its children and registers them with it.
    virtual bool SetViewDeep(CQXView* view, bool registerSelf);
    CQXBase* GetOwner() const { return m_owner; }
    void SetOwner(CQXBase* owner) { m_owner = owner; }

    /// The living children in display order. They are not owned through this list.
    std::vector<CQXBase*> GetChildren() const;
    void AddChild(CQXBase& child);
    void InsertChild(int index, CQXBase& child);
    void RemoveChild(const CQXBase& child);
    /// The first child with the id, or null.
    CQXBase* FindChildById(std::int32_t id) const;
    /// The first living child, in display order, that passes the test; null when none does.
    template <typename Test>
    CQXBase* FindChild(Test test) const
    {
        for (const QPointer<CQXBase>& child : m_children) {
            if (child && test(*child))
                return child;
        }
        return nullptr;
    }
    /// Drops the data and the children that the object owns.
    virtual void ClearData() {}

    // Style, state and visibility

    std::uint32_t GetStyle() const { return m_style; }
    void AddStyle(std::uint32_t mask) { m_style |= mask; }
    void RemoveStyle(std::uint32_t mask) { m_style &= ~mask; }
    bool TestStyle(std::uint32_t mask) const { return (m_style & mask) != 0; }
    void AddState(std::uint8_t mask) { m_state |= mask; }
    bool TestState(std::uint8_t mask) const { return (m_state & mask) != 0; }
    virtual void Show(bool show, CQXView* view = nullptr);
    /// As last set by Show; IsVisible also needs the style Hidden to be clear.
    bool IsShown() const { return m_visible; }
    bool IsVisible() const { return m_visible && !TestStyle(ObjectStyle::Hidden); }
    bool IsActive() const { return IsVisible() && TestState(ObjectState::Active); }
    virtual void SetPrintMode(bool on);

    // Geometry

    const Rect& GetRect() const { return m_rect; }
    /// Tables answer their inner area.
    virtual Rect GetDrawRect() const { return m_rect; }
    /// The area that a repaint of the object covers.
    virtual Rect GetOldRect() const { return m_oldRect; }
    /// MoveRect in the object's own view; nothing without one.
    virtual void SetRect(const Rect& rect);
    /// Stores the rectangle and repaints the old and the new area. Panels lay themselves out here.
    virtual bool MoveRect(const Rect&, CQXView*) { return false; }
    /// Lays the children out again.
    virtual void Recalc() {}
    /// A child was dragged.
    virtual void OnChildMoved(CQXBase&) {}
    /// Fonts, colours or a formula changed.
    virtual void NotifyUpdate(CQXView*, const UpdateHint& = {}) {}
    /// Shows or hides the panel's attached table, and places it when the rectangle is not empty.
    virtual void LayoutAttached(bool /*show*/, const Rect&) {}

    // Painting

    /// Paints into the page picture; dc.GetClipBox() tells what is needed.
    virtual void Draw(CQXDC&, CQXView*) {}
    virtual void DrawBackground(CQXDC&) {}
    /// What of its rectangle Draw fills whole, on screen, whatever was there: the page need not be filled there
    /// first. Empty by default.
    virtual Rect GetOpaqueRect() const { return {}; }
    /// Paints over the page picture. Keep it cheap.
    virtual void DrawOverlay(CQXDC&, CQXView*) {}
    /// The selection marks.
    virtual void DrawHandles(CQXDC&, const Rect& /*clip*/) {}
    /// True for an object that lives on the overlay alone, so that moving it keeps the page picture.
    virtual bool IsOverlayOnly() const { return false; }
    /// Has the given view, else its own, draw the object again.
    void Invalidate(CQXView* view = nullptr);
    void InvalidateArea(const Rect& area);
    /// Repaints the overlay within the object's rectangle; the page picture stays.
    void InvalidateOverlay();
    /// Here pictures only; a failure and any other kind are reported to the user.
    virtual ExportResult Export(const QString& path, ExportKind kind);

    // Mouse and keys. A handler answers whether it used the event.

    /// Here: drags the object along its drag mode.
    virtual bool OnLButtonDown(const MouseEvent& event, CQXView* view);
    virtual bool OnLButtonDblClk(const MouseEvent&, CQXView*) { return false; }
    virtual bool OnLButtonUp(const MouseEvent&, CQXView*) { return false; }
    virtual bool OnMouseMove(const MouseEvent&, CQXView*) { return false; }
    virtual bool OnRButtonDown(const MouseEvent&, CQXView*) { return false; }
    virtual bool OnRButtonUp(const MouseEvent&, CQXView*) { return false; }
    /// Claims a hovering mouse, usually to show a cursor of its own with CQXView::SetMouseCursor.
    virtual bool HitTestMouseMove(const MouseEvent&) { return false; }
    /// After OnMouseMove: the place for data tips.
    virtual bool OnMouseMoveTrack(const MouseEvent&, CQXView*) { return false; }
    virtual bool OnMouseWheel(const WheelEvent&) { return false; }
    /// Offered to the view's current panel first.
    virtual bool OnKeyDown(const KeyEvent&) { return false; }
    /// Offered next to the selected objects, then to all.
    virtual bool OnKeyboard(const KeyEvent&, CQXView*) { return false; }

    void SetDragMode(DragMode mode) { m_dragMode = mode; }
    /// Where the mouse may go during a drag; none forbids the drag.
    virtual std::optional<Rect> GetDragLimitRect(QPoint pressedAt) const;

    /// Whether the view finds the object in this area.
    virtual bool IntersectsRect(const Rect&) const { return false; }
    /// What lies under the point: 0 for nothing, else a handle that the next three get back.
    virtual int HitTestHandle(QPoint, CQXView*, HitMode) { return 0; }
    virtual std::optional<QCursor> GetHandleCursor(int /*handle*/) const { return std::nullopt; }
    virtual void MoveHandleTo(int /*handle*/, QPoint, CQXView*) {}
    /// A double click on the handle; line drawings show their properties.
    virtual void OnDragHook(int /*handle*/, CQXView*) {}

    // Commands and menus

    virtual bool OnCommand(CommandId, int /*argument*/ = 0) { return false; }
    /// A text typed for the object; 0 when it did nothing with it.
    virtual int OnText(const QString&) { return 0; }
    /// Answers a count for FigureCommand::Count, else 1 when it acted.
    virtual int OnFigureCommand(CQXView*, FigureCommand, bool /*force*/) { return 0; }
    /// The menu for a right click at the point.
    virtual std::optional<int> GetContextMenuId(QPoint) const { return std::nullopt; }
    /// Checks, renames or removes the items that depend on the object.
    virtual void PrepareContextMenu(MenuItems&) {}
    virtual void SetCursorMode(int) {}
    /// Leaves the crosshair or a zoom; true when there was something to leave.
    virtual bool ExitCursorMode() { return false; }
    virtual bool GetDataTipTexts(DataTipTexts&, int /*index*/, QPoint) { return false; }
    /// The steps, in per cent of the shown range, by which the object zooms in and out.
    virtual double GetScaleTop() const { return 50.0; }
    virtual double GetScaleBottom() const { return -50.0; }
    /// The label of a position on the time axis.
    virtual QString GetTipText(int /*index*/, TimeTextKind) const { return {}; }

    // The stock and its data

    virtual const StockRecord* GetStockInfo() const { return nullptr; }
    /// The stock that the object shows; null here.
    const StockRecord* GetStock() const { return GetStockInfo(); }
    /// Only keeps the record.
    virtual void SetStockInfo(const StockRecord&) {}
    /// Takes a newer record of the same stock.
    virtual bool ChangeStock(const StockRecord&) { return false; }
    /// A panel switches to this stock.
    virtual bool OnStockChanged(const StockRecord&) { return false; }
    /// The view shows this panel for a page, after making or re-attaching it. Here a panel that is
    /// not new gets OnStockChanged; one that needs the period or the page overrides this.
    virtual void OnPanelOpened(const PanelSetup& setup);
    /// The view is about to open another page: the panel hides the windows that it has put on the view.
    virtual void OnPanelLeft() {}
    /// Runs one request cycle; see CQXView::RunRequestCycle.
    virtual void RequestData() {}
    /// Adds the object's data requests to the cycle.
    virtual void MakeDataRequest(RequestCycle&) {}
    /// Adds its push registrations.
    virtual void MakePushRequest(RequestCycle&) {}

    /// What the object puts into the owner field of its requests.
    std::uint32_t GetOwnerValue() const { return m_token.Value(); }

    /// The folder of the user's line drawings.
    static QString GetObjectDataPath();

protected:
    Rect m_rect;
    Rect m_oldRect;

private:
    std::int32_t m_id;
    OwnerToken m_token;
    std::vector<QPointer<CQXBase>> m_children;
    QPointer<CQXBase> m_owner;
    Watched<CQXView> m_view;
    QPoint m_userPair;
    std::uint32_t m_style = 0;
    std::uint8_t m_state = 0;
    DragMode m_dragMode = DragMode::Both;
    bool m_visible = true;
    int m_figureIndex = 0;
};

/// Where the delay of a data request ends: stops the timer and, when it was armed for an object, sends that
/// object's request.
void DelayedRequestTimerProc(QTimer& timer, CQXBase* object);

/// The option word of the drawing library; chart answers are taken while it is not 0.
constexpr int GetChartOptionFlags()
{
    return 1;
}

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
