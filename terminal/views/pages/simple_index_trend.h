#pragma once

#include "views/export.h"

#include "views/page/cut_page.h"

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// A compact intraday trend of one index, for a small window of its own. It takes no keys.
class CViewSimpIndexTrend : public CViewCutPage {
    Q_OBJECT

public:
    /// The flags of the plain trend that the view shows.
    static constexpr quint32 kPlainTrend = 48;

    explicit CViewSimpIndexTrend(QWidget* parent = nullptr);

    /// Asks for the plain trend of an index page; it shows once the window gives it its index.
    void OnInitialUpdate(PageFrame& frame) override;

    /// Shows the index of the page; false, showing nothing new, for a stock that the code table lacks.
    bool OpenPageParam(const PageParam& page);
    /// Nothing for the stock it shows already, or before it shows one.
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    /// Under the request id of the page behind, so that the page keeps its pushes.
    void RequestData() override;
    void OpenDefaultPage() override {}

protected:
    bool event(QEvent* event) override;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
