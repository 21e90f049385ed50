/*
 * Names the type numbers that open the packets and tells the pushed ones apart. The high byte
 * groups related types, and callers test that byte, a range of values or the low digit, so the
 * numbers matter as much as the names. Requests and answers share the one enumeration.
 */
#pragma once

#include "comm/export.h"

#include <cstdint>

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// The first word of every packet. An answer has the type of its request unless said otherwise.
enum class RequestType : std::uint16_t {
    None = 0,

    CodeTable = 0x0101,
    // The Connect numbers do not follow ConnectionKind: 0x0102 means kind 1 but 0x0107 means kind
    // 5, so ConnectionKindOfOpening maps them by table.
    ConnectQuote = 0x0102,
    Account = 0x0103,
    Notice = 0x0104,
    StockValues = 0x0105,
    ConnectHongKong = 0x0107,
    ConnectFutures = 0x0108,
    ConnectForex = 0x0109,
    ConnectForeign = 0x010A,
    ConnectInformation = 0x010B,
    ChangePassword = 0x010C,
    ServerRedirect = 0x010E,
    UncachedNotice = 0x010F,

    RealTime = 0x0201,
    QuoteFields = 0x0202,
    SortedReport = 0x0203,
    StoredRanking = 0x0205,
    NoData = 0x0206, ///< answer only
    LimitPrices = 0x0207,
    OrderBookLevels = 0x0209,
    KLineStart = 0x020C, ///< answer only

    Trend = 0x0301,
    OverlayTrend = 0x0302,
    TrendVolumes = 0x0303,
    HistoryTrend = 0x0304,
    TickTrend = 0x0305,
    TrendItems = 0x0306,
    BigOrderTrend = 0x0307,
    FundTrendItems = 0x0308,
    DayTrend = 0x0309,
    PreOpenTrend = 0x030D,

    KLine = 0x0400,
    ProgramUpdateFile = 0x0401,
    DayKLine = 0x0402,
    DataDownload = 0x0403,
    ServerConfig = 0x0405,
    ForwardData = 0x0406,
    // This and the next name share one value, so they compare equal and cannot both be cases of
    // one switch.
    BlockFile = 0x0408,
    ServerScreening = 0x0408, ///< the stocks that meet a condition of "condition.ini"
    KLineWithStart = 0x0409,
    KLineHistory = 0x1402,

    // IsAlwaysCached takes the range from here to FileUpdate, so a type numbered within it is
    // cached whatever the auto-read setting; InfoAttachment (0x0507) lies outside.
    InfoIndex = 0x0501,
    InfoPath = 0x0502,
    InfoText = 0x0503,
    InfoUserFile = 0x0504,
    FileUpdate = 0x0505,
    InfoAttachment = 0x0507,

    Ticks = 0x0601,
    LargeOrders = 0x0602,
    LatestTicks = 0x0603,
    HistoryTicks = 0x0604,
    TickSummary = 0x0605,
    DetailValues = 0x0606,
    HKOrders = 0x0607,
    FuturesOrders = 0x0608,
    HKStaticData = 0x0609,
    StockTableData = 0x060A,
    OpenInterestTrend = 0x060B,

    IndexTrend = 0x0702,
    IndexMinutes = 0x0703,
    IndexAdl = 0x0704,
    IndexLongShort = 0x0705,
    IndexBuySell = 0x0706,
    ModuleFile = 0x0708,

    FinanceRecords = 0x0801,
    FinanceHistory = 0x0802,
    ExRightsRecords = 0x0803,
    BrokerSeats = 0x0805,
    SystemBlocks = 0x0806,
    FinanceFile = 0x0811,
    ExRightsFile = 0x0813,

    MassData = 0x0901,
    ServerTime = 0x0902,
    TimedSubHead = 0x0904,
    InfoPrompt = 0x0906,

    CodeList = 0x0A01,
    ShortCodeList = 0x0A02,
    WatchCodeList = 0x0A03,
    UncachedPush = 0x0A04,
    HKBrokerQueue = 0x0A05,
    TickPush = 0x0A06,
    Commentary = 0x0A08,
    OtherUncachedPush = 0x0A09,
    OrderBookList = 0x0A0A,
    GridPush = 0x0AAA,

    UploadKLine = 0x0C01,
    InfoService = 0x0C0A,
    InfoServiceNotice = 0x0D04,
    RestrictedMarket = 0x0F01,
    PushRegistration = 0x0F02,

    Compressed = 0x8001,
    Batch = 0x8FFE,
};

/// The types 0x0A00-0x0AFF, which the server pushes whatever the current request id.
constexpr bool IsPushFamily(RequestType type)
{
    // Masks off the low byte: 0x0AAA gives 0x0A00 and passes, while 0x0F02 gives 0x0F00 and does
    // not.
    return (std::uint16_t(type) & 0xFF00) == 0x0A00;
}

} // namespace kav
KAV_COMM_END_EXPORTS
