#pragma once

#include "grid/export.h"

KAV_GRID_BEGIN_EXPORTS
namespace kav {

/// A report column, as packets, files and menus name it.
using ColumnId = int;

namespace Column {
enum : ColumnId {
    None = -1,
    Name = 10047,
    Open,
    Last,
    Change,
    Volume,
    LastVolume,
    High,
    Low,
    Bid,
    Ask,
    ChangePercent = 10057,
    Code,
    PrevClose,
    VolumeRatio,
    BidPrice,
    BidVolume,
    AskPrice,
    AskVolume,
    InnerVolume = 10065,
    OuterVolume,
    Amount,
    RiseSpeed,
    Average,
    Amplitude,
    OrderRatio,
    OrderDifference,
    RowNumber = 10073,
    Warning = 10075,
    Marker,
    Reciprocal,
    Ddx,
    FirstBidLevel = 10102, ///< five levels; price and volume alternate
    FirstAskLevel = 10112,
    Turnover = 10122,
    FiveDayVolume,
    PriceEarnings,
    NetValue = 10126,
    AccruedInterest,
    FuturesOpen = 10154,
    FuturesPrevClose,
    FuturesHigh,
    FuturesLow,
    FuturesBid,
    FuturesAsk,
    FuturesBidVolume = 10160,
    FuturesAskVolume,
    FuturesLast = 10170,
    FuturesVolume,
    Position,
    FuturesLastVolume = 10175,
    OpenInterest,
    FuturesChange,
    FuturesChangePercent,
    Settlement,
    PrevSettlement,
    HistoricHigh = 10186,
    HistoricLow,
    UpperLimit,
    LowerLimit,
    SettlementChange,
    SettlementChangePercent,
    TickTime = 11000,
    TickPrice,
    TickChange,
    TickBid,
    TickAsk,
    TickVolume,
    TickCount,
    TickOpenInterest,
    TickKind,
    DayTime = 11020,
    DayChange,
    DayOpen,
    DayHigh,
    DayLow,
    DayClose,
    DayVolume,
    DayAverageClose,
    DayAverageVolume,
    IndexTime = 11040,
    IndexValue,
    IndexChange,
    IndexChangePercent,
    IndexRising,
    IndexFalling,
    IndexTotalAmount,
    IndexAmount,
    IndexTotalVolume,
    IndexVolume,
    SpreadTime = 11060,
    SpreadPrice = 11066,
    SpreadVolume,
    SpreadInner,
    SpreadPercent,
    SpreadOuter,
    FieldName = 11080,
    FieldValue,
    BookTrade,
    FirstBookLevel, ///< five levels
    ExRightsDate = 11090,
    FirstCapital = 11151,
    LastCapital = 11159,
    FirstFinance = 11172,
    EarningsPerShare = 11195,
    LastFinance = 11199,
    HShareCode = 11251,
    HShareName,
    Premium = 11272,
    PremiumPercent,
    FirstFormula = 11324,
    LastFormula = 11523,
    ViewpointChangePercent = 11774,
};
} // namespace Column

/// Whether the column shows a field of the finance record.
constexpr bool IsFinanceColumn(ColumnId id)
{
    return (id >= Column::FirstCapital && id <= Column::LastCapital) ||
           (id >= Column::FirstFinance && id <= Column::LastFinance);
}

/// Whether the client sorts by the column; the server ranks by all others.
constexpr bool IsLocallySortedColumn(ColumnId id)
{
    return id == Column::Name || id == Column::Code || IsFinanceColumn(id);
}

/// The display bits of a column. The low byte is an item mask.
namespace ColumnFlag {
enum : int {
    Unset = -1,
    HideMark = 0x100, ///< the mark character only chooses the colour
    Arrow = 0x200,    ///< an arrow shows the direction
    Price = 0x400,    ///< hides the mark unless ShowSign is set
    ShowSign = 0x800,
    OwnColor = 0x1000,
    Text = 0x10000,
    Number = 0x20000,
    Integer = 0x40000,
    FormulaValue = 0x80000,
    NotSortable = 0x100000,
    FixedColumn = 0x200000,
    BestWidth = 0x400000,
    SortAbsolute = 0x800000,
    HorizontalBar = 0x2000000,
    VerticalBar = 0x4000000,
    TextAndBar = 0x8000000,
    AnyBar = HorizontalBar | VerticalBar | TextAndBar,
};
} // namespace ColumnFlag

/// Text formats as "ColProperty.cfg" stores them. With both Center and Right set, text is centred.
namespace CellFormat {
enum : int {
    Unset = -1,
    Left = 0x0,
    Center = 0x1,
    Right = 0x2,
    AlignMask = Center | Right,
    VCenter = 0x4,
    WordWrap = 0x10,
    SingleLine = 0x20,
    Default = Right | VCenter | SingleLine,
    Header = Center | VCenter | WordWrap,
};
} // namespace CellFormat

inline constexpr int kDefaultItemMask = 0x75;

} // namespace kav
KAV_GRID_END_EXPORTS
