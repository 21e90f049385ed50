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
    bool OnKeyDown(const KeyEvent& event) override { return OnCommandKey(event.key); }
    bool OnCommandKey(VirtualKey key);
    /// Esc, End, Home, Left and Right move the cursor.
    bool OnKey(const KeyEvent& event, CQXView* view) { return CCutMajorIndexTrend::OnKeyboard(event, view); }
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override { return OnKey(event, view); }
    bool OnCommand(CommandId, int) override { return false; }
    /// The stock's name, "分时", "成交量" and the indicator's title, which the index figure shows.
    std::vector<CaptionItem> DrawTitleItems() const;

    /// The panel's record, then the page kind.
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;

protected:
    RequestType DayRequestType() const override;
    TrendLegend Legend() const override;
    /// A vertical line only, through the three figures.
    void DrawCursorLine(CQXDC& dc, const Rect& area, QPoint point) const override;
    /// Without a crosshair the legends show the point last under it.
    bool KeepsFigureCursors() const override { return true; }

private:
    void ShowIndicator(PageKind kind);

    PageKind m_pageKind = PageKind::None;
    TrendFigure* m_indicator = nullptr;
};

} // namespace kav
KAV_TREND_END_EXPORTS
