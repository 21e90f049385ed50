#pragma once

#include "bars/export.h"

#include "foundation/records/stock_record.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

KAV_BARS_BEGIN_EXPORTS
class QWidget;

namespace kav {

/// The four indices that the status bar shows for one market group. An empty entry has the market type 0.
struct UserDefIndexRecord {
    static constexpr int kEntryCount = 4;

    std::array<StockRecord, kEntryCount> entries{};

    /// While the first entry is empty, the four domestic indices replace all entries, as far as the code table has
    /// them.
    void FillDefaults();
    /// The entries that are not empty, after `FillDefaults`.
    std::vector<StockRecord> GetIndexList();
};

/// The user's status-bar indices of every market group, and the group in use: "UserDefineIndex.dat".
class CUserDefIndexSet {
public:
    /// False when the file is missing or damaged; a damaged one is deleted.
    bool Load();

    MarketType GetCurrentMarket() const { return m_market; }
    QString GetMarketGroupName() const { return GetMarketGroupName(m_market); }
    static QString GetMarketGroupName(MarketType group);
    /// The group whose indices go with a stock of that market type: its market group, except that the block indices,
    /// kept among the futures' market types, are indices of Shanghai and Shenzhen shares.
    static MarketType GetIndexGroupOf(MarketType market);

    /// A group without a record gets an empty one.
    UserDefIndexRecord& GetCurrentIndex() { return m_records[m_market]; }
    UserDefIndexRecord& GetCurrentIndex(MarketType group) { return m_records[group]; }
    /// The indices of all five groups, the domestic ones first.
    std::vector<StockRecord> CollectAllIndexStocks();
    /// 0, 5, 10 or 15 for the first entry of the group in use that holds the stock (entry 0 to 3), else -1.
    int IndexOfStock(const StockCode& stock) const;

    /// These two save the file and tell whether that worked.
    bool SetEntry(const StockRecord& stock, int entry);
    bool SetCurrentMarket(MarketType group);

private:
    bool Save() const;

    MarketType m_market = kGroupDomestic;
    std::map<MarketType, UserDefIndexRecord> m_records;
};

/// Where a ticker's new index comes from: the stock the user picks, or nothing when the choice was cancelled. The
/// program gives its "选择股票" (one stock); until then the status bar asks for a code or a name.
using IndexStockPicker = std::function<std::optional<StockCode>(QWidget* parent)>;
/// Returns the one it replaces.
IndexStockPicker SetIndexStockPicker(IndexStockPicker picker);
const IndexStockPicker& GetIndexStockPicker();

inline constexpr MarketType kIndexGroups[] = {kGroupDomestic, kGroupFutures, kGroupForex, kGroupHongKong,
                                              kGroupForeign};

} // namespace kav
KAV_BARS_END_EXPORTS
