#pragma once

#include "reports/export.h"

#include "comm/answer.h"
#include "platform/owner_token.h"
#include "reports/right/right_panel.h"

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The trades of the page's stock today, one row a trade with the order book after it: time, price, volume and
/// side in the first column, the five ask and bid levels in the next five. Cells hold four lines each.
class CGridBuySellOrder : public CGridRightBase, public AnswerReceiver {
    Q_OBJECT

public:
    static constexpr int kLevels = 5;

    explicit CGridBuySellOrder(QWidget* parent = nullptr);
    ~CGridBuySellOrder() override;

    /// Puts the grid into its panel, with rows as high as four lines of a large font until trades come.
    bool CreateGridWindow(const QRect& rect, QWidget* parent, int id);

    /// The request for the stock's last trades; empty for a market without one, and while the grid already shows
    /// that stock's trades.
    QByteArray BuildPageRequest(const StockRecord& stock, std::uint8_t requestId);
    using CGridRightBase::BuildPageRequest;
    /// It never asks by itself: the right-hand view collects its request through the panel.
    void RequestPageData() override {}
    void OnAnswer(const Answer& answer) override;

    /// One trade with its book, in price units and shares.
    struct Trade {
        int minute = 0;
        std::int32_t price = 0;
        std::uint32_t volume = 0;
        std::array<std::pair<std::int32_t, std::uint32_t>, kLevels> asks{};
        std::array<std::pair<std::int32_t, std::uint32_t>, kLevels> bids{};
        /// Futures and foreign markets: the open interest, its change and the four further figures, which take
        /// the place of levels 2 to 5.
        struct Futures {
            std::int32_t openInterest = 0;
            std::int32_t change = 0;
            std::array<std::int32_t, 4> further{};
        };
        std::optional<Futures> futures;
    };
    /// Writes the trade as a row at the end, unless it repeats the last one.
    /// False when the trade is the one shown last.
    bool AppendTrade(const Trade& trade, int lot);
    /// Writes the trade into the row, or into a new row at the end when there is none; the row after it.
    /// `wholeLots` rounds the book's volumes to whole lots.
    int WriteTrade(int row, const Trade& trade, int lot, bool wholeLots);

protected:
    /// "成交" and the five levels "卖买1" to "卖买5".
    void SetupColumns(const QString& columnSet) override;
    /// A line under every row, and the columns stretched to the width.
    int GetGridLineFlags() const override { return GridFlag::RowLines | GridFlag::StretchColumns; }
    /// No header is painted, clicked or dragged.
    bool HasCustomHeader() const override { return true; }
    void DrawFixedCell(QPainter& painter, const GridItem& item) override { DrawCell(painter, item); }
    /// Opens the page of the day's order books ("买卖盘明细").
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// The trades of a 0x0602, 0x0607 or 0x0608 answer, in place of those shown.
    void FillStockRows(const Answer& answer);
    void FillHKRows(const Answer& answer);
    void FillFuturesRows(const Answer& answer);
    /// `damaged` is the run log's entry for an answer whose records are cut off.
    void FillRows(const Answer& answer, int size, const char* damaged);
    void UpdateRowsRealTime(const Answer& answer);
    using CGridRightBase::UpdateRowsRealTime;
    QString PriceText(std::int32_t price) const;
    /// The first column: time, price, volume and side.
    QString TradeText(const Trade& trade, int lot) const;

    OwnerToken m_owner;
    std::optional<StockRecord> m_shown;
    /// The open interest of the newest futures trade shown.
    std::int32_t m_lastOpenInterest = 0;
};

/// Tab 40042 "买卖盘": the order-book detail of the page's stock.
class CDefBuySellOrder : public CDefRightBase {
    Q_OBJECT

public:
    using CDefRightBase::CDefRightBase;
    /// What the right-hand view asks of the panel when it collects the requests of its panels.
    struct RequestRecord {
        int tabId = 0; ///< 40042 for this panel's request
        std::uint8_t requestId = 0;
        std::vector<QByteArray> packets{};
    };
    /// With this panel's tab as sender and in the record, the grid's request goes into the record (1 when there is
    /// one); any other message follows the key rule of the panels, for which only the grid is a sender (0).
    int OnParentMessage(int sender, RequestRecord& record);
    using CDefRightBase::OnParentMessage;
    /// The request for the stock's last trades, through the message above.
    std::vector<QByteArray> BuildPageRequest(std::uint8_t requestId);

protected:
    CGridRightBase* CreateGrid() override;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
