/*
 * Turns a formula's requests for bars, finance figures and quotes into lookups by StockCode, which
 * FindStock can supply from a bare code. Callers share one object without fields of its own,
 * reached through the FormulaDataProvider interface. Where a lookup here finds nothing, the answer
 * is an empty optional, an empty vector or kLowerMarker.
 */
#include "formula/data/local_provider.h"

#include "datastore/files/intraday_file.h"
#include "datastore/kline_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "foundation/records/formula_quote.h"
#include "platform/worker.h"

namespace kav {

ExRightsMode ReadOptionMode(int readOption)
{
    switch (readOption) {
    case 1:
    case int(ExRightsMode::Forward): return ExRightsMode::Forward;
    case int(ExRightsMode::Backward): return ExRightsMode::Backward;
    // An unrecognised option is no error; it reads as None.
    default: return ExRightsMode::None;
    }
}

namespace {

class LocalFormulaData final : public FormulaDataProvider {
public:
    std::optional<StockCode> FindStock(const QString& code) override
    {
        const std::optional<StockRecord> record = CopyStockRecord(StockCode(kAnyMarket, code));
        // Hands back the record's own code, not the kAnyMarket key used for the search.
        return record ? std::optional(record->stockCode) : std::nullopt;
    }

    std::vector<KLineRecord> ReadBars(const StockCode& stock, Period period, int readOption) override
    {
        const std::optional<PeriodInfo> info = GetPeriodName(period);
        // Without period info there is no multiplier or base kind to read by.
        if (!info)
            return {};
        return ReadLocalData({.multiplier = info->multiplier, .baseKind = info->dataKind, .code = stock},
                             KLineReadMode::Merged, ReadOptionMode(readOption));
    }

    int PriceUnit(const StockCode& stock) override { return GetPriceUnit(stock); }

    double FinanceValue(const StockCode& stock, int columnId) override
    {
        const std::optional<FinanceRecord> record = GetFinanceRecord(stock);
        return record ? record->GetFieldById(columnId) : kLowerMarker;
    }

    std::optional<FinanceRecord> FinanceBlock(const StockCode& stock) override { return GetFinanceRecord(stock); }

    double QuoteValue(const StockCode& stock, int valueType) override
    {
        // Off the main thread no quote is requested, so the result is kLowerMarker, just as for a
        // stock without a quote.
        const auto quote = IsMainThread() ? GetCurrentQuoteRecord(stock) : std::nullopt;
        return quote ? GetFormulaQuoteValue(*quote, valueType, GetPriceUnit(stock)) : kLowerMarker;
    }
};

} // namespace

FormulaDataProvider& GetLocalFormulaData()
{
    // Built once, on the first call, even if several threads arrive together; the reference stays
    // valid until static destruction at exit.
    static LocalFormulaData provider;
    return provider;
}

} // namespace kav
