/*
 * Lays out and fills the quote table of a stock, bond, fund or ETF. For the first three, RowList
 * pairs each row's definition with a function that makes its text: BuildRows passes the
 * definitions to SetupTable, and ShowQuoteData runs the functions on a Figures object made from
 * the quote. The position in the list is also the row of the cell, so both steps must see the same
 * list for a kind. An ETF takes its rows from EtfTableRows and the values of its own record from
 * EtfTableValues.
 */
#include "column/quote/stock_info.h"

#include "column/quote/etf_layout.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "platform/bytes.h"
#include "platform/numbers.h"

#include <functional>

namespace kav {
namespace {

using Kind = CDrawRStockInfo::Kind;

constexpr int kEarningsPerShare = 11195;
constexpr int kTenThousand = 10'000;
constexpr int kSideRows = 8; ///< the third group: four captions, each over its value
/// The frame of the quote tables, and the pen of their lined rows.
constexpr TableFrame kFramePen{6, 1, 1, ColorId::HorizontalLine, ColorId::VerticalLine};
// Indexed by book level: entry 0 marks the level next to the spread, the last entry the one
// farthest from it.
constexpr const char* kLevelMarks[kBookDepth] = {"①", "②", "③", "④", "⑤"};

/// Turns one quote into the texts of the cells.
class Figures {
public:
    Figures(const StockRecord& stock, const ShownQuote& shown)
        : quote(shown.quote.As<StockQuoteRecord>()), common(shown.common), prices(stock.stockCode, shown.reference),
          m_stock(stock), m_shown(shown), m_finance(GetFinanceRecord(stock.stockCode)),
          m_rawLot(GetLotSizeOfStock(stock.stockCode, LotOfWord(quote.lot))), m_lot(DisplayLot())
    {}

    QString Volume(std::uint32_t shares) const { return FormatUIntNumberText(shares, 0, m_lot, 0); }
    QString TotalLots() const { return LargeCountText(quote.volume / m_lot); }
    // Divides by the raw lot, not by the display lot of Volume and TotalLots, so the two differ
    // for a Shenzhen bond. The division is in whole numbers: 1,250 shares in lots of 100 give 12.
    QString SideLots(std::uint32_t shares) const { return LargeCountText(shares / m_rawLot); }

    QString Turnover() const
    {
        // A capital above ten thousand is counted in ten-thousandths, as every turnover of the terminal does.
        const double capital = Capital();
        if (capital == 0)
            return FormatNumberText(0, 0, 100, 2, NumberFlag::Percent);
        const double scaled = capital > kTenThousand ? capital * 0.0001 : capital;
        // With a lot of 100, a volume of 5,000,000 shares and a capital of 10,000,000 hundreds,
        // the scaled capital is 1,000 and the quotient 50, which the divisor 100 turns into 0.50
        // percent.
        return FormatNumberText(quote.volume / (m_rawLot * scaled), 0, 100, 2, NumberFlag::Percent);
    }

    QString PriceEarnings(double earnings) const
    {
        // The latest price is a whole number of price units, so the unit is divided out at the
        // end: 12,500 with a unit of 1,000 and earnings of 0.5 gives 25.00. Losses and missing
        // earnings go in as 0, which also avoids a division by zero.
        return FormatNumberText(earnings > 0 ? quote.latest / earnings : 0, 0, prices.Unit(), 2);
    }
    double Finance(int field) const
    {
        // A missing record and a field marked as having no data both end as 0, so callers have one
        // value to test.
        const double value = m_finance ? m_finance->GetFieldById(field) : 0;
        return IsNoData(value) ? 0 : value;
    }
    double DynamicEarnings() const { return m_finance ? m_finance->values[0] : 0; }

    QString TotalShares() const { return SharesText(Finance(finance_field::kTotalShares)); }
    /// In hundreds of millions above a million shares.
    QString TradableShares() const
    {
        const double hundreds = Capital();
        if (hundreds <= 0)
            return GetEmptyValueText();
        // 25,000,000 hundreds are 25.00亿, and 8,000 hundreds are 80.00万.
        return hundreds > kTenThousand ? FormatNumberText(hundreds, 0, 1'000'000, 2) + "亿"
                                       : FormatNumberText(hundreds, 0, 100, 2) + "万";
    }

