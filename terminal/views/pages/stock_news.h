#pragma once

#include "datastore/info/info_records.h"
#include "foundation/markets/stock_code.h"

#include <QWidget>

namespace kav {

/// An A or B share of Shanghai or Shenzhen, on any of their boards.
bool IsCompanyShare(MarketType market);

/// The titles of a stock's information items, below its intraday chart.
class CViewStockNews : public QWidget {
public:
    using QWidget::QWidget;

    /// Another stock empties the list.
    void ChangeStock(const StockCode& stock);
    /// Takes the titles of a current answer that lists the intraday information.
    void OnAnswer(QByteArrayView packet);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StockCode m_stock;
    std::vector<InfoTitleRecord> m_items;
};

} // namespace kav
