#pragma once

#include "column/export.h"

#include "column/manager/panel_set.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

class CDrawRIndexInfo;
class CDrawRMarketPosition;
class CDrawRTitleTable;
class CDrawRTradeDetail;
class CDrawTitle;

/// The right-hand column of an index's page: title, index table, and a third panel below them.
class CCutRIndexUnit : public CRightPanelSet {
public:
    CDrawRIndexInfo* GetIndexTable() const { return m_table; }
    CQXDrawObj& GetTitle() const { return *m_title; }

    bool OnStockChanged(const StockRecord& stock) override;
    /// The title, the index table at its own height below it, and the lower panel down to the bottom.
    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    void MakeDataRequest(RequestCycle& cycle) override;
    /// A click on a title that is a link opens the multi-chart page.
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    /// The hand over the title.
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;

protected:
    CCutRIndexUnit(const StockRecord& stock, CQXView* view, std::unique_ptr<CQXDrawObj> title, bool titleIsLink);
    virtual int GetTitleHeight() const = 0;
    virtual void SetTitleStock(const StockRecord& stock) = 0;
    /// The title, and a margin of 10 pixels left of it.
    bool IsOverTitle(QPoint pos) const;

    CQXDrawObj* m_lower = nullptr;
    CDrawRMarketPosition* m_position = nullptr; ///< between the table and the lower panel, when there is one

private:
    CQXDrawObj* m_title;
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

protected:
    int GetTitleHeight() const override;
    void SetTitleStock(const StockRecord& stock) override;

private:
    CDrawRTitleTable& TitleTable() const;

    bool m_trendEnlarged = false;
};

/// Beside an index's intraday chart: the related indexes, each of which a click opens.
class CCutRIndexDetail : public CCutRIndexUnit {
public:
    CCutRIndexDetail(const StockRecord& stock, CQXView* view, bool titleIsLink = false);

    CDrawRTradeDetail* GetDetailList() const { return m_list; }
    /// The title line: the first 16 characters of the index's name.
    CDrawTitle& GetTitleLine() const;

    /// Every record is taken, the same one again too.
    bool OnStockChanged(const StockRecord& stock) override;
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    bool OnMouseWheel(const WheelEvent& event) override;
    bool OnKeyDown(const KeyEvent& event) override;

protected:
    /// The line of the title font with its leading, and 2 pixels.
    int GetTitleHeight() const override;
    void SetTitleStock(const StockRecord& stock) override;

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
