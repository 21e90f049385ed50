// The crosshair of an intraday panel, and what the mouse and the keys do to it.
#include "foundation/commands/command_id.h"
#include "trend/trend_panel.h"

#include "trend/figures/line_figures.h"
#include "trend/figures/volume_figure.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/market_info.h"
#include "trend/figures/trend_figure.h"

namespace kav {
namespace {

constexpr std::uint32_t kIndexTable = 0x1;
constexpr std::uint32_t kTableAtTop = 0x4;
constexpr int kButtonGap = 2;
// Keeps the left value tip off the plot's edge.
constexpr int kTipPadding = 5;

} // namespace

std::optional<int> StepTrendCursor(const KeyEvent& event, int cursor, int count, int first, int visible)
{
    // Besides having nothing to step to, a count of 0 would give std::clamp an upper bound below
    // its lower one, which is undefined.
    if (count < 1)
        return std::nullopt;
    // Ctrl moves by a quarter of the visible slots, but by at least one, so that a strongly zoomed
    // figure still steps. With 20 visible slots, Ctrl+Right goes from 50 to 55.
    const int step = event.Ctrl() ? std::max(1, visible / 4) : 1;
    const int firstShown = std::clamp(first, 0, count - 1);
    // With 100 slots, `first` 40 and `visible` 20, the shown range is 40 to 59; a range that
    // reaches past the data ends at the last slot.
    const int lastShown = std::clamp(first + visible, 1, count) - 1;
    switch (event.key) {
    case VirtualKey::Home: return event.Ctrl() ? 0 : firstShown;
    case VirtualKey::End: return event.Ctrl() ? count - 1 : lastShown;
    // At the last slot Right answers that same slot, so the key still counts as handled, unlike
    // Left at slot 0.
    case VirtualKey::Right: return cursor < 0 ? firstShown : std::min(cursor + step, count - 1);
    case VirtualKey::Left:
        if (cursor == 0)
            return std::nullopt;
        return cursor < 0 ? lastShown : std::max(cursor - step, 0);
    default: return std::nullopt;
    }
}

void TrendPanel::SetCursorMode(int mode)
{
    if (mode == 0)
        MoveCursorTo(-1, -1, View());
    else
        CCutBase::SetCursorMode(mode + 1);
}

// Every change of the crosshair goes through here. A slot outside the filled ones, or a panel
// without a crosshair, takes it away, and then slot and height are both -1.
void TrendPanel::MoveCursorTo(int slot, int y, CQXView*)
{
    const bool shown = HasCrosshair() && slot >= 0 && slot < GetTrendData().Filled();
    m_cursorSlot = shown ? slot : -1;
    m_cursorY = shown ? y : -1;
    // The base class is called by name: the panel's own SetCursorMode(0) calls MoveCursorTo and
    // the two would never end. A mode above 1 survives the move.
    CCutBase::SetCursorMode(shown ? std::max(GetCursorMode(), 1) : 0);
    for (TrendFigure* figure : GetFigures<TrendFigure>()) {
        // Leaves the legends at their last slot. The laid-over figures are still told -1 below.
        if (!shown && KeepsFigureCursors())
            break;
        if (auto* volume = dynamic_cast<CDrawTVolume*>(figure))
            volume->SetVolumeCursor(m_cursorSlot);
        else if (auto* line = dynamic_cast<TrendLineFigure*>(figure))
            line->SetCursor(m_cursorSlot);
        else if (!figure->IsOverlayFigure())
            figure->SetCursorIndex(m_cursorSlot);
    }
    ForEachOverlayCursor(m_cursorSlot);
    if (shown) {
        // Both calls read m_cursorSlot or the figures' state, so they come after the members and
        // the figures have been set.
        ShowDataTip();
        PlaceTips({m_rows.front().figure->SlotX(slot), y});
    } else {
        HideTips();
        LayoutAttached(false, {});
    }
    InvalidateOverlay();
}

// A figure that belongs to another panel gets no point, since its slots are not those of this one.
std::optional<QPoint> TrendPanel::GetPointOfIndex(int slot, const CQXMinuteFigure* figure) const
{
    const auto* own = dynamic_cast<const TrendFigure*>(figure);
    return own && own->GetOwner() == this ? own->PointOfSlot(slot) : std::nullopt;
}

Rect TrendPanel::CrosshairArea() const
{
    // The top and bottom plots together span the rows between them, so the vertical line runs
    // through the whole stack.
    return m_rows.empty() ? Rect{} : GetTopFigure()->GetFigurePlotRect().United(GetBottomFigure()->GetFigurePlotRect());
}

TrendFigure* TrendPanel::RowFigureAt(QPoint pos) const
{
    const auto row = std::ranges::find_if(m_rows, [pos](const Row& r) { return r.figure->GetRect().Contains(pos); });
    return row == m_rows.end() ? nullptr : row->figure;
}

void TrendPanel::DrawOverlay(CQXDC& dc, CQXView*)
{
    // The crosshair and the buttons belong to the screen and are left out of a printout.
    if (dc.IsPrinting() || m_rows.empty())
        return;
    const CanvasState state(dc);
    DrawButtons(dc);
    if (m_cursorSlot < 0)
        return;
    const Rect area = CrosshairArea();
    // The slot may lie outside the zoomed range, so the point is brought back to the area's edge.
    DrawCursorLine(dc, area, area.Clamp({m_rows.front().figure->SlotX(m_cursorSlot), m_cursorY}));
}

void TrendPanel::DrawCursorLine(CQXDC& dc, const Rect& area, QPoint point) const
{
    dc.SelectPen(SchemePen(ColorId::CursorLine));
    dc.DrawLine(point.x(), area.top + 1, point.x(), area.bottom);
    // The member is tested and not the point, because the point has already been clamped and no
    // longer shows that the cursor has no height.
    if (m_cursorY >= 0)
        dc.DrawLine(area.left + 1, point.y(), area.right, point.y());
}

void TrendPanel::DrawButtons(CQXDC& dc)
{
    // The buttons run from the plot's right edge to the left. With a right edge of 500 and buttons
    // 16 wide, the first starts at 484 and the second at 466.
    Rect place = Rect::At({CrosshairArea().right - kFigureButtonSize.width(), m_rect.top}, kFigureButtonSize);
    for (int index = 0; index < GetButtons().Count() && !TestStyle(PanelStyle::History); ++index) {
        GetButtons().DrawAt(index, dc, place);
        place = place.Translated(-place.Width() - kButtonGap, 0);
    }
}

void TrendPanel::HideTips()
{
    for (const TipBox box : {TipBox::A, TipBox::B, TipBox::C}) {
        if (CHoverTip* tip = GetTipBox(box); tip && tip->IsShown())
            tip->Show(false);
    }
}

void TrendPanel::PlaceTips(QPoint point)
{
    UpdateCursorTips(nullptr, m_cursorSlot, point);
}

void TrendPanel::UpdateCursorTips(const TrendFigure* figure, int slot, QPoint point)
{
    // Only box A is tested, so the three boxes have to exist together; the constructor enables
    // them.
    if (!GetTipBox(TipBox::A) || IsUnit() || TestStyle(TrendStyle::NoMenu))
        return;
    const auto place = [this](TipBox box, const QString& text, const Rect& rect) {
        CHoverTip& tip = *GetTipBox(box);
        tip.SetText(text);
        tip.MoveRect(rect, View());
        tip.Show(!text.isEmpty());
    };
    const Rect area = CrosshairArea();
    // The height alone picks the row, at the plot's left edge, so the mouse's x does not matter.
    // Without a height no figure is found, both value texts stay empty and their boxes are hidden.
    if (!figure && point.y() >= 0)
        figure = RowFigureAt({area.left, point.y()});
    const DataTipTexts values = figure ? figure->AxisTextsAt(point.y()) : DataTipTexts{};
    place(TipBox::A, GetTipText(slot, TimeTextKind::DateAndTime),
          {point.x(), area.bottom + 1, m_rect.right, m_rect.bottom});
    // Ends the text just left of the plot. With the plot at 60 and a text 40 wide the tip starts
    // at 15; a text of 70 would start at -15 and is held at the panel's edge instead.
    const int valueLeft = area.left - SchemeFont(FontId::FloatingWindow).TextWidth(values.leftValue) - kTipPadding;
    place(TipBox::B, values.leftValue, {std::max(m_rect.left, valueLeft), point.y(), area.right, area.bottom});
    place(TipBox::C, values.rightValue, {area.right + 1, point.y(), m_rect.right, area.bottom});
}

QString TrendPanel::PriceText(std::int32_t price) const
{
    const TrendData& data = GetTrendData();
    const StockCode& code = data.Stock().stockCode;
    return FormatNumberText(price, data.Reference(), GetPriceUnit(code), GetPriceDecimals(code));
}

QString TrendPanel::ChangeText(std::int32_t price) const
{
    const TrendData& data = GetTrendData();
    const StockCode& code = data.Stock().stockCode;
    // A slot without a price shows no change rather than a fall by the whole reference. With
    // reference 1000, a price of 1012 gives 12, 990 gives -10 and 0 gives 0.
    return FormatNumberText(price > 0 ? double(price) - data.Reference() : 0, 0, GetPriceUnit(code),
                            GetPriceDecimals(code));
}

TrendPanel::CursorTable TrendPanel::GetCursorTable(int slot) const
{
    const TrendData& data = GetTrendData();
    const std::int32_t price = data.Slots().Value(TrendSeries::Price, slot);
    // Slots before DayOffset lie on an earlier day and so name their date as well.
    return {{'+' + data.SlotToTime(slot).toString(slot >= data.DayOffset() ? "hh:mm" : "MMddhhmm"), PriceText(price),
             ChangeText(price), FormatIntNumberText(data.Slots().Value(TrendSeries::Volume, slot), 0, 1, 0)},
            kIndexTable};
}

// Tests everything the table needs, so callers need not check the slot first.
void TrendPanel::ShowDataTip()
{
    if (View() && !IsUnit() && m_cursorSlot >= 0 && m_cursorSlot < GetTrendData().Filled())
        FormatDataTip(m_cursorSlot);
}

void TrendPanel::FormatDataTip(int slot)
{
    const CursorTable table = GetCursorTable(slot);
    ShowAttachedTable(table.values, table.kind, View());
}

bool TrendPanel::OnEnter(const KeyEvent& event)
{
    if (event.Ctrl()) {
        // The key counts as handled even if the minute has no news. Without a crosshair the slot
        // is -1 and nothing opens.
        OpenInfoItem(m_cursorSlot, false);
        return true;
    }
    const CommandId command = event.Shift() ? Command::ShiftEnter : Command::TechPage;
    return View() && View()->RunCommand(command);
}

bool TrendPanel::OnKeyboard(const KeyEvent& event, CQXView* view)
{
    if (m_rows.empty())
        return false;
    if (event.key == VirtualKey::Enter)
        return OnEnter(event);
    if (event.key == VirtualKey::Escape)
        return ExitCursorMode();
    const TrendFigure& top = *m_rows.front().figure;
    const std::optional<int> slot =
        StepTrendCursor(event, m_cursorSlot, GetTrendData().Filled(), top.GetFirstShown(), top.GetShownCount());
    // False leaves the key to others, such as Left at the first slot.
    if (!slot || !HasCrosshair())
        return false;
    const std::optional<QPoint> point = m_rows.front().figure->PointOfSlot(*slot);
    // A slot without a point gets the vertical line only.
    MoveCursorTo(*slot, point ? point->y() : -1, view);
    return true;
}

void TrendPanel::FollowMouse(QPoint pos, bool press)
{
    const int slot = CrosshairArea().Contains(pos) ? m_rows.front().figure->SlotAt(pos.x()) : -1;
    if (slot < 0 || slot >= GetTrendData().Filled()) {
        // Beyond the filled slots only the tips go; the crosshair stays at its last slot.
        HideTips();
        return;
    }
    // The table keeps out of the mouse's way.
    const bool upperPart = pos.y() < std::max(m_rect.Center().y(), GetTopFigure()->GetRect().bottom);
    // Set before the move, which shows the table. In a panel from 0 to 600 whose top figure ends
    // at 400, a mouse at 350 still counts as the upper part.
    SetAttachedTableOptions(upperPart ? kTableAtBottom : kTableAtTop);
    if (press || HoverMovesCursor())
        MoveCursorTo(slot, pos.y(), View());
    else
        UpdateCursorTips(nullptr, slot, pos);
}

CQXMinuteFigure* TrendPanel::GetMainFigure() const
{
    return m_currentFigure;
}

std::optional<QCursor> TrendPanel::GetHandleCursor(int handle) const
{
    if (handle < 0 && m_currentFigure)
        return m_currentFigure->GetHandleCursor(handle);
    return QCursor(Qt::CrossCursor);
}

bool TrendPanel::OnMouseMove(const MouseEvent& event, CQXView*)
{
    GetButtons().OnMouseMove(event.pos);
    // Between or outside the rows the last figure stays current, so keys and menus keep their
    // target.
    if (TrendFigure* figure = RowFigureAt(event.pos))
        m_currentFigure = figure;
    if (!IsUnit())
        FollowMouse(event.pos, false);
    return false;
}

int TrendPanel::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    m_currentFigure = RowFigureAt(pos);
    if (!m_currentFigure)
        return 0;
    // A line tool comes before the crosshair, so pressing its handle does not move the cursor.
    if (m_currentFigure->HitTestHandle(pos, view, mode) == kLineToolHandle)
        return kLineToolHandle;
    if (mode == HitMode::Press && !IsUnit())
        FollowMouse(pos, true);
    // One more than the slot, because 0 means no hit: slot 0 answers 1, and a place without a slot
    // (-1) answers 0.
    return m_currentFigure->SlotAt(pos.x()) + 1;
}

void TrendPanel::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    // Negative handles are a line tool's own, matching GetHandleCursor.
    if (handle < 0) {
        if (m_currentFigure)
            m_currentFigure->MoveHandleTo(handle, pos, view);
    } else if (!IsUnit()) {
        // A drag over the minutes takes the crosshair along.
        FollowMouse(pos, true);
    }
}

// Asks the figures from the top down; the first result other than 0 ends the search, and the rows
// below are not asked.
int TrendPanel::OnFigureCommand(CQXView* view, FigureCommand command, bool force)
{
    for (const Row& row : m_rows) {
        if (const int result = row.figure->OnFigureCommand(view, command, force))
            return result;
    }
    return 0;
}

bool TrendPanel::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    // The buttons lie over the plot and therefore get the press first.
    return GetButtons().OnLButtonDown(event.pos) || CCutBase::OnLButtonDown(event, view);
}

bool TrendPanel::OnLButtonUp(const MouseEvent& event, CQXView*)
{
    return GetButtons().OnLButtonUp(event.pos);
}

} // namespace kav