    QString AveragePrice() const
    {
        if (quote.volume == 0)
            return GetEmptyValueText();
        // Gives the average in price units. With a lot of 100, an amount of 1,250,000 over 100,000
        // shares and a unit of 1,000 make 12,500, that is 12.50. The result is clamped to 32 bits
        // instead of overflowing, and the test above keeps the divisor from being zero.
        const auto average =
            Saturate<std::int32_t>(1.0 * quote.amount * prices.Unit() / (quote.volume * 100.0 / m_lot));
        // A bond's average is raised tenfold in 64 bits, because the clamped 32-bit value could
        // overflow.
        return prices.Price(IsDomesticSubtype(Market(), kSubtypeBond) ? 10LL * average : average);
    }

    QString VolumeRatio() const { return VolumeRatioText(m_stock, m_shown); }
    QString OrderImbalance() const { return RoundedImbalanceText(TotalVolume(quote.bids), TotalVolume(quote.asks)); }
    QString OrderDifference() const { return FormatIntNumberText(BookDifference(), 0, m_lot, 0); }

    const StockQuoteRecord quote;
    const QuoteCommonBlock common;
    const PriceFormat prices;

private:
    MarketType Market() const { return m_stock.stockCode.marketType; }
    std::int64_t BookDifference() const { return TotalVolume(quote.bids) - TotalVolume(quote.asks); }

    int DisplayLot() const
    {
        if (Market() == (kMarketShanghai | kSubtypeWarrant))
            return 100;
        // A Shenzhen bond with a raw lot of 10 is thus shown in lots of 100. The Shanghai warrant
        // above has a fixed lot, whatever the quote says.
        return IsShenzhen(Market()) && IsDomesticSubtype(Market(), kSubtypeBond) ? 10 * m_rawLot : m_rawLot;
    }

    /// In hundreds of shares; 0 when unknown.
    double Capital() const
    {
        const double capital = m_finance ? m_finance->GetCapital(m_stock.stockCode) : 0;
        return IsNoData(capital) ? 0 : capital;
    }

    static QString SharesText(double tenThousands)
    {
        return tenThousands > kTenThousand ? FormatNumberText(tenThousands, 0, kTenThousand, 2) + "亿"
                                           : FormatNumberText(tenThousands, 0, 1, 2) + "万";
    }

    // Held by reference, so a Figures must not outlive the stock and the quote it was made from.
    const StockRecord& m_stock;
    const ShownQuote& m_shown;
    std::optional<FinanceRecord> m_finance;
    int m_rawLot;
    // DisplayLot reads m_stock and m_rawLot, so this member has to stay declared after both:
    // members are initialised in the order of their declaration.
    int m_lot;
};

using F = const Figures&;
using ValueText = std::function<QString(F)>;

// A row without a value function is a caption of the third group; ShowQuoteData writes a blank
// into its cell.
struct Row {
    TableItemDef def;
    ValueText value = {};
};

/// The rows of one kind of table, group after group.
class RowList {
public:
    // The order of the calls makes the groups: prices and left figures, then volumes and right
    // figures, then the side figures. The first two groups must be equally long, because BuildRows
    // halves what is left without the third. They have 18 rows each for a stock, 15 for a bond and
    // 16 for a fund.
    explicit RowList(Kind kind) : m_kind(kind)
    {
        AddBook(true);
        AddLeftFigures();
        AddBook(false);
        AddRightFigures();
        AddSideFigures();
    }

    std::vector<Row> rows;
    // Stays -1 for a bond, which has no amount row.
    int amountRow = -1;

private:
    void Add(const QString& caption, ValueText value, std::optional<ColorId> color = {}, unsigned flags = 0)
    {
        rows.push_back({Lined({caption, flags | ItemFlag::Painted | ItemFlag::EqualShare, color}), std::move(value)});
    }

    /// A lined row carries the table's frame as the pen of its line.
    static TableItemDef Lined(TableItemDef def)
    {
        if (def.flags & ItemFlag::Line) {
            def.linePenStyle = kFramePen.penStyle;
            def.linePenWidth = kFramePen.penWidth;
            def.secondPenWidth = kFramePen.secondPenWidth;
        }
        return def;
    }

    /// A caption of the third group over its value. The colour is that of the caption's own row, whose value is
    /// blank: the figure below takes its colour from its first character.
    void AddSide(const QString& caption, ValueText value, std::optional<ColorId> color, bool captionLined)
    {
        using namespace ItemFlag;
        // Each call adds two rows, and AddSideFigures makes four calls for any kind; kSideRows
        // counts on those eight rows.
        rows.push_back({Lined(InitTableItemDef(caption, CentreCaption | (captionLined ? Line : 0u), TextFlag::Right,
                                               ColorId::FixedText, color))});
        rows.push_back(
            {Lined(InitTableItemDef({}, KeepSign | Painted | EqualShare | CentreCaption | Line, TextFlag::Center)),
             std::move(value)});
    }

