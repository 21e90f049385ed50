#include "formula/data/data_source.h"

#include "formula/calc/condition_groups.h"

#include "foundation/finance/finance_data.h"
#include "foundation/time/dates.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kav {
namespace {

constexpr double kExtraDivisor = 1000;
constexpr double kLotsPerCapitalUnit = 100;

/// Runs of consecutive field ids: the first id, the divisor, and the word of the record for each id.
struct ExtendedRun {
    int firstId;
    int DataScale::* divisor;
    std::vector<int> words;
};
const ExtendedRun kExtendedRuns[] = {
    {1, &DataScale::volume, {6, 7, 8}},
    {4, &DataScale::amount, {12, 13, 14}},
    {7, nullptr, {18, 19, 20}},
    {16, &DataScale::volume, {34, 33, 56, 55}},
    {20, &DataScale::amount, {39, 38, 61, 60}},
    {24, nullptr, {29, 28}},
    {32, nullptr, {51, 50}},
    {34, &DataScale::volume, {80, 79, 102, 101}},
    {38, &DataScale::amount, {85, 84, 107, 106}},
    {48, nullptr, {75, 74, 97, 96, 0}},
};

double Scaled(double value, double divisor)
{
    // Divided whatever the value, so that a whole series is divided two values at a time.
    const double scaled = value / divisor;
    return IsValidValue(value) ? scaled : kFormulaNoData;
}

/// One field of the bars as a formula reads it: prices, amounts and closing-state values over their divisors,
/// volumes in whole lots. The divisions are most of the work of loading bars; the wider registers, where the
/// processor has them, do more of them at once, and division gives the same result at any width.
[[gnu::always_inline]] inline void ConvertFieldBody(DayField field, std::span<const KLineRecord> bars, DataScale scale,
                                                    double* out)
{
    const size_t count = bars.size();
    const double price = scale.price;
    switch (field) {
    case DayField::Open:
    case DayField::High:
    case DayField::Low:
    case DayField::Close: {
        constexpr std::array kPrices{&KLineRecord::open, &KLineRecord::high, &KLineRecord::low, &KLineRecord::close};
        const auto member = kPrices[int(field) - int(DayField::Open)];
        for (size_t i = 0; i < count; ++i)
            out[i] = Scaled(bars[i].*member, price);
        break;
    }
    case DayField::Amount:
        for (size_t i = 0; i < count; ++i)
            out[i] = Scaled(bars[i].amount, scale.amount);
        break;
    case DayField::Extra:
        for (size_t i = 0; i < count; ++i)
            out[i] = bars[i].extra < 1 ? kFormulaNoData : Scaled(bars[i].extra, kExtraDivisor);
        break;
    case DayField::Volume: {
        // Whole lots; most sources count in shares, and a division by one would cost as much as any other.
        const quint32 lot = quint32(scale.volume);
        for (size_t i = 0; i < count; ++i) {
            const double value = lot == 1 ? bars[i].volume : bars[i].volume / lot;
            out[i] = IsValidValue(bars[i].volume) ? value : kFormulaNoData;
        }
        break;
    }
    case DayField::Date:
        for (size_t i = 0; i < count; ++i)
            out[i] = double(bars[i].date);
        break;
    }
}

// The same loops compiled for the wider registers. The choice is made once, at the first call, rather than by the
// loader: a loader-resolved choice runs before the library is set up, which sanitizer and coverage builds do not bear.
[[gnu::target("avx512f")]] void ConvertFieldAvx512(DayField field, std::span<const KLineRecord> bars, DataScale scale,
                                                   double* out)
{
    ConvertFieldBody(field, bars, scale, out);
}

[[gnu::target("avx2")]] void ConvertFieldAvx2(DayField field, std::span<const KLineRecord> bars, DataScale scale,
                                              double* out)
{
    ConvertFieldBody(field, bars, scale, out);
}

void ConvertFieldPlain(DayField field, std::span<const KLineRecord> bars, DataScale scale, double* out)
{
    ConvertFieldBody(field, bars, scale, out);
}

/// A load of one field divides the volume and the closing-state value as it divides the others.
void ConvertOneField(DayField field, std::span<const KLineRecord> bars, DataScale scale, double* out)
{
    switch (field) {
    case DayField::Volume:
        for (size_t i = 0; i < bars.size(); ++i)
            out[i] = Scaled(bars[i].volume, scale.volume);
        return;
    case DayField::Extra:
        for (size_t i = 0; i < bars.size(); ++i)
            out[i] = Scaled(bars[i].extra, kExtraDivisor);
        return;
    default: return ConvertFieldPlain(field, bars, scale, out);
    }
}

void ConvertField(DayField field, std::span<const KLineRecord> bars, DataScale scale, double* out)
{
    using Convert = void (*)(DayField, std::span<const KLineRecord>, DataScale, double*);
    static const Convert convert = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f"))
            return Convert(&ConvertFieldAvx512);
        if (__builtin_cpu_supports("avx2"))
            return Convert(&ConvertFieldAvx2);
        return Convert(&ConvertFieldPlain);
    }();
    convert(field, bars, scale, out);
}

