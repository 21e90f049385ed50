#include "datastore/answers/side_files.h"

#include "foundation/codes/market_info.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"
#include "foundation/settings/app_profile.h"
#include "platform/bytes.h"

namespace kav {

namespace {

constexpr int kHeadSize = 16;
constexpr quint32 kTerminator = 0xFFFFFFFF;

bool ApplyFinance(ByteReader in)
{
    const RecordRange records = in.Skip(kHeadSize).RecordsUpTo(in.Size(), StockCode::kSize + FinanceRecord::kSize);
    if (records.empty())
        return false;
    // Of stocks that share a code, the first listed keeps it.
    std::vector<std::pair<StockCode, FinanceRecord>> stocks;
    stocks.reserve(records.size());
    for (ByteReader record : records) {
        const StockCode code = StockCode::Read(record);
        stocks.emplace_back(code, FinanceRecord{.values = FinanceRecord::Read(record).values});
    }
    ReplaceFinanceRecords(stocks);
    return SaveFinanceData();
}

/// Year in bits 20-31, month in 16-19, day in 11-15.
int UnpackDate(quint32 packed)
{
    return int((packed >> 20) * 10000 + (packed >> 16 & 0xF) * 100 + (packed >> 11 & 0x1F));
}

bool ApplyExRightsFile(ByteReader in)
{
    std::vector<std::pair<StockCode, ExRightsList>> stocks;
    while (in.Remaining() >= kHeadSize && ByteReader(in).U32() != kTerminator) {
        const StockCode code = StockCode::Read(in);
        in.Skip(kHeadSize - StockCode::kSize);
        ExRightsList events;
        for (quint32 date = in.U32(); in.Ok() && date != kTerminator; date = in.U32())
            events.push_back({UnpackDate(date), in.F32(), in.F32(), in.F32(), in.F32()});
        if (in.Ok())
            stocks.emplace_back(code, std::move(events));
    }
    if (stocks.empty())
        return false;
    ClearExRightsMap();
    SetExRightsLists(std::move(stocks));
    return SaveExRightsData();
}

} // namespace

bool ApplyReceivedSideFile(QByteArrayView data, const QString& fileName)
{
    const QString name = fileName.toLower();
    if (name != "curfinance.fin" && name != "exright.dat")
        return false;
    const bool applied = name == "exright.dat" ? ApplyExRightsFile(data) : ApplyFinance(data);
    if (const int date = GetMarketDate(kMarketShanghai); applied && date > 0)
        WriteProfileInt("LastUpdated", name, date);
    return true;
}

} // namespace kav
