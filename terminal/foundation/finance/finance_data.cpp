#include "foundation/finance/finance_data.h"

#include "foundation/finance/side_table.h"
#include "foundation/settings/data_paths.h"
#include "platform/bytes.h"

#include <algorithm>
#include <cstring>

namespace kav {

namespace {

using Table = SideTable<FinanceRecord>;

constexpr int kHeadSize = 8;
constexpr int kItemSize = 166;
constexpr int kItemLead = 4;

Table::Entries Parse(QByteArrayView content)
{
    Table::Entries entries;
    entries.reserve(std::max<qsizetype>(content.size() - kHeadSize, 0) / kItemSize);
    for (ByteReader item : ByteReader(content).Skip(kHeadSize).RecordsUpTo(content.size(), kItemSize)) {
        const CodeKey code = CodeKey::FromField(item.Skip(kItemLead).Bytes(StockCode::kCodeLength)).value_or(CodeKey());
        FinanceRecord record;
        // The figures are stored as they lie in memory, one after the other: copied at once, not field by field.
        const QByteArrayView figures = item.Bytes(sizeof record.values);
        std::memcpy(record.values.data(), figures.data(), figures.size());
        entries.emplace_back(code, record);
    }
    // The file lists its stocks in the order of their codes, as it is written. A code listed twice keeps its first
    // record.
    return Table::Ordered(std::move(entries));
}

QByteArray Encode(const Table::Entries& map)
{
    ByteWriter out;
    // Sized once, and each stock's figures written in one piece: the table is saved after every finance answer, and
    // a write a figure at a time cost some 6,000 instructions a stock.
    out.Reserve(kHeadSize + qsizetype(map.size()) * kItemSize);
    out.Zeros(kHeadSize);
    for (const auto& [code, record] : map) {
        code.WriteField(out.Zeros(kItemLead), StockCode::kCodeLength);
        out.Bytes({reinterpret_cast<const char*>(record.values.data()), sizeof record.values});
    }
    return out.Take();
}

Table g_table(GetFinanceFilePath, Parse, Encode);

} // namespace

std::optional<int> FinanceRecord::IndexOfField(int fieldId)
{
    struct Run {
        int firstId;
        int lastId;
        int firstIndex;
    };
    for (const Run run : {Run{11151, 11159, 2}, Run{11172, 11199, 11}}) {
        if (fieldId >= run.firstId && fieldId <= run.lastId)
            return run.firstIndex + fieldId - run.firstId;
    }
    return std::nullopt;
}

double FinanceRecord::GetFieldById(int fieldId) const
{
    const std::optional<int> index = IndexOfField(fieldId);
    return index ? values[*index] : kNoData;
}

double FinanceRecord::GetCapital(const StockCode& code) const
{
    if (code.IsIndex())
        return 0;
    const bool bShare = GetMarketSubtypeIndex(code.marketType) == kSubtypeBShare;
    const double shares = GetFieldById(bShare ? finance_field::kBShares : finance_field::kTradableAShares);
    return IsNoData(shares) ? kNoData : shares * 100;
}

FinanceRecord FinanceRecord::Read(ByteReader& in)
{
    FinanceRecord record{.tag = in.I32()};
    for (float& value : record.values)
        value = in.F32();
    return record;
}

void FinanceRecord::Write(ByteWriter& out) const
{
    out.I32(tag);
    for (const float value : values)
        out.F32(value);
}

QString GetFinanceFilePath()
{
    return GetSettingFile("curfinance.fin");
}

int LoadFinanceData(const QString& path)
{
    return g_table.Load(path);
}

bool SaveFinanceData()
{
    return g_table.Save();
}

void ClearFinanceMap()
{
    g_table.Clear();
}

std::optional<FinanceRecord> GetFinanceRecord(const StockCode& code)
{
    return g_table.Get(CodeKey::FromCode(code));
}

void SetFinanceRecord(const StockCode& code, const FinanceRecord& record)
{
    g_table.Set(CodeKey::FromCode(code), record);
}

namespace {

Table::Entries EntriesOf(std::span<const std::pair<StockCode, FinanceRecord>> records)
{
    Table::Entries entries;
    entries.reserve(records.size());
    for (const auto& [code, record] : records)
        entries.emplace_back(CodeKey::FromCode(code), record);
    return entries;
}

} // namespace

void SetFinanceRecords(std::span<const std::pair<StockCode, FinanceRecord>> records)
{
    g_table.SetAll(EntriesOf(records));
}

void ReplaceFinanceRecords(std::span<const std::pair<StockCode, FinanceRecord>> records)
{
    g_table.Replace(EntriesOf(records));
}

} // namespace kav