constexpr std::array kDayFields{DayField::Open,   DayField::High,   DayField::Low,  DayField::Close,
                                DayField::Volume, DayField::Amount, DayField::Date, DayField::Extra};

double FigureOrNoData(double value)
{
    return IsValidFigure(value) ? value : kFormulaNoData;
}

/// How long a bar of the period lasts, to tell the finer of two periods: the enum does not keep that order.
qint64 BarSeconds(Period period)
{
    const std::optional<PeriodInfo> info = GetPeriodName(period);
    if (!info)
        return 86400;
    const qint64 base = info->dataKind == BarKind::Second    ? 1
                        : info->dataKind == BarKind::Minute1 ? 60
                        : info->dataKind == BarKind::Minute5 ? 300
                                                             : 86400;
    return base * std::max(info->multiplier, 1);
}

/// Orders day and minute bars together; a day bar ends after all its minutes.
qint64 EndOfBar(double date)
{
    const auto key = Saturate<quint32>(date);
    return DayOfBarKey(key) * qint64(10000) + (IsMinuteKey(key) ? HhmmOfBarKey(key) : 2400);
}

} // namespace

void CQXDataSource::SetStockInfo(const StockCode& stock, Period period)
{
    // The figures of the stock before must not be read as this one's.
    if (stock != m_stock)
        m_finance.reset();
    m_stock = stock;
    m_period = period;
    ++m_revision;
}

void CQXDataSource::TakeScale(DataScale scale)
{
    for (int DataScale::* divisor : {&DataScale::volume, &DataScale::amount, &DataScale::price}) {
        if (scale.*divisor > 0)
            m_scale.*divisor = scale.*divisor;
    }
    ++m_revision;
}

void CQXDataSource::LoadDayRecords(std::span<const KLineRecord> records, DataScale scale, bool keep, int fieldId)
{
    // What a load of its own left to convert is converted before bars are kept.
    if (keep && m_unconverted) {
        for (DayField field : kDayFields)
            GetSeries(field);
    }
    m_unconverted = nullptr;
    m_ownUnconverted = nullptr;
    m_onReferenceDays = false;
    TakeScale(scale);
    LoadFinanceBlock(m_stock);
    const int count = int(records.size());
    const int start = keep && m_dayCount < count ? m_dayCount : 0;
    m_dayCount = count;
    const bool one = fieldId != kAllDayFields;
    for (DayField field : kDayFields) {
        if (one && int(field) != fieldId)
            continue;
        auto& series = m_days[int(field) - 1];
        const bool kept = start > 0 && series;
        // Values that were handed out must not change under their holder.
        if (!series || series.use_count() > 1)
            series = std::make_shared<FormulaSeries>(kept ? *series : FormulaSeries(0));
        // Every bar from `start` on is written below; a field that was not loaded before has no-data before it.
        if (start > 0)
            series->Resize(count, kept);
        else
            *series = FormulaSeries::ForOverwrite(count);
        (one ? ConvertOneField : ConvertField)(field, records.subspan(start), m_scale, series->Values().data() + start);
    }
}

void CQXDataSource::LoadDayRecords(std::vector<KLineRecord>&& records, DataScale scale)
{
    if (records.empty())
        return LoadDayRecords(std::span<const KLineRecord>(records), scale);
    const size_t count = records.size();
    auto own = std::make_shared<std::vector<KLineRecord>>(std::move(records));
    LoadDayRecords(std::shared_ptr<const std::vector<KLineRecord>>(own), count, scale);
    m_ownUnconverted = std::move(own);
}