    static unsigned LinedUnlessCompact()
    {
        return GetPublicData()->TestStyleFlags(PageStyleFlag::Compact) ? ItemFlag::None : ItemFlag::Line;
    }

    void AddBook(bool pricesGroup)
    {
        const bool compact = GetPublicData()->TestStyleFlags(PageStyleFlag::Compact);
        for (int row = 0; row < 2 * kBookDepth; ++row) {
            const bool ask = row < kBookDepth;
            // Asks run down towards the spread and bids away from it: with a depth of five, rows 0
            // to 4 are ask levels 4 to 0 and rows 5 to 9 bid levels 0 to 4. Both groups use this
            // order, so a volume stands beside its price.
            const int level = ask ? kBookDepth - 1 - row : row - kBookDepth;
            const bool lined = ask ? level == 0 && !compact : level == kBookDepth - 1;
            const unsigned flags = lined ? ItemFlag::Line : ItemFlag::None;
            // Side and level are captured by value, because the function is kept in the row and
            // runs long after this loop has ended.
            const auto levelOf = [ask, level](F f) { return (ask ? f.quote.asks : f.quote.bids)[level]; };
            if (pricesGroup) {
                Add(
                    QString(ask ? " 卖" : " 买") + kLevelMarks[level],
                    [levelOf](F f) { return f.prices.Price(levelOf(f).price); }, {}, flags);
            } else {
                Add({}, [levelOf](F f) { return f.Volume(levelOf(f).volume); }, ColorId::CurrentVolume, flags);
            }
        }
    }

    void AddLeftFigures()
    {
        using enum ColorId;
        using ItemFlag::Spread;
        Add(" 成交", [](F f) { return f.prices.Price(f.quote.latest); }, {}, Spread);
        Add(" 涨跌", [](F f) { return f.prices.Change(f.quote.latest); }, {}, Spread | ItemFlag::ChangeMark);
        Add(" 幅度", [](F f) { return f.prices.ChangePercent(f.quote.latest); }, {}, Spread | ItemFlag::KeepSign);
        Add(" 总手", &Figures::TotalLots, TotalVolume, Spread);
        if (m_kind == Kind::Fund) {
            // Net values come in ten-thousandths: 12,345 is shown as 1.23.
            const auto netValue = [](std::int64_t value) { return FormatIntNumberText(value, 0, kTenThousand, 2); };
            Add(
                " 净值", [=](F f) { return netValue(f.quote.valueOrInterest); }, CurrentVolume,
                Spread | LinedUnlessCompact());
            Add("累计净值", [=](F f) { return netValue(f.common.FundAccumulatedValue()); }, CurrentVolume);
            return;
        }
        Add(" 换手", &Figures::Turnover, CurrentVolume, Spread | (m_kind == Kind::Bond ? LinedUnlessCompact() : 0u));
        if (m_kind == Kind::Stock) {
            Add(" 现手", [](F f) { return f.Volume(f.common.currentVolume); }, CurrentVolume, Spread);
            Add(" 市盈率", [](F f) { return f.PriceEarnings(f.Finance(kEarningsPerShare)); }, FixedText, Spread);
            Add(" 总股本", &Figures::TotalShares, Amount, Spread | LinedUnlessCompact());
        }
    }

    void AddRightFigures()
    {
        using enum ColorId;
        using ItemFlag::Spread;
        Add(" 均价", &Figures::AveragePrice, {}, Spread);
        Add(" 开盘", [](F f) { return f.prices.Price(f.quote.open); }, {}, Spread);
        Add(" 最高", [](F f) { return f.prices.Price(f.quote.high); }, {}, Spread);
        Add(" 最低", [](F f) { return f.prices.Price(f.quote.low); }, {}, Spread);
        Add(" 量比", &Figures::VolumeRatio, CurrentVolume, Spread | (m_kind == Kind::Fund ? LinedUnlessCompact() : 0u));
        // A fund's amount row is spread once its writer has written it.
        if (m_kind != Kind::Bond) {
            Add(
                m_kind == Kind::Stock ? " 总额" : " ", [](F f) { return AmountText(f.quote.amount); }, CurrentVolume,
                m_kind == Kind::Stock ? Spread : 0u);
            amountRow = static_cast<int>(rows.size()) - 1;
        }
        if (m_kind == Kind::Stock) {
            Add(" 市盈(动)", [](F f) { return f.PriceEarnings(f.DynamicEarnings()); }, FixedText, Spread);
            Add(" 流通股", &Figures::TradableShares, FixedText, Spread | LinedUnlessCompact());
        }
    }

