#pragma once

#include "reports/export.h"

#include "reports/dde/split_report.h"

// The two grids of the block page: the block indices, and the stocks of the chosen block. The page follows each: the
// stock of the focused row is handed to it a moment after the focus moved by a key, a click or scrolling.

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The stocks of a block with their quotes and DDE figures (page kind 277).
class CGridTableBlkStockReport : public CGridTableSplitReport {
    Q_OBJECT

public:
    using CGridTableSplitReport::CGridTableSplitReport;

protected:
    /// The page asks for the data of a new page itself.
    void OnScrolled() override {}
    /// A grid of no height keeps its pages.
    void resizeEvent(QResizeEvent* event) override;
    /// The pages anew for the grid's size; a report frame behind another only sets its columns and bars. With
    /// `request`, an active frame of several pages then asks for its data again.
    void RebuildPages(bool request);
};

/// The block indices of market 0x4661 (page kind 276), as the quote report shows them.
class CGridTableBlockReport : public CGridTableReport {
    Q_OBJECT

public:
    explicit CGridTableBlockReport(QWidget* parent = nullptr);

    bool PassFocusStock(bool paging) override;

signals:
    void FocusStockPassed(const kav::StockRecord& stock, bool paging);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void OnVScroll(ScrollCode code, int position) override;
    void OnScrolled() override {}
    /// As the block-stock report: a grid of no height keeps its pages.
    void resizeEvent(QResizeEvent* event) override;
    void RebuildPages();

private:
    FocusFollower m_follower;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
