#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"

#include <QByteArrayView>

#include <functional>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

enum class HKVariant { Warrant = 0, Share = 1 };

/// The answer to 0x0609. Prices are in price units, ratios in thousandths.
struct HKStaticDataAnswer {
    std::int32_t minutes = 0;
    std::int32_t volume = 0;
    float turnover = 0;
    std::int32_t reference = 0;
    std::int32_t trades = 0;
    std::int32_t expectedPriceEarnings = 0;
    std::int32_t yieldOrHolding = 0;
    std::int32_t splitOrEffectiveHolding = 0;
    /// The averages of 10, 20 and 50 days, then the high and low of a month and of 52 weeks.
    std::array<std::int32_t, 7> prices = {};
    std::int32_t volatility = 0;

    static std::optional<HKStaticDataAnswer> Parse(QByteArrayView packet);
};

/// The base of the Hong Kong tables.
class CDrawRHKTable : public CDrawRQuoteTable {
protected:
    /// They show today's quotes only, and unless `anyPage` only on a page with a chart host. An answer for the own
    /// stock that is not a list repaints the table even when it carries nothing that it shows.
    void OnHKTableData(const CommEvent& event, const std::function<void()>& show, bool anyPage = false);
};

/// The quote of a Hong Kong share or warrant as one column of figures.
class CDrawRHKQuoteText : public CDrawRHKTable {
public:
    explicit CDrawRHKQuoteText(HKVariant variant);

    /// Shows the lot size at once when it is known.
    void SetStocks(const StockRecord& stock) override;
    void OnData(const CommEvent& event, CQXView* view) override;

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;

private:
    HKVariant m_variant;
};

/// A table that asks for the static data of its Hong Kong security, and also follows its quotes.
class CDrawRHKStaticTable : public CDrawRHKTable {
public:
    /// Asks for the static data.
    void MakeDataRequest(RequestCycle& cycle) override { MakeStaticDataRequest(cycle); }
    void MakeStaticDataRequest(RequestCycle& cycle);
    void OnData(const CommEvent& event, CQXView* view) override;

protected:
    virtual void ShowStaticData(const StockRecord& stock, const HKStaticDataAnswer& data) = 0;
};

/// Ten statistics in two groups.
class CDrawRHKStaticData : public CDrawRHKStaticTable {
public:
    CDrawRHKStaticData();

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
    void ShowStaticData(const StockRecord& stock, const HKStaticDataAnswer& data) override;
};

/// The long sheet of valuation figures, averages and extremes.
class CDrawRHKDataSheet : public CDrawRHKStaticTable {
public:
    explicit CDrawRHKDataSheet(HKVariant variant);

    /// Up and Down move the first row in sight by one row, Left and Right (with two groups) by one group's
    /// rows; Right passes the last row back to the top. Answers whether the key was the sheet's.
    bool OnKeyScroll(VirtualKey key);
    bool OnKeyDown(const KeyEvent& event) override { return OnKeyScroll(event.key); }
    /// Over the sheet, each notch is a step of Up or Down; false elsewhere.
    bool OnMouseWheel(const WheelEvent& event) override;

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
    void ShowStaticData(const StockRecord& stock, const HKStaticDataAnswer& data) override;

private:
    void ShowTotals(const StockRecord& stock, double turnover, double volume, int trades, int minutes);

    HKVariant m_variant;
    int m_groups;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
