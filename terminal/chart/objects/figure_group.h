#pragma once

#include "chart/export.h"

#include "chart/objects/zoom_command.h"
#include "drawbase/objects/qx_base.h"

#include <cstdint>
#include <optional>
#include <typeinfo>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct CExpression;
class CQXMinuteFigure;

/// The figures that are stacked in one region of a panel. It owns none of them: it names them by id
/// among its owner's children, and an id whose figure is gone is skipped.
class CQXFigureGroup final : public CQXBase {
public:
    CQXFigureGroup();
    CQXFigureGroup(const Rect& rect, CQXView* view, CQXBase* owner);

    /// The object as a group, or null. Nothing derives from a group, so its exact type tells; the figures ask it of
    /// their owner's children at every setting of a scale.
    static const CQXFigureGroup* Cast(const CQXBase& object)
    {
        return typeid(object) == typeid(CQXFigureGroup) ? static_cast<const CQXFigureGroup*>(&object) : nullptr;
    }

    /// A group is not stored.
    void Serialize(ArchiveWriter&) const override {}
    void Deserialize(ArchiveReader&) override {}

    /// A rectangle that is not empty becomes the group's; then every member gets the group's.
    void SetRect(const Rect& rect) override;
    /// With `grow` the group first takes the union of its first and its new member.
    void AddMemberId(std::int32_t id, bool grow);
    void RemoveMemberId(std::int32_t id, bool relayout);
    bool HasMemberId(std::int32_t id) const { return FindMemberIndex(id).has_value(); }
    std::optional<int> FindMemberIndex(std::int32_t id) const;
    const std::vector<std::int32_t>& GetMemberIds() const { return m_ids; }
    /// Takes the other's members, rectangle and owner.
    void CopyFrom(const CQXFigureGroup& other);

    int MemberCount() const { return static_cast<int>(m_ids.size()); }
    /// Null for an index out of range.
    CQXBase* GetMember(int index) const;
    CQXBase* GetFirstMember() const { return GetMember(0); }
    CQXBase* GetLastMember() const { return GetMember(MemberCount() - 1); }
    /// The members that plot series.
    std::vector<CQXMinuteFigure*> GetMemberFigures() const;

    void SetMemberPainterFlags(std::uint32_t mask);
    void ClearMemberPainterFlags(std::uint32_t mask);
    void SetMemberAxisMode(int mode);
    /// 1 sets the painter flags of `mask` on every member, -1 clears them, 2 hands `mask` to the painters as their
    /// axis mode; other values do nothing.
    void ChangeMemberPainterFlags(int op, std::uint32_t mask);
    /// Toggles display flag 8 (FigureFlag::Flipped) of every member: its value axis turns upside down, or back.
    void ToggleMemberFlag8();

    /// Hands the command to every K-line member: all of them without a command or for ZoomKind::ResetScroll, only
    /// those that are not the main chart for ZoomKind::ShiftVertical and ZoomKind::StretchVertical; any other command
    /// reaches none. A member that throws ends the walk.
    void ForEachKLineMember(const ZoomCommand* command);

    /// The id of the first member that answers ShowsFormula or HasIndicatorKind; -1 when none does.
    std::int32_t FindMemberByFormula(const CExpression* formula, bool exact) const;
    std::int32_t FindMemberByAnalysisFlag(std::uint32_t mask) const;
    /// Has the view draw the overlays of a stack last, and its members lay themselves out anew.
    void MoveOverlaysToFront();

private:
    CQXBase* FindSibling(std::int32_t id) const;

    std::vector<std::int32_t> m_ids;
};

/// The figures that share the figure's region, itself among them.
std::vector<CQXMinuteFigure*> GetRegionFigures(const CQXMinuteFigure* figure);

} // namespace kav
KAV_CHART_END_EXPORTS
