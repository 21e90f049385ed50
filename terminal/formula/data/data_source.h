#pragma once

#include "formula/export.h"

#include "formula/values/eval_series.h"
#include "foundation/finance/finance_data.h"
#include "foundation/markets/stock_code.h"
#include "foundation/records/kline_record.h"
#include "foundation/time/periods.h"

#include <QRect>

#include <memory>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

struct ConditionHit;

/// "Compile Data": what a data source asks beyond the bars that it is given. Called on the evaluating thread.
class FormulaDataProvider {
public:
    virtual ~FormulaDataProvider() = default;
    virtual std::optional<StockCode> FindStock(const QString& code) = 0;
    /// `readOption` is the local read's ex-rights mode: 1 or 0x20000 brings earlier day bars to today's prices,
    /// 0x40000 later ones to the first day's, any other value leaves the prices as stored.
    virtual std::vector<KLineRecord> ReadBars(const StockCode& stock, Period period, int readOption) = 0;
    virtual int PriceUnit(const StockCode& stock) = 0;
    virtual double FinanceValue(const StockCode& stock, int columnId) = 0;
    /// The stock's finance record as a whole; none when it has none.
    virtual std::optional<FinanceRecord> FinanceBlock(const StockCode& stock) = 0;
    virtual double QuoteValue(const StockCode& stock, int valueType) = 0;
};

enum class DayField { Open = 1, High, Low, Close, Volume, Amount, Date, Extra };
/// The field id of a load that converts every field.
inline constexpr int kAllDayFields = 0;

/// The level-2 figures of one bar.
using ExtendedRecord = std::array<float, 152>;

/// A divisor below 1 keeps the one that the data source has.
struct DataScale {
    int volume = 0;
    int amount = 0;
    int price = 0;
};

/// The visible bars and the plot, for outputs that depend on them.
struct DrawRange {
    int first = 0;
    int end = 0;
    int cursor = 0;
    QRect plot{};
};

/// The data of one stock and period that formulas are evaluated over. For one thread at a time.
class CQXDataSource {
public:
    /// Without a provider, all that is not loaded is no-data.
    explicit CQXDataSource(FormulaDataProvider* provider = nullptr) : m_provider(provider) {}

    void SetStockInfo(const StockCode& stock, Period period = Period::Day);
    const StockCode& Stock() const { return m_stock; }
    void SetDrawRange(const DrawRange& range) { m_drawRange = range; }

    /// With `keep`, only records appended since the last load are converted. A field id (a DayField) converts that
    /// field alone, the volume and the closing-state value then as plain quotients; an id of no field, none.
    void LoadDayRecords(std::span<const KLineRecord> records, DataScale scale = {}, bool keep = false,
                        int fieldId = kAllDayFields);
    /// Keeps the records, and converts each field the first time it is asked for: a formula that reads the closes
    /// alone converts nothing else.
    void LoadDayRecords(std::vector<KLineRecord>&& records, DataScale scale = {});
    /// The same for records that differ from those of such a load only from `first` on, as when a quote changes the
    /// newest bar or adds one: the fields converted already are converted again from there on, and hold what a
    /// whole load would give. False, and nothing done, where the last load kept no records, another scale is given
    /// or a record before `first` differs in what formulas read: a whole load is then due.
    bool ReloadDayRecordsFrom(std::span<const KLineRecord> records, int first, DataScale scale = {});
    /// The same with records that the caller shares, of which the first `count` are the bars.
    void LoadDayRecords(std::shared_ptr<const std::vector<KLineRecord>> records, size_t count, DataScale scale = {});
    /// The same for the level-2 figures: a field id of the table converts that field alone, an id of none creates
    /// its series with no values.
    void LoadKLineSeries(std::span<const ExtendedRecord> records, DataScale scale = {}, bool keep = false,
                         int fieldId = kAllDayFields);
    void Clear();

