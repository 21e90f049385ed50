#pragma once

#include <QtGlobal>

/// The type words of the packets that the store answers or keeps.
namespace kav::stored_type {

inline constexpr quint16 kInit = 0x0101;
inline constexpr quint16 kRealTime = 0x0201;
inline constexpr quint16 kQuoteFields = 0x0202;
inline constexpr quint16 kSortedPage = 0x0203;
inline constexpr quint16 kRankings = 0x0205;
inline constexpr quint16 kDayTrend = 0x0304;
inline constexpr quint16 kTickTrend = 0x0305;
inline constexpr quint16 kRateTrend = 0x0309;
inline constexpr quint16 kInfoText = 0x0501;
inline constexpr quint16 kInfoIndex = 0x0502;
inline constexpr quint16 kInfoItem = 0x0503;
inline constexpr quint16 kUserInfo = 0x0504;
inline constexpr quint16 kInfoFile = 0x0505;
inline constexpr quint16 kInfoAttachment = 0x0507;
inline constexpr quint16 kTicks = 0x0601;
inline constexpr quint16 kOrderHistory = 0x0602;
inline constexpr quint16 kLatestTicks = 0x0603;
inline constexpr quint16 kDayTicks = 0x0604;
inline constexpr quint16 kTickSummary = 0x0605;
inline constexpr quint16 kChartValues = 0x0606;
inline constexpr quint16 kFinance = 0x0802;
inline constexpr quint16 kMassData = 0x0901;
inline constexpr quint16 kShortQuotes = 0x0A02;
inline constexpr quint16 kCommentary = 0x0A08;
inline constexpr quint16 kKLine = 0x1402;
inline constexpr quint16 kBatch = 0x8FFE;

constexpr bool IsKLine(quint16 type)
{
    return (type & 0x0F00) == 0x0400;
}
constexpr bool IsInformation(quint16 type)
{
    return (type & 0x1F00) == 0x0500;
}

} // namespace kav::stored_type