void CQXDataSource::LoadDayRecords(std::shared_ptr<const std::vector<KLineRecord>> records, size_t count,
                                   DataScale scale)
{
    if (!records || count == 0 || count > records->size())
        return LoadDayRecords(std::span<const KLineRecord>(), scale);
    TakeScale(scale);
    LoadFinanceBlock(m_stock);
    m_days = {};
    m_dayCount = int(count);
    m_onReferenceDays = false;
    m_unconverted = std::move(records);
    m_ownUnconverted = nullptr;
}

bool CQXDataSource::ReloadDayRecordsFrom(std::span<const KLineRecord> records, int first, DataScale scale)
{
    const int count = int(records.size());
    if (!m_unconverted || m_onReferenceDays || std::ssize(*m_unconverted) < m_dayCount || first < 0 ||
        first > m_dayCount || count < m_dayCount)
        return false;
    DataScale taken = m_scale;
    for (int DataScale::* divisor : {&DataScale::volume, &DataScale::amount, &DataScale::price}) {
        if (scale.*divisor > 0)
            taken.*divisor = scale.*divisor;
    }
    if (taken.volume != m_scale.volume || taken.amount != m_scale.amount || taken.price != m_scale.price)
        return false;
    // The fields converted are those from the date up to the closing-state value, which lie side by side.
    constexpr std::size_t kConvertedBytes = offsetof(KLineRecord, extra) + sizeof(KLineRecord::extra);
    static_assert(offsetof(KLineRecord, date) == 0);
    for (int i = 0; i < first; ++i) {
        if (std::memcmp(&records[size_t(i)], &(*m_unconverted)[size_t(i)], kConvertedBytes) != 0)
            return false;
    }
    TakeScale(scale);
    LoadFinanceBlock(m_stock);
    // Records this object made and no one else holds are changed in place; shared ones are copied up to `first`.
    std::shared_ptr<std::vector<KLineRecord>> own =
        m_ownUnconverted == m_unconverted && m_ownUnconverted.use_count() == 2 ? m_ownUnconverted : nullptr;
    if (!own)
        own = std::make_shared<std::vector<KLineRecord>>(m_unconverted->begin(), m_unconverted->begin() + first);
    own->resize(size_t(count));
    std::copy(records.begin() + first, records.end(), own->begin() + first);
    m_unconverted = own;
    m_ownUnconverted = own;
    m_dayCount = count;
    const std::span<const KLineRecord> changed = std::span<const KLineRecord>(*own).subspan(size_t(first));
    for (const DayField field : kDayFields) {
        std::shared_ptr<FormulaSeries>& series = m_days.at(int(field) - 1);
        if (!series)
            continue;
        // Values that were handed out must not change under their holder.
        if (series.use_count() > 1)
            series = std::make_shared<FormulaSeries>(*series);
        if (series->Count() != count)
            series->Resize(count, true);
        ConvertField(field, changed, m_scale, series->Values().data() + first);
    }
    return true;
}

SharedSeries CQXDataSource::GetSeries(DayField field) const
{
    std::shared_ptr<FormulaSeries>& series = m_days.at(int(field) - 1);
    if (!series && m_unconverted) {
        series = std::make_shared<FormulaSeries>(FormulaSeries::ForOverwrite(m_dayCount));
        ConvertField(field, std::span(*m_unconverted).first(size_t(m_dayCount)), m_scale, series->Values().data());
    }
    return series && !series->IsEmpty() ? series : nullptr;
}

