#pragma once

#include "tools/quotesim/export.h"

#include "tools/quotesim/live_market.h"

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// The answer to one request that is not a subscription; empty when there is none. `group` is the market group of the
/// connection that it came over.
QByteArray AnswerRequest(const LiveMarket& market, QByteArrayView request, MarketType group);

/// The code tables of those markets of the group (0x0101); empty when the group has none of them. A pushed one is
/// marked as such.
QByteArray BuildCodeTables(const RequestHead& head, MarketType group, std::span<const MarketType> markets = {},
                           bool pushed = false);

/// The site whose pages the columns of the information service link to, such as "http://127.0.0.1:8080"; while it
/// is empty they link to nothing ("about:blank").
void SetInfoColumnSite(const QString& site);

/// 0x0902: the time now, in seconds since 1970.
QByteArray BuildServerTime(const RequestHead& head);

/// 0x0103: the account's two texts, its name and the days that it has left, too many for a reminder.
QByteArray BuildAccountAnswer(const RequestHead& head, const QString& user);

/// The side files that the server hands out (0x0505) when the folder has them: those of the Hong Kong market, the
/// brokers, the version list and the help file; and the ticker's news "dynnews.ini", made up at the time asked.
inline constexpr char kTickerNewsFile[] = "dynnews.ini";
bool IsServedFile(const QString& name);
/// The news lines of the ticker, at the time now.
QByteArray BuildNewsFile();

/// The title and the text of the server's real-time commentary item of that number; the text comes again when a
/// terminal asks for the item by its title.
QString CommentaryTitle(int number);
QString CommentaryText(int number);
QByteArray BuildFileAnswer(RequestHead head, const QString& name);

/// What the subscribers of that type (0x0A01 and its kin) are told about these stocks; empty for an unknown type.
QByteArray BuildPush(const RequestHead& subscription, std::span<const TradingDay* const> stocks);

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
