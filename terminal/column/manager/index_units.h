#pragma once

#include "column/export.h"

#include "column/manager/panel_set.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

class CDrawRIndexInfo;
class CDrawRMarketPosition;
class CDrawRTitleTable;
class CDrawRTradeDetail;

/// The right-hand column of an index's page: title, index table, and a third panel below them.
class CCutRIndexUnit : public CRightPanelSet {
public:
    CDrawRIndexInfo* GetIndexTable() const { return m_table; }

    bool OnStockChanged(const StockRecord& stock) override;
    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    void MakeDataRequest(RequestCycle& cycle) override;
    /// A click on the title opens the multi-chart page.
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;

protected:
    CCutRIndexUnit(const StockRecord& stock, CQXView* view, bool titleIsLink);
    CDrawRTitleTable& Title() const { return *m_title; }

    CQXDrawObj* m_lower = nullptr;
    CDrawRMarketPosition* m_position = nullptr; ///< between the table and the lower panel, when there is one

private:
    CDrawRTitleTable* m_title;
    CDrawRIndexInfo* m_table;
    bool m_titleIsLink;
};

/// Beside an index's K-line chart: the market position picture and its intraday chart.
class CCutRIndexTrend : public CCutRIndexUnit {
public:
    CCutRIndexTrend(const StockRecord& stock, CQXView* view);

    CDrawRMarketPosition* GetPositionPanel() const { return m_position; }
    /// The small chart fills the column below the title, in place of the table and the position picture.
    bool IsTrendEnlarged() const { return m_trendEnlarged; }

    /// Below the title, the table takes half the height, the position picture its own, the chart the rest.
    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    /// A click enlarges the small chart, and the next one brings the table back. The click goes on.
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;

private:
    bool m_trendEnlarged = false;
};

/// Beside an index's intraday chart: the related indexes, each of which a click opens.
class CCutRIndexDetail : public CCutRIndexUnit {
public:
    CCutRIndexDetail(const StockRecord& stock, CQXView* view, bool titleIsLink = false);

    CDrawRTradeDetail* GetDetailList() const { return m_list; }

    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    bool OnMouseWheel(const WheelEvent& event) override;
    bool OnKeyDown(const KeyEvent& event) override;

private:
    CDrawRTradeDetail* m_list;
};

/// The same beside the breadth and lead charts, with a title that can be clicked.
class CCutRIndexDetailEx : public CCutRIndexDetail {
public:
    CCutRIndexDetailEx(const StockRecord& stock, CQXView* view) : CCutRIndexDetail(stock, view, true) {}
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
