#pragma once

#include "chart/export.h"

#include "drawbase/view/panel_factory.h"
#include "formula/records/formula_kind.h"
#include "platform/gui/rect.h"

#include <memory>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CCutBase;
class CDrawTechKLine;
class CQXFigureGroup;
struct KLineDataSet;

/// The figures of a technical-analysis panel and the regions that they are stacked in, top to bottom. The panel owns
/// the figures. After a change the panel has to call LayOut.
class FigureStack {
public:
    using Figures = std::vector<CDrawTechKLine*>;

    explicit FigureStack(CCutBase& panel);
    ~FigureStack();

    int RegionCount() const { return static_cast<int>(m_regions.size()); }
    /// The first one leads the region: it draws the frame and the scale. None outside the list.
    Figures Region(int index) const;
    CQXFigureGroup* Group(int index) const;
    /// -1 for a figure that is in none.
    int RegionOf(const CDrawTechKLine* figure) const;
    /// -1 where there is none.
    int RegionAt(QPoint pos) const;
    /// Region by region.
    Figures All() const;
    CDrawTechKLine* Find(std::int32_t id) const;
    CDrawTechKLine* Lead(int region) const;
    /// The main chart, its region, and the leader of the last region.
    CDrawTechKLine* Main() const;
    int MainRegion() const { return RegionOf(Main()); }
    CDrawTechKLine* Bottom() const { return Lead(RegionCount() - 1); }

    /// The sub-chart that a chosen indicator replaces.
    CDrawTechKLine* Selected() const;
    void Select(const CDrawTechKLine* figure);

    /// A figure for the indicator, in a new region at the bottom or stacked on `target`. The first one that is added
    /// becomes the main chart.
    CDrawTechKLine& Add(const QString& name, KLineDataSet& set, const CDrawTechKLine* target = nullptr,
                        FormulaKind kind = FormulaKind::Tech);
    void Remove(CDrawTechKLine& figure);
    void Clear();
    /// Draws the figure over those of that region; false when it is there already.
    bool StackOnto(CDrawTechKLine& figure, int region);
    /// Gives the figure the place of that region: a region of its own with half the room when it leaves others behind,
    /// else the two regions change places.
    bool MoveTo(CDrawTechKLine& figure, int region);
    /// The last region takes that place, and those from there on move down.
    void RaiseLastRegion(int place);

    /// The names of the indicators, without the overlaid stocks.
    IndicatorSet GetLayout() const;

    void LayOut(const Rect& area);
    /// After a split bar has moved: the regions keep the heights that their figures have now.
    void TakeHeights();
    /// Has the view draw the figures before all else, and each leader before those stacked on it.
    void OrderDrawList();

private:
    struct RegionSlot {
        std::unique_ptr<CQXFigureGroup> group;
        double share = 0; ///< of the height; 0 until the user has moved a split bar
    };

    RegionSlot MakeRegion();
    void Leave(const CDrawTechKLine& figure);
    void ForgetShares();
    void PlaceSplitBars();

    CCutBase& m_panel;
    std::vector<RegionSlot> m_regions;
};

} // namespace kav
KAV_CHART_END_EXPORTS
