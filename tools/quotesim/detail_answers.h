#pragma once

#include "tools/quotesim/export.h"

#include "comm/records/big_orders.h"
#include "comm/request_head.h"
#include "tools/quotesim/live_market.h"

// Answers that no terminal library builds, because only a server sends them: the Hong Kong and futures books of the
// day, the price statistics of a stock, the broker queue, the block indices and the pushed big orders.

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// 0x0606 values, 0x0609 Hong Kong figures and 0x060A price statistics, all of the stock of the head.
QByteArray BuildStockFigures(const LiveMarket& market, const RequestHead& head, const TradingDay& day);

/// 0x0607 (84-byte Hong Kong records) and 0x0608 (58-byte futures records): the last `take` books of the day, or all
/// when `take` is 0.
QByteArray BuildDayBooks(const RequestHead& head, const TradingDay& day, int take);

/// 0x0A05: the brokers that stand at the best prices of each stock.
QByteArray BuildBrokerQueue(const RequestHead& head, std::span<const TradingDay* const> stocks);
/// 0x0805: for each seat asked, the stocks in whose queues it stands now, with its best level and its count there.
QByteArray BuildBrokerSeatAnswer(const RequestHead& head, std::span<const QString> seats,
                                 std::span<const TradingDay* const> stocks);

/// A registration (0x0F02): its mask, its kind and its stocks.
struct Registration {
    quint32 mask = 0;
    quint16 kind = 0;
    std::vector<StockCode> codes{};
};
std::optional<Registration> ParseRegistration(QByteArrayView packet);

/// The kinds of a registration (0x0F02) that ask for block indices, or for pushes.
enum RegistrationKind : quint16 { kBlockIndexList = 0x0208, kBlockIndexPage = 0x0209, kRegistrationPush = 0xF200 };
inline constexpr quint32 kBigOrderPushMask = 0x8;
inline constexpr quint32 kBlockIndexPushMask = 0x2000;

/// The 64-byte entries of the block indices, under a registration's mask and kind.
QByteArray BuildBlockIndexAnswer(const RequestHead& head, quint32 mask, quint16 kind,
                                 std::span<const TradingDay* const> indexes);
/// 0x0209: a sorted page of the block indices of one market, as 0x0203 sorts quotes.
QByteArray BuildBlockIndexPage(const LiveMarket& market, const RequestHead& head, QByteArrayView packet);

/// A third of each minute's volume counts as big orders, on the side to which the price moved.
std::vector<BigOrderMinute> BigOrderSeries(const TradingDay& day);
/// The pushed big-order minute (0xF200, mask 8) of each stock: its newest, one packet a stock.
std::vector<QByteArray> BuildBigOrderPushes(const RequestHead& head, std::span<const TradingDay* const> stocks);

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
