/*
 * Treats the figures stacked in one region as a unit, for layout, painter flags, zoom commands and
 * drawing order. The group stores ids only and looks them up among its owner's children at each
 * use, so it keeps no pointer to a figure that may go away. Most operations run over
 * GetMemberFigures, which leaves out members that are not minute figures. GetRegionFigures goes
 * the opposite way, from a figure to the group that names it.
 */
#include "chart/objects/figure_group.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/objects/minute_figure.h"
#include "drawbase/view/qx_view.h"
#include "foundation/system/run_log.h"

#include <algorithm>
#include <typeinfo>

namespace kav {
namespace {

template <typename Test>
std::int32_t FirstId(const std::vector<CQXMinuteFigure*>& figures, Test test)
{
    const auto found = std::ranges::find_if(figures, test);
    return found == figures.end() ? -1 : (*found)->GetId();
}

} // namespace

CQXFigureGroup::CQXFigureGroup()
{
    AddState(ObjectState::FigureGroup);
}

CQXFigureGroup::CQXFigureGroup(const Rect& rect, CQXView* view, CQXBase* owner) : CQXBase(rect)
{
    SetView(view);
    SetOwner(owner);
    AddState(ObjectState::FigureGroup);
}

CQXBase* CQXFigureGroup::FindSibling(std::int32_t id) const
{
    // Without an owner each id resolves to null, so the group acts as if it had no figures, though
    // MemberCount still counts the ids.
    return GetOwner() ? GetOwner()->FindChildById(id) : nullptr;
}

CQXBase* CQXFigureGroup::GetMember(int index) const
{
    return index >= 0 && index < MemberCount() ? FindSibling(m_ids[index]) : nullptr;
}

std::vector<CQXMinuteFigure*> CQXFigureGroup::GetMemberFigures() const
{
    std::vector<CQXMinuteFigure*> figures;
    for (const std::int32_t id : m_ids) {
        CQXBase* member = FindSibling(id);
        // Asked for at every setting of a scale: the K-line figures, nearly all that are asked for, are told by their
        // exact type, which costs less than a cast through the object's bases.
        if (member && typeid(*member) == typeid(CDrawTechKLine))
            figures.push_back(static_cast<CDrawTechKLine*>(member));
        else if (auto* figure = dynamic_cast<CQXMinuteFigure*>(member))
            figures.push_back(figure);
    }
    return figures;
}

void CQXFigureGroup::SetRect(const Rect& rect)
{
    // An empty rectangle means "lay out again with the present one"; RemoveMemberId and an
    // AddMemberId without `grow` rely on this.
    if (!rect.IsEmpty())
        m_rect = rect;
    for (const std::int32_t id : m_ids) {
        if (CQXBase* member = FindSibling(id))
            member->SetRect(m_rect);
    }
}

void CQXFigureGroup::AddMemberId(std::int32_t id, bool grow)
{
    Rect rect;
    // Members between the first and the new one are not looked at. With a first member from 0 to
    // 100 and a new one from 100 to 160 vertically, the group spans 0 to 160.
    for (const CQXBase* member : {GetFirstMember(), FindSibling(id)}) {
        if (grow && member)
            rect = rect.United(member->GetRect());
    }
    // The id has to be in the list before SetRect, or the new member would not get the common
    // rectangle.
    m_ids.push_back(id);
    SetRect(rect);
}

void CQXFigureGroup::RemoveMemberId(std::int32_t id, bool relayout)
{
    // Removes each occurrence of the id; AddMemberId does not check for duplicates.
    std::erase(m_ids, id);
    if (relayout)
        SetRect({});
}

std::optional<int> CQXFigureGroup::FindMemberIndex(std::int32_t id) const
{
    const auto found = std::ranges::find(m_ids, id);
    return found == m_ids.end() ? std::nullopt : std::optional<int>(found - m_ids.begin());
}

void CQXFigureGroup::CopyFrom(const CQXFigureGroup& other)
{
    // The ids mean something only among the children of one owner, so the owner is taken over with
    // them. The rectangle is assigned directly, without laying the members out.
    m_ids = other.m_ids;
    m_rect = other.m_rect;
    SetOwner(other.GetOwner());
}

void CQXFigureGroup::SetMemberPainterFlags(std::uint32_t mask)
{
    for (CQXMinuteFigure* figure : GetMemberFigures())
        figure->ModifyPainterStyle(mask, 0);
}

void CQXFigureGroup::ClearMemberPainterFlags(std::uint32_t mask)
{
    for (CQXMinuteFigure* figure : GetMemberFigures())
        figure->ModifyPainterStyle(0, mask);
}

void CQXFigureGroup::SetMemberAxisMode(int mode)
{
    for (const CQXMinuteFigure* figure : GetMemberFigures()) {
        if (PainterPort* painter = figure->GetPainterPort())
            painter->SetAxisMode(mode);
    }
}

void CQXFigureGroup::ChangeMemberPainterFlags(int op, std::uint32_t mask)
{
    switch (op) {
    case 1: SetMemberPainterFlags(mask); break;
    case -1: ClearMemberPainterFlags(mask); break;
    case 2: SetMemberAxisMode(static_cast<int>(mask)); break;
    default: break;
    }
}

void CQXFigureGroup::ToggleMemberFlag8()
{
    // Each member is toggled by itself, so in a stack with one flipped and one upright figure the
    // two swap rather than become alike.
    for (CQXMinuteFigure* figure : GetMemberFigures())
        figure->ToggleFigureFlag(FigureFlag::Flipped);
}

std::int32_t CQXFigureGroup::FindMemberByFormula(const CExpression* formula, bool exact) const
{
    // The test on `formula` comes before the dereference, so a null formula matches no figure and
    // gives -1.
    return FirstId(GetMemberFigures(),
                   [&](const CQXMinuteFigure* figure) { return formula && figure->ShowsFormula(*formula, exact); });
}

std::int32_t CQXFigureGroup::FindMemberByAnalysisFlag(std::uint32_t mask) const
{
    return FirstId(GetMemberFigures(),
                   [mask](const CQXMinuteFigure* figure) { return figure->HasIndicatorKind(mask); });
}

void CQXFigureGroup::ForEachKLineMember(const ZoomCommand* command)
{
    const ZoomKind kind = command ? command->kind : ZoomKind::ResetScroll;
    const bool toAll = kind == ZoomKind::ResetScroll;
    if (!toAll && kind != ZoomKind::ShiftVertical && kind != ZoomKind::StretchVertical)
        return;
    // Without a command the members get a default ZoomCommand, although the choice of members
    // above is that of ResetScroll.
    const ZoomCommand applied = command ? *command : ZoomCommand{};
    try {
        for (CQXMinuteFigure* figure : GetMemberFigures()) {
            auto* kline = dynamic_cast<CDrawTechKLine*>(figure);
            if (kline && (toAll || !kline->IsObjectId(FixedId::MainFigure)))
                kline->ApplyZoomCommand(applied);
        }
    } catch (...) {
        // The exception is logged and goes no further; members before the one that threw have
        // already applied the command.
        LogError(log_module::kDrawing, "QXFigureGroup", "ForEachKLineMember: " + DescribeCurrentException());
    }
}

void CQXFigureGroup::MoveOverlaysToFront()
{
    if (MemberCount() < 2 || !View())
        return;
    for (CQXMinuteFigure* figure : GetMemberFigures()) {
        figure->RecalAxisScalePos();
        if (!figure->IsOverlayFigure()) {
            View()->RemoveDrawObject(figure);
            // Putting the base figures in front leaves the overlays behind them in the view's
            // list, to be drawn later. Bases A and B end up as B, A, since each goes before the
            // last. The loop walks its own vector, so changing the view's list does not disturb
            // it.
            View()->AddDrawObjectFirst(*figure);
        }
    }
}

std::vector<CQXMinuteFigure*> GetRegionFigures(const CQXMinuteFigure* figure)
{
    if (!figure || !figure->GetOwner())
        return {};
    // Asked for at every setting of a figure's scale: the children are looked through where they are.
    const CQXBase* region = figure->GetOwner()->FindChild([id = figure->GetId()](const CQXBase& child) {
        const CQXFigureGroup* group = CQXFigureGroup::Cast(child);
        return group && group->HasMemberId(id);
    });
    // The downcast holds because the search accepts a child only if Cast recognised it as a group.
    // A figure that no group names gets an empty vector, without even itself.
    return region ? static_cast<const CQXFigureGroup*>(region)->GetMemberFigures() : std::vector<CQXMinuteFigure*>();
}

} // namespace kav
