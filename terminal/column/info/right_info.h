#pragma once

#include "column/export.h"

#include "chart/objects/cut_base.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

class CDrawCapitalFlow;
class CDrawInstitutionRating;
class CDrawRSectionTabs;

/// The right-hand unit with two pages about the page's stock, one above the other: the deal statistics and the
/// institution ratings, each under a section header. The unit owns the headers and the pages.
class CCutRightInfo : public CCutBase {
public:
    enum PageId : int { kDealStatistics = 1000, kRatings = 1001 };
    /// The panel style bits that the unit carries from its construction.
    static constexpr std::uint32_t kUnitStyle = 0x3000;

    CCutRightInfo(const StockRecord& stock, CQXView* view);

    const std::vector<CDrawRSectionTabs*>& GetHeaders() const { return m_headers; }
    CDrawCapitalFlow* GetDealStatistics() const { return m_deals; }
    CDrawInstitutionRating* GetRatings() const { return m_ratings; }

    /// Sends the requests of one page; nothing when it has none.
    void RequestDataFor(int pageId);
    void RequestData() override;
    void MakeDataRequest(RequestCycle& cycle) override;
    void MakePushRequest(RequestCycle& cycle) override;
    bool OnStockChanged(const StockRecord& stock) override;
    bool ChangeStock(const StockRecord& stock) override { return OnStockChanged(stock); }
    /// The first section takes 60 per cent of the height.
    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    /// The first hit of a visible header, which passes it to its shown page.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    bool HitTestMouseMove(const MouseEvent& event) override;

private:
    void AddPage(int pageId, const QString& caption, CQXDrawObj* panel);
    void MakeRequests(RequestCycle& cycle, int pageId);

    std::vector<CDrawRSectionTabs*> m_headers; ///< owned as figures, top to bottom
    CDrawCapitalFlow* m_deals = nullptr;
    CDrawInstitutionRating* m_ratings = nullptr;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
