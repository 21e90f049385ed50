#pragma once

#include "tools/quotesim/export.h"

#include "comm/request_head.h"
#include "tools/quotesim/live_market.h"

#include <set>

// The short-term alerts of the signal service: snapshots of all stocks or of one, pushes of the latest, and the
// word that the day's alerts are gone; and the capital flow of a stock by order size.

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// Sub-types of the registrations (0x0F02) that ask for alerts, and the masks of their pushes.
enum AlertKind : quint16 { kAlertsCleared = 256, kAllAlertsSnapshot = 515, kStockAlertsSnapshot = 516 };
inline constexpr quint32 kAllAlertsMask = 512;
inline constexpr quint32 kStockAlertsMask = 1024;

bool IsAlertSnapshotKind(quint16 kind);
/// The answer to a snapshot: the alerts of every stock (515) or of the head's stock (516), newest last, at most
/// as many as the request's limit.
QByteArray BuildAlertSnapshot(const LiveMarket& market, const RequestHead& head, QByteArrayView packet);
/// One push (0xF200) under the mask with the alerts of the newest trades of these stocks; empty without any.
QByteArray BuildAlertPush(const LiveMarket& market, const RequestHead& head, quint32 mask,
                          const std::set<StockCode>& traded);
/// Tells the registration's owner that the alerts of the current list are gone.
QByteArray BuildAlertsCleared(const RequestHead& head);

/// The capital flow of a stock's day (0x0F02 with kind 0x0107), and its push (0xF200 under mask 0x40).
inline constexpr std::uint16_t kCapitalFlowKind = 0x0107;
inline constexpr quint32 kCapitalFlowMask = 0x40;
QByteArray BuildCapitalFlow(const RequestHead& head, const TradingDay& day, bool push);

/// The big trades (0x0901) of the market of the head's stock: each stock's volume of a minute counts as one, made of
/// that minute's trades; the newest at most `kMaxBigTrades`.
inline constexpr int kMaxBigTrades = 400;
QByteArray BuildMassData(const LiveMarket& market, const RequestHead& head);

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