    void AddSideFigures()
    {
        AddSide("委比", &Figures::OrderImbalance, {}, true);
        AddSide("委差", &Figures::OrderDifference, {}, true);
        if (m_kind == Kind::Bond) {
            AddSide(
                "利息", [](F f) { return FormatIntNumberText(f.quote.valueOrInterest, 0, 100, 2, NumberFlag::NoSign); },
                ColorId::FixedText, false);
            // Written only while there is a latest price.
            AddSide(
                "全价",
                [](F f) {
                    // The interest is in hundredths and is raised tenfold to match a price unit of
                    // 1,000: 101,500 with an interest of 125 gives 102,750, that is 102.75. The
                    // default QString is null, not merely empty, and so makes ShowQuoteData skip
                    // the cell.
                    return f.quote.latest != 0 ? f.prices.Price(f.quote.latest + 10LL * f.quote.valueOrInterest)
                                               : QString();
                },
                ColorId::FixedText, false);
        } else {
            const bool lined = LinedUnlessCompact() != 0;
            AddSide("外盘", [](F f) { return f.SideLots(f.common.outerVolume); }, ColorId::Up, lined);
            AddSide("内盘", [](F f) { return f.SideLots(f.common.innerVolume); }, ColorId::Down, lined);
        }
    }

    Kind m_kind;
};

} // namespace

CDrawRStockInfo::CDrawRStockInfo(Kind kind)
    : m_kind(kind == Kind::Bond || kind == Kind::Fund || kind == Kind::Etf ? kind : Kind::Stock)
{
    // Any other kind lays out as a stock's.
    SetName("[个股-右小图基本信息]");
    AddStyle(TableStyle::CaptionColumn | TableStyle::FixedRows);
    if (GetPublicData()->TestStyleFlags(PageStyleFlag::FramedTables))
        AddStyle(TableStyle::TopBorder | TableStyle::BottomBorder);
}

bool CDrawRStockInfo::BuildRows(CQXView*)
{
    // One column, whose caption is the width that a value needs at least.
    TableSetupParams setup{
        .columns = {InitTableItemDef(0, "12345", ItemFlag::Painted | ItemFlag::Fill, TextFlag::Center,
                                     ColorId::FixedText, {})},
        .font = FontId::FixedText,
        .style = TableStyle::OrderBook,
        .frame = kFramePen,
    };
    if (m_kind == Kind::Etf) {
        setup.rows = EtfTableRows();
        setup.rowsPerGroup = static_cast<int>(setup.rows.size()) / 2;
        setup.groups = 2;
        return SetupTable(std::move(setup));
    }
    if (m_kind == Kind::Fund)
        setup.style |= TableStyle::BookShortFirstGroup;
    setup.groups = 3;
    for (const RowList list(m_kind); const Row& row : list.rows)
        setup.rows.push_back(row.def);
    // A stock has 44 rows: without the eight side rows, 36 remain for two groups of 18. The side
    // rows then begin the third group.
    setup.rowsPerGroup = (static_cast<int>(setup.rows.size()) - kSideRows) / 2;
    return SetupTable(std::move(setup));
}

void CDrawRStockInfo::ShowQuoteRecord(const StockRecord& stock, const EtfQuoteRecord& record, std::int64_t reference)
{
    if (!HasMainHost())
        return;
    // Without values the cells keep what they show.
    if (const auto values = EtfTableValues(stock, record, reference))
        SetValues(*values);
}

void CDrawRStockInfo::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    if (!HasMainHost())
        return;
    // Built at the first call and shared by the tables after that. The page style decides just the
    // lines of the rows, not their number or order, and here the functions and the amount row
    // alone are read, so a later change of style does not upset the match with BuildRows.
    static const RowList kLists[] = {RowList(Kind::Stock), RowList(Kind::Bond), RowList(Kind::Fund)};
    const Figures figures(stock, shown);
    // Kind counts from 1, so Stock takes list 0, Bond list 1 and Fund list 2; the array has to
    // keep the order of the enum.
    const RowList& list = kLists[static_cast<int>(m_kind) - 1];
    const std::vector<Row>& rows = list.rows;
    for (int index = 0; index < std::ssize(rows); ++index) {
        // A null text leaves the cell as it was.
        if (const QString text = rows[index].value ? rows[index].value(figures) : QString(" "); !text.isNull())
            SetCellText(0, index, text);
    }
    // A fund's amount row is laid out without this flag, so it is added here, after the loop has
    // written the cell.
    if (m_kind == Kind::Fund && list.amountRow >= 0)
        AddRowFlags(list.amountRow, ItemFlag::Spread);
}

} // namespace kav
