/*
 * Gives page objects their ids, their links to view, owner and children, their stored record and a
 * default drag. A press hands a tracker to the view, and the drop comes back through SetRect,
 * Recalc and the owner's OnChildMoved. View, owner and children are held by pointers that turn
 * null when the target dies, so they are tested before use. Serial ids come from one counter
 * without a lock, so objects must not be created on several threads at once.
 */
#include "drawbase/objects/qx_base.h"

#include "drawbase/drawing/window_utils.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/settings/data_paths.h"
#include "platform/archive.h"
#include "platform/files.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>

namespace kav {
namespace {

/// The default drag keeps the mouse this far from the edges of the page.
constexpr QSize kDragMargin{10, 15};

// NextSerialId skips these and SetFixedId accepts them at any time. An id added to FixedId but not
// here could also be given out as a serial id.
constexpr std::array<std::int32_t, 7> kFixedIds{FixedId::GannSquare, FixedId::GannHexagon, FixedId::SplitBar1,
                                                FixedId::SplitBar2,  FixedId::SplitBar3,   FixedId::SplitBar4,
                                                FixedId::MainFigure};

std::int32_t lastSerialId = 0;

bool IsFixedId(std::int32_t id)
{
    return std::ranges::find(kFixedIds, id) != kFixedIds.end();
}

std::int32_t NextSerialId()
{
    // From 65535 the loop steps over SplitBar1 (65536) and SplitBar2 (65537) and goes on to 65538.
    do
        ++lastSerialId;
    while (IsFixedId(lastSerialId));
    return lastSerialId;
}

CQXView* CurrentViewOfHost()
{
    const CWekMainHost* host = GetMainHost();
    return host ? host->GetCurrentView() : nullptr;
}

void WriteRect(ByteWriter& out, const Rect& rect)
{
    out.I32(rect.left).I32(rect.top).I32(rect.right).I32(rect.bottom);
}

/// Farther than any drawing of a chart reaches. A stored rectangle that goes beyond it is damaged: it is pulled back,
/// so that no layout walks through billions of pixels and no width overflows.
constexpr std::int32_t kFarthestCoordinate = 1 << 20;

Rect ReadRect(ByteReader& in)
{
    const auto coordinate = [&in] { return std::clamp(in.I32(), -kFarthestCoordinate, kFarthestCoordinate); };
    // Each call consumes the next number, so the order must stay that of WriteRect.
    const int left = coordinate();
    const int top = coordinate();
    const int right = coordinate();
    return {left, top, right, coordinate()};
}

} // namespace

CQXBase::CQXBase() : m_id(NextSerialId()), m_view(CurrentViewOfHost()) {}

CQXBase::CQXBase(const Rect& rect) : m_rect(rect), m_id(NextSerialId()) {}

CQXBase::~CQXBase() = default;

void CQXBase::DeleteLater(std::unique_ptr<CQXBase> object)
{
    if (!object)
        return;
    if (CQXView* view = object->View()) {
        view->InvalidateObject(object.get());
        view->RemoveDrawObject(object.get());
    }
    // Qt's event loop takes over the ownership. Without release the unique_ptr would delete the
    // object on return, while one of its handlers may still be on the stack.
    object.release()->deleteLater();
}

void CQXBase::Serialize(ArchiveWriter& out) const
{
    out.I32(m_id);
    WriteRect(out, m_rect);
    WriteRect(out, m_oldRect);
    out.I32(m_userPair.x()).I32(m_userPair.y()).U32(m_style).U8(m_visible);
}

void CQXBase::Deserialize(ArchiveReader& in)
{
    // 4 for the id, 16 for each rectangle, 8 for the user pair, 4 for the style and 1 for visible.
    constexpr int kStoredSize = 49;
    // The record is taken as a whole, so a short archive is noticed before the first member
    // changes.
    ByteReader record = in.Sub(kStoredSize);
    if (!in.Ok())
        return;
    m_id = record.I32();
    m_rect = ReadRect(record);
    m_oldRect = ReadRect(record);
    // The braces guarantee that x is read before y; function call parentheses would leave the
    // order open.
    m_userPair = {record.I32(), record.I32()};
    m_style = record.U32();
    m_visible = record.U8() != 0;
}

bool CQXBase::SetFixedId(std::int32_t id, DragMode dragMode)
{
    // Compared unsigned, so negative ids count as very large and pass. With lastSerialId at 40,
    // the ids 0 to 40 are refused unless fixed, while 41 and -1 are accepted.
    if (!IsFixedId(id) && static_cast<std::uint32_t>(id) <= static_cast<std::uint32_t>(lastSerialId))
        return false;
    m_id = id;
    m_dragMode = dragMode;
    return true;
}

CQXView* CQXBase::GetView() const
{
    return View() ? View() : CurrentViewOfHost();
}

void CQXBase::SetView(CQXView* view)
{
    m_view = view;
}

bool CQXBase::SetViewDeep(CQXView* view, bool registerSelf)
{
    // Detaching goes through SetView(nullptr), as a null view is refused here. Only the object
    // itself is linked below; m_children is not walked.
    if (!view)
        return false;
    SetView(view);
    if (registerSelf)
        view->AddDrawObject(*this);
    return true;
}

std::vector<CQXBase*> CQXBase::GetChildren() const
{
    std::vector<CQXBase*> children;
    for (const QPointer<CQXBase>& child : m_children) {
        if (child)
            children.push_back(child);
    }
    return children;
}

void CQXBase::AddChild(CQXBase& child)
{
    InsertChild(static_cast<int>(m_children.size()), child);
}

void CQXBase::InsertChild(int index, CQXBase& child)
{
    // A child already in the list is moved, not doubled, and the index counts without it:
    // inserting A at 2 into A, B, C gives B, C, A. The clamp must follow, since the list may just
    // have shrunk.
    RemoveChild(child);
    m_children.emplace(m_children.begin() + std::clamp<int>(index, 0, m_children.size()), &child);
}

void CQXBase::RemoveChild(const CQXBase& child)
{
    // Entries whose object has died are swept out as well.
    std::erase_if(m_children, [&](const QPointer<CQXBase>& entry) { return !entry || entry.data() == &child; });
}

CQXBase* CQXBase::FindChildById(std::int32_t id) const
{
    for (const QPointer<CQXBase>& child : m_children) {
        if (child && child->IsObjectId(id))
            return child;
    }
    return nullptr;
}

void CQXBase::Show(bool show, CQXView* view)
{
    if (m_visible == show)
        return;
    m_visible = show;
    // GetOldRect is what a repaint covers, so it must name the present area before Invalidate.
    m_oldRect = m_rect;
    Invalidate(view);
}

void CQXBase::SetPrintMode(bool on)
{
    if (on)
        RemoveStyle(ObjectStyle::PrintOff);
    else
        AddStyle(ObjectStyle::PrintOff);
}

void CQXBase::SetRect(const Rect& rect)
{
    // Storing is left to MoveRect, whose base version keeps nothing; a class that does not
    // override it stays where it is.
    if (View())
        MoveRect(rect, View());
}

void CQXBase::Invalidate(CQXView* view)
{
    if (CQXView* target = view ? view : View())
        target->InvalidateObject(this);
}

void CQXBase::InvalidateArea(const Rect& area)
{
    if (View())
        View()->InvalidateArea(area);
}

void CQXBase::InvalidateOverlay()
{
    if (View())
        View()->InvalidateOverlay(m_rect);
}

ExportResult CQXBase::Export(const QString& path, ExportKind kind)
{
    CQXView* view = GetView();
    if (!view)
        return ExportResult::Failed;
    if (kind != ExportKind::Picture) {
        view->ShowMessage("对不起，此页面仅支持图形方式的导出！");
        return ExportResult::Unsupported;
    }
    // A cross cast, as CQXView is mixed into a widget and is not one itself; it gives null when
    // the view is no widget.
    if (SaveWindowImage(path, dynamic_cast<QWidget*>(view)))
        return ExportResult::Done;
    view->ShowMessage("保存失败");
    return ExportResult::Failed;
}

std::optional<Rect> CQXBase::GetDragLimitRect(QPoint) const
{
    if (!View())
        return std::nullopt;
    return View()->GetPageRect().Deflated(kDragMargin.width(), kDragMargin.height());
}

bool CQXBase::OnLButtonDown(const MouseEvent& event, CQXView*)
{
    const std::optional<Rect> limit = IsVisible() && View() ? GetDragLimitRect(event.pos) : std::nullopt;
    if (!limit)
        return false;
    // Capturing this is allowed because the view drops the tracker when the object dies. The owner
    // is told last, so that it finds the new rectangle and layout in place.
    const auto dropped = [this](const Rect& rect) {
        SetRect(rect);
        Recalc();
        if (m_owner)
            m_owner->OnChildMoved(*this);
    };
    View()->StartTracking(*this, std::make_unique<RectDragTracker>(m_rect, event.pos, m_dragMode, *limit,
                                                                   RectDragTracker::Look::HalfTone, dropped));
    return true;
}

void CQXBase::OnPanelOpened(const PanelSetup& setup)
{
    if (!setup.isNew)
        OnStockChanged(setup.stock);
}

QString CQXBase::GetObjectDataPath()
{
    return GetDataPath(DataPathKind::SaveDrawInfo);
}

void DelayedRequestTimerProc(QTimer& timer, CQXBase* object)
{
    // Stopped first, so that a repeating timer sends one request per arming.
    timer.stop();
    if (object)
        object->RequestData();
}

} // namespace kav
