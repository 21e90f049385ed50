#pragma once

#include "column/export.h"

#include "column/table/side_table.h"
#include "comm/records/ticks.h"

#include <span>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

struct Answer;

/// The list of a stock's trades, which follows its end; for an index, the list of its related indexes.
class CDrawRTradeDetail : public CDrawRTable {
public:
    enum class Mode {
        Trades = 0,
        TradesWithCounts = 1,
        Futures = 2,
        PriceChanges = 3,
        Prices = 4,
        RelatedIndexes = 5,
        TimesAndPrices = 6,
    };

    explicit CDrawRTradeDetail(Mode mode);

    static Mode ModeOfMarket(MarketType market);
    /// The columns that the list has in the mode.
    static std::vector<TableItemDef> ColumnsOf(Mode mode);
    /// False, keeping the rows, when the list is in that mode already.
    bool BuildRows(Mode mode);
    void SetStocks(const StockRecord& stock) override;
    /// The related index under the point.
    std::optional<StockCode> GetIndexAt(QPoint pos) const;

    bool MoveRect(const Rect& rect, CQXView* view) override;
    /// Up and Down scroll the list by a row; the list is one group, so Left and Right have nothing to turn to.
    bool OnKeyNavigate(VirtualKey key);
    bool OnKeyDown(const KeyEvent& event) override { return OnKeyNavigate(event.key); }
    /// Asks for the latest trades, for those of the past day shown, or for the quotes of the related indexes.
    void MakeDataRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;

private:
    /// The trade before the one being listed.
    struct LastTrade {
        std::uint32_t volume = 0;
        std::int32_t price = 0;
        std::uint32_t count = 0;
        std::int32_t bid = 0;
        std::int32_t ask = 0;
    };

    MarketType Market() const { return GetStockInfo()->stockCode.marketType; }
    bool ListsIndexes() const { return m_mode == Mode::RelatedIndexes; }
    void RequestRelatedIndexes(RequestCycle& cycle);

    void OnPush(const Answer& answer);
    void OnOwnAnswer(const Answer& answer);
    void OnHistoryAnswer(const Answer& answer);
    void ShowIndexes(const Answer& answer);
    /// Updates the row of the index's name, or appends one.
    void ShowIndexRow(const StockRecord& index, std::int32_t latest);
    void ReplaceTicks(std::span<const TickRecord> ticks, LastTrade before);
    /// With `firstIsBase` the first trade only stands before the others, whose volumes count from its total.
    void ReplaceTicksAfter(std::span<const TickRecord> ticks, bool firstIsBase);
    /// The market's trades carry the day's total volume, not their own.
    bool CumulatesVolume() const;
    void AppendTicks(std::span<const TickRecord> ticks);
    void AppendTick(const TickRecord& tick, bool pushed);
    bool IsNewTrade(const TickRecord& tick, int lot);
    QString TimeText(const TickRecord& tick) const;
    QString VolumeText(const TickRecord& tick, int lot, bool pushed) const;
    void FollowEnd();
    /// Scrolls to the end of a full list and selects the first row shown there.
    void SelectFirstShownOfEnd();

    std::optional<Mode> m_mode;
    LastTrade m_last;
    std::int32_t m_historyReference = 0; ///< the previous close of the past day shown
    std::vector<StockCode> m_indexes;    ///< by row
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
