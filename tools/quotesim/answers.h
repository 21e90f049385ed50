#pragma once

#include "tools/quotesim/live_market.h"

namespace kav {

/// The answer to one request that is not a subscription; empty when there is none. `group` is the market group of the
/// connection that it came over.
QByteArray AnswerRequest(const LiveMarket& market, QByteArrayView request, MarketType group);

/// What the subscribers of that type (0x0A01 and its kin) are told about these stocks; empty for an unknown type.
QByteArray BuildPush(const RequestHead& subscription, std::span<const TradingDay* const> stocks);

} // namespace kav
