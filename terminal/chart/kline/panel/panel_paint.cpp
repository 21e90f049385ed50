// The panel's layout, and what it draws over its figures.

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/panel/figure_stack.h"
#include "chart/kline/panel/magnifier.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

#include <algorithm>

namespace kav {
namespace {

constexpr int kTickLength = 5;
constexpr int kLabelIndent = 2;
constexpr int kLabelGap = 4;
constexpr Color kPeriodText{0x1E1E1E};
constexpr Color kPeriodFace{0x828180};
constexpr Color kPeriodLight{0x969594};
constexpr Color kPeriodShade{0xA2A09E};
/// Where a click opens the period menu: at the foot of the bottom figure, on the side of its labels.
constexpr int kPeriodBoxLift = 2;
constexpr int kPeriodBoxHeight = 20;
constexpr int kPeriodBoxWidth = 100;
constexpr int kTitleBoxWidth = 83;
constexpr int kTitleBoxHeight = 16;

} // namespace

bool CCutTechAnalysis::SetViewDeep(CQXView* view, bool registerSelf)
{
    if (!CCutBase::SetViewDeep(view, registerSelf))
        return false;
    m_stack->OrderDrawList();
    HideCursor();
    return true;
}

bool CCutTechAnalysis::SetLayoutRect(const Rect& rect, CQXView* view)
{
    if (CCutBase::SetLayoutRect(rect, view) || !m_stack->Main())
        return true;
    // The window keeps its last bar, whatever its new width.
    const CDrawTechKLine& main = *m_stack->Main();
    const int end = main.GetVisibleCount() > 0 ? main.GetVisibleEnd() : main.GetDataCount();
    m_stack->LayOut(rect);
    PlaceBigOrderTabs();
    m_oldRect = rect;
    LayoutAttached(IsCursorShown() && m_mode == KLineMode::Normal,
                   {rect.left, GetCursorArea().top, rect.right, rect.bottom});
    ScrollTo(end - main.GetVisibleCount());
    return true;
}

void CCutTechAnalysis::OnChildMoved(CQXBase&)
{
    RestoreBigOrderChart();
    m_stack->TakeHeights();
    SetLayoutRect(GetRect(), View());
}

Rect CCutTechAnalysis::GetCursorArea() const
{
    if (!m_stack->Bottom())
        return {};
    return m_stack->Lead(0)->GetFigurePlotRect().United(m_stack->Bottom()->GetFigurePlotRect());
}

Rect CCutTechAnalysis::GetTimeAxisRect() const
{
    const Rect area = GetCursorArea();
    const int bottom = m_bigOrderStripTop > area.bottom ? m_bigOrderStripTop - 1 : GetRect().bottom;
    return {area.left, area.bottom + 1, area.right, bottom};
}

Rect CCutTechAnalysis::GetPeriodBandRect() const
{
    const Rect axis = GetTimeAxisRect();
    if (HasOption(Option::ScaleOnRight))
        return {axis.right + 1, axis.top, GetRect().right - 1, axis.bottom};
    return {GetRect().left, axis.top, axis.left, axis.bottom};
}

Rect CCutTechAnalysis::GetPeriodBoxRect() const
{
    const CDrawTechKLine* bottom = m_stack->Bottom();
    if (!bottom)
        return {};
    const Rect figure = bottom->GetRect().Translated({0, -kPeriodBoxLift});
    const int top = figure.bottom - kPeriodBoxHeight;
    if (bottom->GetPainter()->TestStyle(PainterStyle::LeftLabels))
        return {figure.left, top, figure.left + kPeriodBoxWidth, figure.bottom};
    return {figure.right - kPeriodBoxWidth - 1, top, figure.right - 1, figure.bottom};
}

Rect CCutTechAnalysis::GetThirdFigureTitleRect() const
{
    const FigureStack::Figures figures = m_stack->All();
    if (figures.size() < 3)
        return {};
    const CDrawTechKLine& bottom = *m_stack->Bottom();
    const Rect third = figures[2]->GetRect();
    const int right = third.right - (bottom.GetRect().right - bottom.GetFigurePlotRect().right + 2);
    return {right - kTitleBoxWidth, third.top + 1, right, third.top + 1 + kTitleBoxHeight};
}

std::optional<TimeLabel> CCutTechAnalysis::GetTimeLabel(int index) const
{
    return FindTimeLabel(m_feed.Main().records, index, GetPeriod(), m_feed.GetKeyForm());
}

void CCutTechAnalysis::Draw(CQXDC& dc, CQXView*)
{
    // The time axis and the period box lie at the foot of the page, their frame a row above the axis and their
    // texts no more than a line above it: a repaint above them, as of a figure, has nothing of them to draw.
    const Font& font = SchemeFont(FontId::XAxis);
    if (const Rect axis = GetTimeAxisRect(); !dc.IsPrinting() && dc.GetClipBox().bottom < axis.top - font.Height() - 1)
        return;
    dc.SelectFont(font);
    dc.SetBkMode(BackgroundMode::Transparent);
    DrawTimeAxis(dc);
    if (m_mode != KLineMode::Finance)
        DrawPeriodBox(dc);
}

void CCutTechAnalysis::DrawTimeAxis(CQXDC& dc) const
{
    const CDrawTechKLine& main = *m_stack->Main();
    const Rect axis = GetTimeAxisRect();
    if (axis.IsEmpty() || main.GetBarStep() <= 0)
        return;
    dc.SetTextColor(SchemeColor(ColorId::KLineXAxisText));
    dc.SelectPen(SchemePen(ColorId::AxisTick));

    const int stride = std::max(int(float(dc.GetTextExtent("12345").width()) / main.GetBarStep()), 1);
    // The labels are laid out from the left, each after the one before, but only those that meet the area being
    // drawn are drawn: a quote's strip at the newest bar would otherwise have every label of the axis drawn under
    // its clip. A glyph may reach a little beyond its advance, hence the margin.
    const Rect clip = dc.GetClipBox();
    const int reach = dc.GetTextExtent("1").height();
    int freeFrom = axis.left;
    for (auto label = GetTimeLabel(main.GetFirstVisible()); label && label->index < main.GetVisibleEnd();
         label = GetTimeLabel(label->index + stride)) {
        const int x = int(main.GetBarXOfRecord(label->index));
        if (!dc.IsPrinting() && x - reach >= clip.right)
            break;
        const int width = dc.GetTextExtent(label->text).width();
        if (x < 0 || x + width >= axis.right)
            break;
        if (x < freeFrom)
            continue;
        if (dc.IsPrinting() || x + kLabelIndent + width + reach > clip.left) {
            dc.DrawLine(x, axis.top, x, axis.top + kTickLength);
            dc.DrawText(label->text, {x + kLabelIndent, axis.top, axis.right, axis.bottom}, kTextLeft);
        }
        freeFrom = x + kLabelIndent + width + kLabelGap;
    }
}

void CCutTechAnalysis::DrawPeriodBox(CQXDC& dc) const
{
    const Rect box = GetPeriodBandRect();
    // The title is centred in the box, and may be wider than it.
    const QString title = GetPeriodTitle();
    const int reach = dc.GetTextExtent(title).width() + dc.GetTextExtent("1").height();
    if (!dc.IsPrinting() && !dc.GetClipBox().Intersects(box.Adjusted(-reach, -reach, reach, reach)))
        return;
    dc.FillSolidRect(box, kPeriodFace);
    dc.SetTextColor(kPeriodText);
    dc.DrawText(title, box, kTextCenter);
    dc.Draw3dRect(box.Adjusted(0, -1, 0, 0), kPeriodLight, kPeriodShade);
}

void CCutTechAnalysis::DrawCursorLines(CQXDC& dc, int x) const
{
    const Rect area = GetCursorArea();
    dc.SelectPen(SchemePen(ColorId::CursorLine));
    dc.DrawLine(x, area.top + 1, x, area.bottom);
    if (m_mode == KLineMode::Normal && m_cursorY >= 0)
        dc.DrawLine(area.left + 1, m_cursorY, area.right, m_cursorY);
}

CCutTechAnalysis::DrawnCursorLines CCutTechAnalysis::CursorLinesAt(int x) const
{
    const Rect area = GetCursorArea();
    const bool level = m_mode == KLineMode::Normal && m_cursorY >= 0;
    return {.upright = {x, area.top, x + 1, area.bottom + 1},
            .level = level ? Rect{area.left, m_cursorY, area.right + 1, m_cursorY + 1} : Rect()};
}

void CCutTechAnalysis::InvalidateCursorLines()
{
    CQXView* view = View();
    if (!view)
        return;
    const int x = IsCursorShown() ? int(m_stack->Main()->GetBarXOfRecord(m_cursorIndex)) : -1;
    // The magnifier, drawn over the page with the crosshair, shows the bars round the cursor.
    const bool magnified = m_mode == KLineMode::Normal && m_stack->Main()->GetBarStep() <= kMagnifiedBarStep;
    if (m_magnifier || (x >= 0 && magnified)) {
        InvalidateOverlay();
        return;
    }
    // The page adds the pen's reach round each line.
    for (const std::optional<DrawnCursorLines>& lines :
         {m_drawnCursorLines, x >= 0 ? std::optional(CursorLinesAt(x)) : std::nullopt}) {
        if (!lines)
            continue;
        view->InvalidateOverlay(lines->upright);
        if (!lines->level.IsEmpty())
            view->InvalidateOverlay(lines->level);
    }
}

void CCutTechAnalysis::DrawOverlay(CQXDC& dc, CQXView* view)
{
    const int x = IsCursorShown() ? int(m_stack->Main()->GetBarXOfRecord(m_cursorIndex)) : -1;
    if (dc.IsPrinting())
        return;
    // What the next move of the cursor has to clear.
    m_drawnCursorLines = x >= 0 ? std::optional(CursorLinesAt(x)) : std::nullopt;
    if (x < 0)
        return;
    DrawCursorLines(dc, x);
    const bool magnified = m_mode == KLineMode::Normal && m_stack->Main()->GetBarStep() <= kMagnifiedBarStep;
    if (!magnified && !m_magnifier)
        return;
    const Rect place = CDrawMagnifier::kPlace.Translated(GetRect().TopLeft());
    if (!m_magnifier || m_magnifier->GetRect() != place) {
        m_magnifier = std::make_unique<CDrawMagnifier>(place);
        m_magnifier->SetView(view ? view : View());
        m_magnifier->CreateBitmap(m_magnifier->View());
    }
    bool drawn = false;
    if (magnified && MagnifierEnabled()) {
        CQXDC picture(m_magnifier->GetBitmap());
        drawn = DrawMagnifier(picture, Rect::At({0, 0}, m_magnifier->GetBitmap()->size()),
                              m_stack->Region(m_stack->MainRegion()), FindFigureByName("VOL"), m_cursorIndex);
    }
    m_magnifier->Show(drawn);
    m_magnifier->Refresh(m_magnifier->View(), &dc);
}

} // namespace kav
