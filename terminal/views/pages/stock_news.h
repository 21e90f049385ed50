#pragma once

#include "views/export.h"

#include "datastore/info/info_records.h"
#include "foundation/markets/stock_code.h"

#include <QWidget>

#include <functional>
#include <span>
#include <utility>
#include <vector>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// An A or B share of Shanghai or Shenzhen, on any of their boards.
bool IsCompanyShare(MarketType market);

/// Shows an item of the news panel among all of its items; the information views provide it.
using StockNewsOpener =
    std::function<void(const StockCode& stock, std::span<const InfoTitleRecord> items, const InfoTitleRecord& item)>;
StockNewsOpener SetStockNewsOpener(StockNewsOpener opener);

/// The titles of a stock's information items, below its intraday chart. A click opens one.
class CViewStockNews : public QWidget {
public:
    using QWidget::QWidget;

    /// Another stock empties the list, or brings back the titles that it had when it was shown before: its chart
    /// asks for them once only.
    void ChangeStock(const StockCode& stock);
    /// Takes the titles of a current answer that lists the intraday information.
    void OnAnswer(QByteArrayView packet);

    /// The item of the row at that height; none below the last.
    const InfoTitleRecord* ItemAt(int y) const;
    const std::vector<InfoTitleRecord>& Items() const { return m_items; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    StockCode m_stock;
    std::vector<InfoTitleRecord> m_items;
    /// The titles of the stocks shown before, the latest last.
    std::vector<std::pair<StockCode, std::vector<InfoTitleRecord>>> m_shownBefore;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
