#pragma once

#include "column/export.h"

#include "column/table/side_table.h"
#include "foundation/records/quote_record.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// A quote as some answer carries it.
struct ShownQuote {
    QuoteRecord quote = {};
    QuoteCommonBlock common = {};
    std::int32_t reference = 0; ///< the previous close of the day that it belongs to
};

/// The stock's quote in an answer of any kind that carries one. Nothing for a stale answer, for one about
/// another stock, and for one that does not fit the mode: with `history`, only that of a past day counts.
std::optional<ShownQuote> FindShownQuote(const CommEvent& event, const StockRecord& stock, bool history, CQXView* view);

/// The past day that the page's intraday chart shows, yyyymmdd; nothing when it shows none.
std::optional<std::int32_t> GetShownTrendDate(CQXView* view);

struct EtfQuoteRecord;

/// A sheet that shows the latest quote of its stock.
class CDrawRQuoteTable : public CDrawRTable {
public:
    void OnData(const CommEvent& event, CQXView* view) override { OnQuoteData(event, view); }
    /// Finds the stock's quote in an answer that fits the mode and hands it to the writer of the table's form.
    void OnQuoteData(const CommEvent& event, CQXView* view);

protected:
    /// The extended record form: the table writes the record of a 0x0307 answer, and the quotes of other answers
    /// as records of that form.
    virtual bool TakesQuoteRecord() const { return false; }
    /// `reference` is 0 for today's quotes, else the previous close of the past day shown.
    virtual void ShowQuoteRecord(const StockRecord&, const EtfQuoteRecord&, std::int64_t /*reference*/) {}
    virtual void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) = 0;
};

/// Price texts of one security, coloured against a reference price.
class PriceFormat {
public:
    PriceFormat(const StockCode& code, std::int64_t reference);

    int Unit() const { return m_unit; }
    int Decimals() const { return m_decimals; }
    QString Price(std::int64_t price) const;
    /// These two are empty without a price or without a reference.
    QString Change(std::int64_t price) const;
    QString ChangePercent(std::int64_t price, int decimals = 2) const;
    /// The span as a percentage of the reference.
    QString Amplitude(std::int64_t high, std::int64_t low) const;

private:
    std::int64_t m_reference;
    int m_unit;
    int m_decimals;
};

/// How far the bids outweigh the asks, as a percentage of both.
QString ImbalanceText(std::int64_t bids, std::int64_t asks);
/// The same, rounded instead of truncated.
QString RoundedImbalanceText(std::int64_t bids, std::int64_t asks);
/// The day's volume so far against that of an average day at the same minute.
QString VolumeRatioText(const StockRecord& stock, const ShownQuote& shown);
QString IntegerText(std::int64_t value);
/// An integer up to ten thousand, then in "万", and above a hundred million in "亿".
QString LargeCountText(std::int64_t count, int tenThousandsDecimals = 2);
/// The same steps for a sum of money, without decimals below "亿".
QString AmountText(double yuan);

} // namespace kav
KAV_COLUMN_END_EXPORTS
