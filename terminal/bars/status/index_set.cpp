#include "bars/status/index_set.h"

#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/run_log.h"
#include "platform/archive.h"
#include "platform/files.h"

namespace kav {
namespace {

// The two words behind 0 and 1 are not read back.
constexpr IntQuad kFileHead = {0, 1, 0, 0};

IndexStockPicker& PickerHook()
{
    static IndexStockPicker picker;
    return picker;
}

} // namespace

IndexStockPicker SetIndexStockPicker(IndexStockPicker picker)
{
    return std::exchange(PickerHook(), std::move(picker));
}

const IndexStockPicker& GetIndexStockPicker()
{
    return PickerHook();
}

void UserDefIndexRecord::FillDefaults()
{
    if (entries[0].stockCode.marketType != 0)
        return;
    const StockCode defaults[] = {GetIndexKindCode(index_kind::kShanghaiComposite).value_or(StockCode()),
                                  GetIndexKindCode(index_kind::kShenzhenComponent).value_or(StockCode()),
                                  {kMarketShenzhen, "399005"},
                                  {kMarketShenzhen, "399006"}};
    // The reference indices are looked up without the code table's default stock: before the table is loaded that
    // stock would take the first place for good, and the indices would never come.
    // The four go together: an entry that the user kept behind an empty first one gives way too.
    for (int entry = 0; entry < kEntryCount; ++entry) {
        if (const StockRecord* stock = GetStockRecord(defaults[entry]))
            entries[entry].CopyFrom(stock);
    }
}

std::vector<StockRecord> UserDefIndexRecord::GetIndexList()
{
    FillDefaults();
    std::vector<StockRecord> list;
    for (const StockRecord& entry : entries) {
        if (entry.stockCode.marketType != 0)
            list.push_back(entry);
    }
    return list;
}

bool CUserDefIndexSet::Load()
{
    m_records.clear();
    const QString path = GetDataPath(DataPathKind::UserDefineIndex);
    const Result<QByteArray> file = ReadFile(path);
    if (!file)
        return false;

    ArchiveReader in(*file);
    SerializeIntQuad(in);
    const MarketType market = in.U16();
    for (int left = in.Bounded(in.I32()); left > 0 && in.Ok(); --left) {
        const MarketType group = in.U16();
        UserDefIndexRecord record;
        for (StockRecord& entry : record.entries)
            entry.Load(in);
        m_records.try_emplace(group, record);
    }
    if (!in.Ok()) {
        // The set starts empty, with the defaults; the file is kept aside for whoever wants its entries back.
        m_records.clear();
        if (const Result<QString> aside = SetDamagedFileAside(path, "指数设置恢复为默认"); !aside)
            WriteRunLog(aside.Reason());
        return false;
    }
    m_market = market;
    return true;
}

QString CUserDefIndexSet::GetMarketGroupName(MarketType group)
{
    switch (group) {
    case kGroupDomestic: return "沪深";
    case kGroupHongKong: return "港股";
    case kGroupFutures: return "期货";
    case kGroupForeign: return "外盘";
    case kGroupForex: return "外汇";
    default: return "设置";
    }
}

MarketType CUserDefIndexSet::GetIndexGroupOf(MarketType market)
{
    return GetMarketKey(market) == kMarketBlockIndex ? kGroupDomestic : GetMarketGroup(market);
}

std::vector<StockRecord> CUserDefIndexSet::CollectAllIndexStocks()
{
    std::vector<StockRecord> stocks;
    for (MarketType group : kIndexGroups) {
        const std::vector<StockRecord> list = GetCurrentIndex(group).GetIndexList();
        stocks.insert(stocks.end(), list.begin(), list.end());
    }
    return stocks;
}

int CUserDefIndexSet::IndexOfStock(const StockCode& stock) const
{
    constexpr int kEntryStep = 5;
    const auto found = m_records.find(m_market);
    if (found == m_records.end())
        return -1;
    for (int entry = 0; entry < UserDefIndexRecord::kEntryCount; ++entry) {
        if (IsSameStockCode(found->second.entries[entry].stockCode, stock))
            return entry * kEntryStep;
    }
    return -1;
}

bool CUserDefIndexSet::SetEntry(const StockRecord& stock, int entry)
{
    if (entry >= 0 && entry < UserDefIndexRecord::kEntryCount)
        GetCurrentIndex().entries[entry] = stock;
    return Save();
}

bool CUserDefIndexSet::SetCurrentMarket(MarketType group)
{
    m_market = group;
    return Save();
}

bool CUserDefIndexSet::Save() const
{
    ArchiveWriter out;
    SerializeIntQuad(out, kFileHead);
    out.U16(m_market).I32(qint32(m_records.size()));
    for (const auto& [group, record] : m_records) {
        out.U16(group);
        for (const StockRecord& entry : record.entries)
            entry.Store(out);
    }
    // Its callers are the status bar's choices, which go on with the choice in memory: the file is named here.
    const QString path = GetDataPath(DataPathKind::UserDefineIndex);
    const Status saved = SaveFile(path, out.Data(), {.onlyIfChanged = true});
    if (!saved)
        ReportUnsavedFile(path, saved.Reason());
    return saved.Ok();
}

} // namespace kav
