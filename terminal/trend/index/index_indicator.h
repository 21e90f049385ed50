#pragma once

#include "trend/export.h"

#include "foundation/pages/page_param.h"
#include "trend/index/index_trend.h"

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// An index over its volume and one indicator of the market's breadth: the advance-decline line,
/// the long-short indicator or the buying and selling force.
class CCutMajorIndexADLBBI : public CCutMajorIndexTrend {
public:
    /// The page kind chooses the indicator; a kind without one shows none and asks for nothing.
    CCutMajorIndexADLBBI(const Rect& rect, CQXView* view, const StockRecord& stock, PageKind kind);

    void MakeDataRequest(RequestCycle& cycle) override;
    /// Up and Down zoom; there are no earlier days.
    bool OnKeyDown(const KeyEvent& event) override;
    bool OnCommand(CommandId, int) override { return false; }

    /// The panel's record, then the page kind.
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

protected:
    RequestType DayRequestType() const override;
    std::vector<TrendCaption> Legend() const override;

private:
    void ShowIndicator(PageKind kind);

    PageKind m_pageKind = PageKind::None;
    TrendFigure* m_indicator = nullptr;
};

} // namespace kav
KAV_TREND_END_EXPORTS