    int BarCount() const;
    /// Changes with every load.
    quint64 Revision() const { return m_revision; }
    /// Null when not loaded or empty.
    SharedSeries GetSeries(DayField field) const;
    SharedSeries GetExtendedSeries(int fieldId) const;

    /// Takes the stock's finance record, which the figures of our own stock are read from until the next load of
    /// bars or another stock; none when it has none.
    void LoadFinanceBlock(const StockCode& stock);
    /// Loads the finance record first when it is not loaded; no-data when it cannot be.
    double GetFinanceValue(int columnId) const;
    double GetQuoteValue(int valueType) const;
    double GetCirculatingShares() const;
    /// The same figures of another stock, such as a block's member; no-data without a provider.
    double GetFinanceValueOf(const StockCode& stock, int columnId) const;
    double GetQuoteValueOf(const StockCode& stock, int valueType) const;
    /// 1 without a provider.
    int GetPriceUnitOf(const StockCode& stock) const;

    /// The condition hits that the calculations kept for the stock of that code (empty: ours), which the data source
    /// then holds; null when there are none.
    std::shared_ptr<const std::vector<ConditionHit>> LookupPreloaded(const QString& code = {});
    const std::shared_ptr<const std::vector<ConditionHit>>& Preloaded() const { return m_preloaded; }

    void AddText(const QString& text) { m_texts.append(text); }
    void ClearTexts() { m_texts.clear(); }
    const QStringList& Texts() const { return m_texts; }

    /// The stock whose dates `LoadReferenceDays` loads another stock's bars on. The index that a formula names
    /// follows the exchange of the reference: "1A0001" becomes "2A01" for a Shenzhen one, and the other way round.
    void SetReference(const StockCode& stock, std::span<const KLineRecord> records);
    /// Loads the day bars of the stock of that code (empty: ours), one for each date of the reference, no-data where
    /// the stock has none. 1 when loaded; 0 when the code is unknown; -1 without a reference, its bars or a
    /// provider; -2 without a stock; -3 when the stock has no bars.
    int LoadReferenceDays(const QString& code);

    /// Another stock (empty: this one) or period; it has no bars when it cannot be loaded. Another stock of our
    /// period lies on our dates already.
    CQXDataSource LoadRelated(const QString& code, std::optional<Period> period) const;
    /// Moves a series of `from` onto our bars: each takes the bar of its date or, between periods, the first that
    /// ends on or after it.
    EvalSeries Align(const EvalSeries& value, const CQXDataSource& from) const;

private:
    void TakeScale(DataScale scale);
    void SetReferenceDates(const StockCode& stock, std::vector<quint32> dates);

    FormulaDataProvider* m_provider;
    StockCode m_stock;
    Period m_period = Period::Day;
    DataScale m_scale{1, 1, 1};
    DrawRange m_drawRange;
    // Converted from `m_unconverted` as they are first asked for, where a load kept its records.
    mutable std::array<std::shared_ptr<FormulaSeries>, 8> m_days;
    int m_dayCount = 0; ///< of the last load
    struct Reference {
        StockCode stock;
        std::vector<quint32> dates;
    };
    std::optional<Reference> m_reference;
    bool m_onReferenceDays = false;                                ///< the bars are those of the reference's dates
    std::shared_ptr<const std::vector<KLineRecord>> m_unconverted; ///< of which the first `m_dayCount` are the bars
    /// `m_unconverted` where this object made it from records handed to it, and so may change it in place.
    std::shared_ptr<std::vector<KLineRecord>> m_ownUnconverted;
    std::map<int, SharedSeries> m_extended;
    int m_extendedCount = 0; ///< of the last load
    std::shared_ptr<const std::vector<ConditionHit>> m_preloaded;
    QStringList m_texts;
    mutable std::optional<FinanceRecord> m_finance; ///< none while not loaded, or when it could not be
    quint64 m_revision = 1;
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