void CQXDataSource::LoadKLineSeries(std::span<const ExtendedRecord> records, DataScale scale, bool keep, int fieldId)
{
    TakeScale(scale);
    const int count = int(records.size());
    const int start = keep && m_extendedCount < count ? m_extendedCount : 0;
    const int previous = std::exchange(m_extendedCount, count);
    const bool one = fieldId != kAllDayFields;
    // Series of the figures as they were, with no values from `start` on, ready to be written.
    const auto prepare = [&](int id) {
        const auto old = m_extended.find(id);
        const bool kept = start > 0 && old != m_extended.end() && old->second->Count() == previous;
        FormulaSeries series = kept ? *old->second : FormulaSeries(count);
        if (kept)
            series.Resize(count, true);
        return series;
    };
    bool known = false;
    for (const ExtendedRun& run : kExtendedRuns) {
        const double divisor = run.divisor ? m_scale.*run.divisor : 1;
        int id = run.firstId;
        for (int word : run.words) {
            if (one && id != fieldId) {
                ++id;
                continue;
            }
            known = true;
            FormulaSeries series = prepare(id);
            for (int bar = start; bar < count; ++bar) {
                const float field = records[size_t(bar)][size_t(word)];
                if (one) {
                    // One field: taken as a whole number first.
                    const double whole = double(Saturate<qint32>(field));
                    series[bar] = whole == kFormulaNoData ? kFormulaNoData : whole / divisor;
                } else {
                    series[bar] = field == float(kFormulaNoData) ? kFormulaNoData : field / divisor;
                }
            }
            m_extended[id++] = std::make_shared<const FormulaSeries>(std::move(series));
        }
    }
    if (one && !known)
        m_extended[fieldId] = std::make_shared<const FormulaSeries>(FormulaSeries(count));
}

void CQXDataSource::Clear()
{
    m_days = {};
    m_dayCount = 0;
    m_onReferenceDays = false;
    m_unconverted = nullptr;
    m_ownUnconverted = nullptr;
    m_extended.clear();
    m_extendedCount = 0;
    ++m_revision;
}

int CQXDataSource::BarCount() const
{
    return m_dayCount;
}

SharedSeries CQXDataSource::GetExtendedSeries(int fieldId) const
{
    const auto found = m_extended.find(fieldId);
    return found == m_extended.end() ? nullptr : found->second;
}

void CQXDataSource::LoadFinanceBlock(const StockCode& stock)
{
    m_finance = m_provider ? m_provider->FinanceBlock(stock) : std::nullopt;
}

double CQXDataSource::GetFinanceValue(int columnId) const
{
    // A record that could not be had is asked for again.
    if (!m_finance && m_provider)
        m_finance = m_provider->FinanceBlock(m_stock);
    return m_finance ? FigureOrNoData(m_finance->GetFieldById(columnId)) : kFormulaNoData;
}

double CQXDataSource::GetQuoteValue(int valueType) const
{
    return m_provider ? FigureOrNoData(m_provider->QuoteValue(m_stock, valueType)) : kFormulaNoData;
}

double CQXDataSource::GetFinanceValueOf(const StockCode& stock, int columnId) const
{
    return m_provider ? FigureOrNoData(m_provider->FinanceValue(stock, columnId)) : kFormulaNoData;
}

double CQXDataSource::GetQuoteValueOf(const StockCode& stock, int valueType) const
{
    return m_provider ? FigureOrNoData(m_provider->QuoteValue(stock, valueType)) : kFormulaNoData;
}

int CQXDataSource::GetPriceUnitOf(const StockCode& stock) const
{
    return m_provider ? std::max(1, m_provider->PriceUnit(stock)) : 1;
}

std::shared_ptr<const std::vector<ConditionHit>> CQXDataSource::LookupPreloaded(const QString& code)
{
    std::optional<std::vector<ConditionHit>> hits = GetStockHits(code.isEmpty() ? m_stock.GetCode() : code);
    m_preloaded = hits ? std::make_shared<const std::vector<ConditionHit>>(std::move(*hits)) : nullptr;
    return m_preloaded;
}

double CQXDataSource::GetCirculatingShares() const
{
    if (m_stock.IsIndex())
        return 0;
    const bool bShare = GetMarketSubtypeIndex(m_stock.marketType) == kSubtypeBShare;
    const double shares = GetFinanceValue(bShare ? finance_field::kBShares : finance_field::kTradableAShares);
    return IsValidValue(shares) ? shares * kLotsPerCapitalUnit : shares;
}

void CQXDataSource::SetReference(const StockCode& stock, std::span<const KLineRecord> records)
{
    std::vector<quint32> dates;
    for (const KLineRecord& record : records)
        dates.push_back(record.date);
    SetReferenceDates(stock, std::move(dates));
}

void CQXDataSource::SetReferenceDates(const StockCode& stock, std::vector<quint32> dates)
{
    m_reference = Reference{stock, std::move(dates)};
    const MarketType exchange = stock.marketType & 0xFFF0;
    if (m_stock.GetTrimmedCode() == u"1A0001" && exchange == kMarketShenzhen)
        m_stock = StockCode(m_stock.marketType, "2A01");
    else if (m_stock.GetTrimmedCode() == u"2A01" && exchange == kMarketShanghai)
        m_stock = StockCode(m_stock.marketType, "1A0001");
}

