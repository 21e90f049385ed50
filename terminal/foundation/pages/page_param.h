#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/time/periods.h"

#include <QMetaType>
#include <QString>

#include <array>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

class ArchiveReader;
class ArchiveWriter;

/// What a page shows. Stored in page files and tab sets, which may hold numbers that have no name here.
enum class PageKind : qint32 {
    None = 0,

    // Intraday pages of the reference indices.
    IndexTrend = 16,
    ShanghaiTrend = 17,
    ShanghaiLead = 18,
    ShanghaiATrend = 19,
    ShanghaiBTrend = 20,
    ShanghaiIndicator1 = 21, ///< the index with a breadth indicator below it
    ShanghaiIndicator2 = 22,
    ShanghaiIndicator3 = 23,
    ShanghaiMultiIndex = 24,
    ShenzhenCompositeTrend = 25,
    ShenzhenTrend = 26,
    ShenzhenLead = 27,
    ShenzhenATrend = 28,
    ShenzhenBTrend = 29,
    ShenzhenIndicator1 = 30,
    ShenzhenIndicator2 = 31,
    ShenzhenIndicator3 = 32,
    ShenzhenMultiIndex = 33,
    BothIndices = 34,
    IndexKLine = 36,
    OtherIndexTrend = 40,

    Information = 80, ///< F10 and the numbered special pages

    StockTrend = 96,
    TradeDetail = 97,
    PriceVolume = 98,
    TickDetail = 99,
    BarDetail = 101,
    IndexMinuteDetail = 102,
    IndexFiveMinuteDetail = 103,
    OrderHistory = 104,
    StockKLine = 105,
    Blank = 112,
    StockTrendVariant1 = 113,
    StarField = 114,
    StockTrendVariant2 = 115,
    Gann = 116,

    QuoteReport = 130,
    MarketTabReport = 131,
    MultiStockPane = 132,
    QuoteReportVariant = 133,
    IndicatorSort = 134,
    StrengthReport = 135,
    IntervalReport = 136,
    SelectionResult = 137,
    HotBlocks = 144,
    AHReport = 145,
    DdeToday = 151,
    DdeMultiDay = 152,
    SubKindReport = 153, ///< the low four flag bits choose the report

    StockInfo = 164,
    StockInfoVariant = 165,

    MultiChart = 256,
    Ranking = 272,
    ThemeNews = 273,
    Viewpoints = 274,
    AffectedStocks = 275,
    BlockReport = 276,
    BlockStockReport = 277,
    BlankReport = 288,
};

/// Bits 8-11 of a report's flags: where its stocks come from.
enum class PageFamily : quint32 {
    Market = 0x100,
    SystemBlock = 0x200,
    UserBlock = 0x300, ///< also an explicit list of mixed markets
    MarketGroup = 0x400,
    NoList = 0x700,
};

/// Whole values of `PageParam::flags`, and its parts.
namespace page_flags {
inline constexpr quint32 kLowByteMask = 0x000000FF; ///< a chart's period; a ranking's or a report's own kind
inline constexpr quint32 kSecondByteMask = 0x0000FF00;
inline constexpr quint32 kFamilyMask = 0x0F00;
inline constexpr quint32 kChartKindMask = 0x00FF0000; ///< the third byte: the kind of a chart page's chart
inline constexpr int kChartKindShift = 16;
inline constexpr quint32 kHighByteMask = 0xFF000000;
inline constexpr quint32 kReport = 0x8000;
inline constexpr quint32 kMarketReport = 0x8100;
inline constexpr quint32 kSystemBlockReport = 0x8200;
inline constexpr quint32 kUserBlockReport = 0x8300;
inline constexpr quint32 kChangeRanking = 320;    ///< with PageKind::Ranking
inline constexpr quint32 kCompositeRanking = 330; ///< with PageKind::Ranking
} // namespace page_flags

/// Names what a page, report or grid shows.
struct PageParam {
    static constexpr int kSize = 72;
    static constexpr int kKeyTextBytes = 32;

    PageKind kind = PageKind::None;
    /// An id or a flag word, by kind. The low 16 bits are the period on K-line pages.
    quint32 flags = 0;
    /// The page's stock; reports use its market type alone.
    StockCode stock{};
    /// A block name or report key. Set it through `SetKeyText`, which keeps it to what can be stored.
    QString keyText{};
    /// The markets of a market-list page. Other kinds use the same bytes as six integers: see `Param`.
    std::array<MarketType, 12> marketTypes{};

    void SetKeyText(const QString& text);
    const QString& GetKeyText() const { return keyText; }
    QString GetCodeText() const { return stock.GetCode(); }
    PageFamily Family() const { return PageFamily(flags & page_flags::kFamilyMask); }
    quint32 LowFlagByte() const { return flags & page_flags::kLowByteMask; }
    /// Chart pages: the period of the low byte and the chart kind of the third.
    Period ChartPeriod() const { return Period(LowFlagByte()); }
    int ChartKind() const { return int((flags & page_flags::kChartKindMask) >> page_flags::kChartKindShift); }
    /// Sets both, keeping the second and the high byte.
    void SetChart(Period period, int chartKind)
    {
        flags = (flags & (page_flags::kSecondByteMask | page_flags::kHighByteMask)) | quint32(period) |
                (quint32(chartKind) << page_flags::kChartKindShift);
    }

    /// Integer 0 to 5.
    qint32 Param(int index) const;
    void SetParam(int index, qint32 value);

    void SetStockWord(quint32 value);

    /// The form in page and settings files. Those of format 0 lack the market types.
    static PageParam Read(ArchiveReader& in, int fileFormat = 1);
    void Write(ArchiveWriter& out) const;

    friend bool operator==(const PageParam&, const PageParam&) = default;
};

inline void ClearPageParam(PageParam& page)
{
    page = {};
}

} // namespace kav

Q_DECLARE_METATYPE(kav::PageParam)
KAV_FOUNDATION_END_EXPORTS
