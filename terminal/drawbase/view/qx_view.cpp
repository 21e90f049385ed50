/*
 * Holds the current panel, the drawn and selected objects and one mouse tracker of a chart view,
 * and passes calls on to them. The panel is held weakly and may be gone, so the calls meant for it
 * test it first and otherwise do nothing or answer null, zero or false. Changes of content repaint
 * through InvalidateArea, those of the tracker through InvalidateOverlay.
 */
#include "drawbase/view/qx_view.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "platform/archive.h"
#include "platform/gui/commands.h"

#include <QImage>
#include <QWidget>

namespace kav {
namespace {

constexpr int kEdgeMinHeight = 10;
constexpr int kEdgeFadeLines = 6;

/// Fills what of the rectangle `covered` leaves.
void FillUncovered(CQXDC& dc, const Rect& rect, const QRegion& covered, Color color)
{
    // One fill is enough when nothing covered touches the rectangle; otherwise only the pieces
    // left over are filled, so what covers it is not painted over.
    if (covered.isEmpty() || !covered.intersects(rect.ToQRect())) {
        dc.FillSolidRect(rect, color);
        return;
    }
    for (const QRect& piece : QRegion(rect.ToQRect()) - covered)
        dc.FillSolidRect(Rect::From(piece), color);
}

/// The page's lower edge fades out over six lines, and ends in a lighter one.
void DrawBottomEdge(CQXDC& dc, const Rect& rect, const QRegion& covered)
{
    const auto line = [&](int y, Color color) { FillUncovered(dc, {rect.left, y, rect.right, y + 1}, covered, color); };
    // The colour darkens from 30, 31, 34 at step 0 to 25, 26, 29 at step 5.
    for (int step = 0; step < kEdgeFadeLines; ++step)
        line(rect.bottom - 1 - kEdgeFadeLines + step, Rgb(30 - step, 31 - step, 34 - step));
    line(rect.bottom - 1, Rgb(30, 31, 33));
}

} // namespace

CQXView::CQXView() = default;

CQXView::~CQXView()
{
    // Cleared before the panels are released, so that code running while they go does not reach
    // this half-destroyed view through a watch.
    m_watch.Clear();
    ReleasePanels();
}

void CQXView::SetMainHost(CWekMainHost* host)
{
    m_host = host;
}

void CQXView::SetViewRect(const Rect& rect)
{
    if (std::exchange(m_viewRect, rect) != rect)
        InvalidateArea();
}

// An ordinary object may have moved, so the place it left is repainted together with its new one;
// an object of the overlay alone leaves the content beneath untouched.
void CQXView::InvalidateObject(const CQXBase* object)
{
    if (!object)
        InvalidateArea();
    else if (object->IsOverlayOnly())
        InvalidateOverlay(object->GetOldRect());
    else
        InvalidateArea(object->GetOldRect().Normalized().United(object->GetRect().Normalized()));
}

void CQXView::RelayoutAll()
{
    if (m_currentPanel)
        m_currentPanel->MoveRect(GetPageRect(), this);
    InvalidateArea();
}

QImage CQXView::RenderPicture()
{
    return {};
}

void CQXView::EraseBackground(CQXDC& dc, const Rect& rect, const QRegion& covered) const
{
    if (dc.IsPrinting())
        return;
    const Rect area = rect.IsEmpty() ? GetPageRect() : rect;
    const Color color = SchemeColor(IsSplitPart() ? ColorId::Background : ColorId::OuterFrameBackground);
    // Each pixel is filled once: the edge's lines are not filled first.
    const bool edge = !IsSplitPart() && area.Height() >= kEdgeMinHeight;
    // With the area's bottom at 100, this fill ends above row 93, the fade takes rows 93 to 98 and
    // the last line row 99. An area lower than ten rows has no edge and is filled whole.
    FillUncovered(dc, edge ? area.Adjusted(0, 0, 0, -kEdgeFadeLines - 1) : area, covered, color);
    if (edge)
        DrawBottomEdge(dc, area, covered);
}

bool CQXView::RunCommand(CommandId command)
{
    return GetWindow() && SendCommand(GetWindow(), command);
}

void CQXView::TrackPopupMenu(const MenuItems& menu, QPoint pos)
{
    QWidget* window = GetWindow();
    if (!window)
        return;
    // A tip that waits for the mouse to rest would otherwise come up over the menu.
    ShowTip({});
    ShowMenu(menu, window, window->mapToGlobal(pos));
}

CQXBase* CQXView::GetObjectById(int id) const
{
    // Zero stands for the current panel, so no object of the list is looked up under that id.
    if (id == 0)
        return m_currentPanel;
    for (CQXBase* object : m_drawList.Objects()) {
        if (object->IsObjectId(id))
            return object;
    }
    return nullptr;
}

void CQXView::AddViewStyle(std::uint32_t mask, bool repaint)
{
    m_style |= mask;
    if (repaint)
        InvalidateArea();
}

void CQXView::RemoveViewStyle(std::uint32_t mask, bool repaint)
{
    m_style &= ~mask;
    if (repaint)
        InvalidateArea();
}

bool CQXView::TestPanelStyle(std::uint32_t mask) const
{
    return m_currentPanel && m_currentPanel->TestStyle(mask);
}

void CQXView::AddPanelStyle(std::uint32_t mask, bool currentOnly)
{
    // This reaches the objects in the draw list, and the current panel only if it is listed there.
    if (!currentOnly)
        m_drawList.ForEach([mask](CQXBase& object) { object.AddStyle(mask); });
    else if (m_currentPanel)
        m_currentPanel->AddStyle(mask);
}

void CQXView::RemovePanelStyle(std::uint32_t mask, bool currentOnly)
{
    if (!currentOnly)
        m_drawList.ForEach([mask](CQXBase& object) { object.RemoveStyle(mask); });
    else if (m_currentPanel)
        m_currentPanel->RemoveStyle(mask);
}

void CQXView::RemoveDrawObject(const CQXBase* object)
{
    m_drawList.Remove(object);
    m_selection.Remove(object);
    // Without a tracker, or after its owner died, the pointer is null, so a null object must not
    // match it; removing null just purges dead entries from the lists.
    if (object && m_trackerOwner.data() == object)
        CancelTracking();
}

void CQXView::ClearDrawLists()
{
    m_drawList.Clear();
    m_selection.Clear();
}

void CQXView::StartTracking(CQXBase& owner, std::unique_ptr<MouseTracker> tracker)
{
    m_tracker = std::move(tracker);
    m_trackerOwner = &owner;
    InvalidateOverlay();
}

void CQXView::CancelTracking()
{
    m_trackerOwner = nullptr;
    // The member is already null while the old tracker is destroyed; without one nothing is
    // repainted.
    if (std::exchange(m_tracker, nullptr))
        InvalidateOverlay();
}

int CQXView::RunFigureCommand(FigureCommand command)
{
    // The last three commands do not need an active drawing.
    return m_currentPanel ? m_currentPanel->OnFigureCommand(this, command, command >= FigureCommand::DeleteAll) : 0;
}

void CQXView::PassToCurrentPanel72(int value)
{
    if (m_currentPanel)
        m_currentPanel->SetCursorMode(value);
}

int CQXView::PassToCurrentPanel67(int value)
{
    if (!m_currentPanel)
        return 0;
    m_currentPanel->LayoutAttached(value != 0, {});
    return 1;
}

bool CQXView::PassToCurrentPanel91(CommandId command, int argument)
{
    return m_currentPanel && m_currentPanel->OnCommand(command, argument);
}

void CQXView::SerializeViewState(ArchiveWriter& out) const
{
    out.I32(static_cast<int>(m_panelKind)).I32(static_cast<int>(m_cutMode));
    m_page.Write(out);
}

void CQXView::DeserializeViewState(ArchiveReader& in, int fileFormat)
{
    // Read into locals in the order in which SerializeViewState writes them. The members change
    // only once everything was read, so a failed or short archive leaves the view as it was.
    const auto panelKind = static_cast<PanelKind>(in.I32());
    const auto cutMode = static_cast<CutMode>(in.I32());
    const PageParam page = PageParam::Read(in, fileFormat);
    if (!in.Ok())
        return;
    m_panelKind = panelKind;
    m_cutMode = cutMode;
    m_page = page;
}

void CQXView::SerializeCurrentPanel(ArchiveWriter& out) const
{
    // This leading byte, 1 or 0, tells a reader whether a panel's data follows.
    out.U8(!m_currentPanel.isNull());
    if (m_currentPanel)
        m_currentPanel->Serialize(out);
}

} // namespace kav