int CQXDataSource::LoadReferenceDays(const QString& code)
{
    if (!m_reference || m_reference->dates.empty() || !m_provider)
        return -1;
    if (m_stock.IsEmpty() && code.isEmpty())
        return -2;
    if (!code.isEmpty())
        m_stock = StockCode(m_stock.marketType, code);
    const std::optional<StockCode> found = m_provider->FindStock(m_stock.GetTrimmedCode());
    if (!found)
        return 0;
    m_stock.marketType = found->marketType;
    const std::vector<KLineRecord> bars = m_provider->ReadBars(m_stock, m_period, 0);
    if (bars.empty())
        return -3;
    constexpr std::int32_t kMissing = 0x7FFFFFFF;
    std::vector<KLineRecord> aligned;
    aligned.reserve(m_reference->dates.size());
    for (const quint32 date : m_reference->dates) {
        const auto at = std::ranges::lower_bound(bars, date, {}, &KLineRecord::date);
        if (at != bars.end() && at->date == date)
            aligned.push_back(*at);
        else
            aligned.push_back({.date = quint32(kMissing),
                               .open = kMissing,
                               .high = kMissing,
                               .low = kMissing,
                               .close = kMissing,
                               .amount = kMissing,
                               .volume = quint32(kMissing)});
    }
    LoadDayRecords(aligned, {.volume = 1, .price = m_provider->PriceUnit(m_stock)});
    m_onReferenceDays = true;
    return 1;
}

CQXDataSource CQXDataSource::LoadRelated(const QString& code, std::optional<Period> period) const
{
    CQXDataSource related(m_provider);
    if (!m_provider)
        return related;
    if (!code.isEmpty() && period.value_or(m_period) == m_period) {
        std::vector<quint32> dates;
        if (const SharedSeries ours = GetSeries(DayField::Date)) {
            for (int bar = 0; bar < ours->Count(); ++bar)
                dates.push_back(Saturate<quint32>((*ours)[bar]));
        }
        related.SetStockInfo(StockCode(m_stock.marketType, code), m_period);
        related.SetReferenceDates(m_stock, std::move(dates));
        if (related.LoadReferenceDays({}) != 1)
            related.Clear();
        return related;
    }
    // The index that a formula names follows the exchange of the stock being analysed.
    QString wanted = code;
    if (code == u"1A0001" && GetMarketKey(m_stock.marketType) == kMarketShenzhen)
        wanted = "2A01";
    else if (code == u"2A01" && GetMarketKey(m_stock.marketType) == kMarketShanghai)
        wanted = "1A0001";
    if (const auto stock = wanted.isEmpty() ? m_stock : m_provider->FindStock(wanted)) {
        related.SetStockInfo(*stock, period.value_or(m_period));
        related.LoadDayRecords(m_provider->ReadBars(*stock, related.m_period, 0),
                               {code.isEmpty() ? m_scale.volume : 1, m_scale.amount, m_provider->PriceUnit(*stock)});
    }
    return related;
}

EvalSeries CQXDataSource::Align(const EvalSeries& value, const CQXDataSource& from) const
{
    if (!value.IsSeries() || (from.m_onReferenceDays && from.BarCount() == BarCount()))
        return value;
    FormulaSeries aligned(BarCount());
    const SharedSeries ours = GetSeries(DayField::Date);
    const SharedSeries theirs = from.GetSeries(DayField::Date);
    const qint64 ourLength = BarSeconds(m_period);
    const qint64 theirLength = BarSeconds(from.m_period);
    for (int bar = 0, other = 0; bar < BarCount(); ++bar) {
        const qint64 end = EndOfBar((*ours)[bar]);
        while (other < from.BarCount() && EndOfBar((*theirs)[other]) < end)
            ++other;
        const bool inside = other < from.BarCount();
        if (inside && (EndOfBar((*theirs)[other]) == end || theirLength > ourLength))
            aligned[bar] = value.At(other);
        else if (theirLength < ourLength)
            aligned[bar] = value.At(other - 1); // from finer bars, the last one that has ended by then
    }
    return aligned;
}

} // namespace kav
