/*
 * Keeps the regions as a list of slots, each with a group that holds its figures by id and a share
 * of the height. A figure enters a region through Add, StackOnto or MoveTo and goes out through
 * Leave, which drops a region once it is empty; LayOut and TakeHeights rely on that when they use
 * a region's leader unchecked. LayOut turns the shares into rectangles and then puts the split
 * bars between them. Changes that must keep the present heights call TakeHeights first, because
 * the shares travel with their slots.
 */
#include "chart/kline/panel/figure_stack.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/kline_data_set.h"
#include "chart/kline/panel/region_layout.h"
#include "chart/objects/cut_base.h"
#include "chart/objects/figure_group.h"
#include "chart/painter/figure_painter.h"
#include "drawbase/view/qx_view.h"

#include <algorithm>

namespace kav {
namespace {

constexpr int kSplitBarHeight = 1;

} // namespace

FigureStack::FigureStack(CCutBase& panel) : m_panel(panel) {}

FigureStack::~FigureStack() = default;

// Any index outside the list gives null, so the -1 of RegionOf and RegionAt can be passed straight
// in.
CQXFigureGroup* FigureStack::Group(int index) const
{
    return index >= 0 && index < RegionCount() ? m_regions[index].group.get() : nullptr;
}

// The unchecked cast holds because only Add, StackOnto and MoveTo put members into these groups,
// and they take nothing but CDrawTechKLine.
FigureStack::Figures FigureStack::Region(int index) const
{
    Figures figures;
    if (const CQXFigureGroup* group = Group(index)) {
        for (CQXMinuteFigure* figure : group->GetMemberFigures())
            figures.push_back(static_cast<CDrawTechKLine*>(figure));
    }
    return figures;
}

int FigureStack::RegionOf(const CDrawTechKLine* figure) const
{
    for (int index = 0; figure && index < RegionCount(); ++index) {
        if (Group(index)->HasMemberId(figure->GetId()))
            return index;
    }
    return -1;
}

int FigureStack::RegionAt(QPoint pos) const
{
    for (int index = 0; index < RegionCount(); ++index) {
        if (Group(index)->GetRect().Contains(pos))
            return index;
    }
    return -1;
}

FigureStack::Figures FigureStack::All() const
{
    // Taken at nearly every step of a layout: the members go straight into one list.
    Figures figures;
    for (int index = 0; index < RegionCount(); ++index) {
        if (const CQXFigureGroup* group = Group(index)) {
            for (CQXMinuteFigure* figure : group->GetMemberFigures())
                figures.push_back(static_cast<CDrawTechKLine*>(figure));
        }
    }
    return figures;
}

// The panel searches by id, and the checked cast gives null for a figure of another type.
CDrawTechKLine* FigureStack::Find(std::int32_t id) const
{
    return dynamic_cast<CDrawTechKLine*>(m_panel.FindFigureById(id));
}

CDrawTechKLine* FigureStack::Lead(int region) const
{
    return Group(region) ? static_cast<CDrawTechKLine*>(Group(region)->GetFirstMember()) : nullptr;
}

// The main chart is known by its fixed id and not by its place, so it is still found after its
// region has moved.
CDrawTechKLine* FigureStack::Main() const
{
    return Find(FixedId::MainFigure);
}

CDrawTechKLine* FigureStack::Selected() const
{
    for (CDrawTechKLine* figure : All()) {
        if (figure->IsVisible() && figure->GetIndicator()->IsSelected())
            return figure;
    }
    return nullptr;
}

// Null matches no figure and so clears the selection.
void FigureStack::Select(const CDrawTechKLine* figure)
{
    for (const CDrawTechKLine* each : All())
        each->GetIndicator()->SetSelected(each == figure);
    m_panel.Invalidate();
}

// The slot owns the group and the panel only gets a reference to it, so Leave has to take the
// group out of the panel before it erases the slot.
FigureStack::RegionSlot FigureStack::MakeRegion()
{
    RegionSlot slot{std::make_unique<CQXFigureGroup>(Rect(), m_panel.View(), &m_panel)};
    m_panel.AddChild(*slot.group);
    return slot;
}

// The main chart is looked up before the new figure joins the panel, so the very first figure
// finds none and takes the fixed id itself. That happens before the figure enters a group, since
// groups remember members by id.
CDrawTechKLine& FigureStack::Add(const QString& name, KLineDataSet& set, const CDrawTechKLine* target, FormulaKind kind)
{
    const CDrawTechKLine* main = Main();
    CDrawTechKLine& figure = *m_panel.AddFigure(std::make_unique<CDrawTechKLine>(name, kind, set, main));
    if (!main)
        figure.SetFixedId(FixedId::MainFigure, DragMode::Both);
    else
        // An indicator's scale is labelled from its top, so that a low figure of one row still has a label.
        figure.ModifyPainterStyle(PainterStyle::FirstLabel, 0);
    figure.AddStyle(ObjectStyle::NotHittable);
    // Only now can a formula that hides the bars reach the main chart.
    figure.GetIndicator()->SetFormulaByName(name, kind);

    // No target, or one that is in no region, gives -1 and thus a new region at the bottom.
    const int region = RegionOf(target);
    if (region >= 0) {
        Group(region)->AddMemberId(figure.GetId(), false);
    } else {
        m_regions.emplace_back(MakeRegion()).group->AddMemberId(figure.GetId(), false);
        // A new region has no height of its own yet, so all shares go back to 0 and the room is
        // divided afresh.
        ForgetShares();
    }
    return figure;
}

void FigureStack::ForgetShares()
{
    for (RegionSlot& region : m_regions)
        region.share = 0;
}

// The figure stays in the panel. When its region goes with it, the indices of the regions below
// drop by one.
void FigureStack::Leave(const CDrawTechKLine& figure)
{
    const int region = RegionOf(&figure);
    if (region < 0)
        return;
    Group(region)->RemoveMemberId(figure.GetId(), false);
    if (Group(region)->MemberCount() == 0) {
        m_panel.RemoveChild(*Group(region));
        m_regions.erase(m_regions.begin() + region);
    }
}

void FigureStack::Remove(CDrawTechKLine& figure)
{
    // Leave needs the figure's id, so it comes before the panel lets the figure go.
    Leave(figure);
    m_panel.RemoveFigure(&figure);
}

void FigureStack::Clear()
{
    // All returns a list of its own, so the regions can shrink during the loop.
    for (CDrawTechKLine* figure : All())
        Remove(*figure);
}

bool FigureStack::StackOnto(CDrawTechKLine& figure, int region)
{
    // The group is fetched before Leave, which may shift the indices. If the figure is alone in
    // region 1 and goes to region 2, the target ends up at index 1, but the pointer still leads to
    // it.
    CQXFigureGroup* target = Group(region);
    if (!target || region == RegionOf(&figure) || &figure == Main())
        return false;
    Leave(figure);
    target->AddMemberId(figure.GetId(), false);
    return true;
}

bool FigureStack::MoveTo(CDrawTechKLine& figure, int region)
{
    const int source = RegionOf(&figure);
    if (!Group(region) || source < 0)
        return false;
    const CTechAnalysisObj& indicator = *figure.GetIndicator();
    // A figure that is alone, is drawn over the main chart or is the main chart moves with its
    // whole region. The heights are taken first, so each region brings its own to its new place.
    if (Group(source)->MemberCount() < 2 || indicator.IsDrawnOverMainChart() || &figure == Main()) {
        TakeHeights();
        std::swap(m_regions[source], m_regions[region]);
        return source != region;
    }
    TakeHeights();
    // At least one other member stays behind here, so no region is erased and `region` still names
    // the same slot.
    Leave(figure);
    RegionSlot slot = MakeRegion();
    slot.group->AddMemberId(figure.GetId(), false);
    // Both get half of the target's share: a target 200 high leaves 100 to itself and 100 to the
    // new region, which goes in above it.
    slot.share = m_regions[region].share /= 2;
    m_regions.insert(m_regions.begin() + region, std::move(slot));
    return true;
}

void FigureStack::RaiseLastRegion(int place)
{
    // With regions A, B, C, D and place 1 the order becomes A, D, B, C. The check also keeps an
    // empty list from being rotated.
    if (Group(place))
        std::rotate(m_regions.begin() + place, m_regions.end() - 1, m_regions.end());
}

IndicatorSet FigureStack::GetLayout() const
{
    IndicatorSet layout;
    for (int index = 0; index < RegionCount(); ++index) {
        IndicatorSetEntry& entry = layout.emplace_back();
        for (const CDrawTechKLine* figure : Region(index)) {
            if (!figure->HasFigureIndex(0))
                continue;
            // The first name in a region becomes the entry's name and sets the flag; later ones
            // are added to its indicators. A region without a named figure still yields an entry,
            // so entries and regions keep the same indices.
            if (std::exchange(entry.applyName, true))
                entry.indicators << figure->GetIndicator()->GetName();
            else
                entry.name = figure->GetIndicator()->GetName();
        }
    }
    return layout;
}

void FigureStack::TakeHeights()
{
    // At least 1, because 0 means that no height has been set.
    for (int index = 0; index < RegionCount(); ++index)
        m_regions[index].share = std::max(Lead(index)->GetRect().Height(), 1);
}

void FigureStack::LayOut(const Rect& area)
{
    std::vector<double> shares;
    for (const RegionSlot& region : m_regions)
        shares.push_back(region.share);
    const std::vector<Rect> rects = LayOutRegions(area, shares);

    for (int index = 0; index < RegionCount(); ++index) {
        if (index == RegionCount() - 1)
            Group(index)->SetMemberPainterFlags(PainterStyle::BottomBand);
        else
            Group(index)->ClearMemberPainterFlags(PainterStyle::BottomBand);
        // Members share one scale area, so they follow their leader in axis mode and, below, in
        // direction.
        Group(index)->SetMemberAxisMode(Lead(index)->GetPainter()->GetAxisMode());
        for (CDrawTechKLine* figure : Region(index)) {
            if (figure->TestFigureFlag(FigureFlag::Flipped) != Lead(index)->TestFigureFlag(FigureFlag::Flipped))
                figure->ToggleFigureFlag(FigureFlag::Flipped);
        }
        Group(index)->SetRect(rects[index]);
    }
    // The bars are placed from the groups' rectangles, so this has to come after the loop.
    PlaceSplitBars();
}

void FigureStack::PlaceSplitBars()
{
    // Three regions need two bars. The bars are made anew only when their number is wrong, but
    // their links and places are renewed each time.
    if (std::ssize(m_panel.GetSplitBars()) != RegionCount() - 1) {
        m_panel.RemoveSplitBars();
        for (int index = 1; index < RegionCount(); ++index)
            m_panel.AddSplitBar(std::make_unique<CFigureSplitBar>(Rect(), m_panel.View(), &m_panel));
    }
    int above = 0;
    for (SplitBar* bar : m_panel.GetSplitBars()) {
        bar->ResetLinks();
        for (const std::int32_t id : Group(above)->GetMemberIds())
            bar->AddFirstLink(id);
        for (const std::int32_t id : Group(above + 1)->GetMemberIds())
            bar->AddSecondLink(id);
        const Rect& rect = Group(above++)->GetRect();
        bar->MoveRect({rect.left, rect.bottom, rect.right, rect.bottom + kSplitBarHeight}, nullptr);
    }
}

void FigureStack::OrderDrawList()
{
    CQXView* view = m_panel.View();
    if (!view || !view->GetDrawList().Contains(&m_panel))
        return;
    const Figures figures = All();
    // Each figure is put in front of those before it, so going backwards leaves A, B, C in that
    // order.
    for (auto figure = figures.rbegin(); figure != figures.rend(); ++figure) {
        view->RemoveDrawObject(*figure);
        view->AddDrawObjectFirst(**figure);
    }
}

} // namespace kav
