/*
 * Turns a Hong Kong quote record into two panels: a table of 34 values in two groups, and a
 * painted panel of best prices, queues and a strength bar. In the table, ShowQuoteData builds its
 * texts in exactly the order in which BuildRows defines the rows, so the two must change together.
 * In the painted panel, ShowQuote keeps the record and fills the cells, while Draw takes the
 * figures from the kept record and uses the cells as its grid. SetStocks empties that record when
 * a new list arrives, so no queue of the previous stock is painted.
 */
#include "column/hongkong/quote_board.h"

#include "column/hongkong/quote_delay.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/market_info.h"
#include "foundation/hongkong/hk_static.h"
#include "platform/numbers.h"

#include <numeric>

namespace kav {
namespace {

// Rows of one group: the ratio or difference on top, ten price levels or queues, then six figures.
// ShowQuoteData must deliver this many texts for each group.
constexpr int kBoardRows = 17;
constexpr Color kPriceBand = Rgb(156, 148, 156);

/// The lines of the queue panel.
enum QueueLine { kTitle = 0, kPrices = 2, kQueueCaptions = 4, kStrengthBar = 10, kQueueLines = 11 };

std::int64_t Sum(const std::array<std::uint32_t, kBookDepth>& volumes)
{
    // The 64-bit start value makes the whole addition run in 64 bits; the 32-bit volumes could
    // wrap around if they were added among themselves.
    return std::accumulate(volumes.begin(), volumes.end(), std::int64_t{0});
}

// Scales with two decimals and tests the larger limit first: 999 stays plain, 1,500 is shown as
// 1.5 thousands with K, and 2,500,000 as 2.5 millions with M.
QString QueueCountText(std::uint32_t count)
{
    if (count >= 1'000'000)
        return FixedText(count / 1e6, 2) + 'M';
    return count >= 1000 ? FixedText(count / 1e3, 2) + 'K' : QString::number(count);
}

// The cells of the queue panel, which keep its texts for the hover and the text of the table.
enum QueueCell {
    // The levels of a side follow its queue caption at caption + 1 + i, so the bids fill cells 4
    // to 8 and the asks 13 to 17. Another cell must keep clear of these ranges.
    kBidCaption = 1,
    kBidPrice = 2,
    kBidQueueCaption = 3,
    kAskCaption = 10,
    kAskPrice = 11,
    kAskQueueCaption = 12
};
constexpr char kQueueCaption[] = "股数(盘数)";

/// The suffix of a count's scale: M above 999,999, else K.
const char* ScaleSuffix(std::int64_t count)
{
    return count > 999'999 ? "M" : "K";
}

} // namespace

// The volume keeps two decimals when scaled, while the order count is cut to whole thousands or
// millions. 25,400 shares in 12 orders give " 25.40K (012)"; with 1,500 orders the second part is
// "(01K)".
std::optional<QString> FormatQueueVolume(std::int64_t volume, std::int64_t orders)
{
    // Both figures must be positive. The caller turns the missing value into an empty cell text.
    if (volume <= 0 || orders <= 0)
        return std::nullopt;
    const double shares = volume > 999'999 ? volume * 0.000001 : volume * 0.001;
    const std::int64_t count = orders > 999'999 ? orders / 1'000'000 : orders / 1000;
    const QString volumeText =
        volume < 1000 ? Sprintf(" %d", int(volume)) : Sprintf(" %.2f%s", shares, ScaleSuffix(volume));
    const QString ordersText =
        orders < 1000 ? Sprintf("(%03d)", int(orders)) : Sprintf("(%02d%s)", int(count), ScaleSuffix(orders));
    return volumeText + ' ' + ordersText;
}

// Zero is a figure here, unlike in FormatQueueVolume: an empty level is painted as " 0" and "0 "
// while its cell text is empty. Negative input is raised to 0 before the cast, which would
// otherwise turn it into a huge unsigned count.
std::pair<QString, QString> FormatVolumePair(std::int64_t volume, std::int64_t orders)
{
    return {' ' + QueueCountText(std::uint32_t(std::max<std::int64_t>(volume, 0))),
            QueueCountText(std::uint32_t(std::max<std::int64_t>(orders, 0))) + ' '};
}

CDrawRHKStockInfo::CDrawRHKStockInfo()
{
    SetName("[个股-右小图基本信息]");
    AddStyle(TableStyle::TopBorder | TableStyle::BottomBorder);
}

// Defines 2 x 17 rows, the left group first. The queues of the right group stand beside the levels
// of the left one and so have no caption of their own; they come between the difference and the
// average price.
bool CDrawRHKStockInfo::BuildRows(CQXView*)
{
    using enum ColorId;
    using namespace ItemFlag;
    TableSetupParams setup{.rows = {{"委比", Painted | KeepSign}},
                           .rowsPerGroup = kBoardRows,
                           .groups = 2,
                           .frame = {6, 1, 1, HorizontalLine, VerticalLine}};
    std::vector<TableItemDef>& rows = setup.rows;
    for (const char* caption : {"卖⑤", "卖④", "卖③", "卖②", "卖①", "买①", "买②", "买③", "买④", "买⑤", "成交"})
        rows.push_back({caption, Painted});
    rows.insert(rows.end(), {{"涨跌", Painted | ChangeMark},
                             {"幅度", Painted | KeepSign},
                             {"总量", Painted, TotalVolume},
                             {"现量", Painted, CurrentVolume},
                             {"IEP", Painted, Up},
                             {" 委差", Painted}});
    rows.insert(rows.end(), 2 * kBookDepth, {.flags = Painted, .valueColor = CurrentVolume});
    rows.insert(rows.end(), {{" 均价", Painted},
                             {" 开盘", Painted},
                             {" 最高", Painted},
                             {" 最低", Painted},
                             {" 量比", Painted, CurrentVolume},
                             {" IEV", Painted, Down}});
    return SetupTable(std::move(setup));
}

void CDrawRHKStockInfo::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<HKQuoteRecord>();
    // A record without a lot size counts as a lot of 1.
    AddStockAttribute(stock.stockCode, std::max(quote.lot, 1));
    const PriceFormat prices(stock.stockCode, shown.reference);
    // The step in price units, truncated. A level that would fall below 0 shows 0: it is no price.
    const auto level = [&](std::int32_t best, int steps) {
        // The step is looked up at the best price, whatever the level. With a unit of 1000, a best
        // ask of 50000 and a step of 0.05, the step is 50 units and the third ask level is 50000 +
        // 2 x 50 = 50100.
        const float spread = GetHKPriceSpread(1.0f * best / prices.Unit(), stock.stockCode.marketType);
        const auto step = static_cast<std::int64_t>(spread * float(prices.Unit()));
        // Without a best price each level of the side shows 0, as there is nothing to count the
        // steps from.
        return prices.Price(best > 0 ? std::max<std::int64_t>(best + steps * step, 0) : 0);
    };
    const auto queue = [](std::uint32_t volume, int orders) { return Sprintf("+%u(%3d)", volume, orders); };

    QStringList left;
    QStringList right;
    // Asks run from the farthest level to the best and bids from the best to the farthest, so that
    // prices fall from top to bottom as the captions expect. Each queue goes to the right list in
    // the same pass and stays level with its price.
    for (int i = kBookDepth - 1; i >= 0; --i) {
        left << level(quote.ask, i);
        right << queue(quote.askVolumes[i], quote.askOrderCounts[i]);
    }
    for (int i = 0; i < kBookDepth; ++i) {
        left << level(quote.bid, -i);
        right << queue(quote.bidVolumes[i], quote.bidOrderCounts[i]);
    }
    // The signed 64-bit sums let the difference below go negative when the asks outweigh the bids.
    const std::int64_t bids = Sum(quote.bidVolumes);
    const std::int64_t asks = Sum(quote.askVolumes);
    // Without queues, or with both sides alike, the ratio is a plain 0, without "%".
    left.prepend(bids + asks != 0 && bids != asks ? RoundedImbalanceText(bids, asks) : FormatIntNumberText(0, 0, 0, 0));
    // Put in front after the levels are in, since ratio and difference head their groups.
    right.prepend(IntegerText(bids - asks));

    // The average is in price units and is worked out in floating point: an amount of 1,000,000
    // over 20,000 shares with a unit of 1000 gives 50000. Without volume it is 0, which also
    // avoids the division by zero.
    const int average = quote.volume != 0 ? TruncateToInt(1.0 * quote.amount * prices.Unit() / quote.volume) : 0;
    // A percentage needs both a latest price and a reference to measure it from; otherwise a zero
    // price text takes its place.
    const bool priced = quote.latest >= 1 && shown.reference >= 1;
    left << prices.Price(quote.latest) << prices.Change(quote.latest)
         << (priced ? prices.ChangePercent(quote.latest) : prices.Price(0)) << LargeCountText(quote.volume)
         << IntegerText(shown.common.currentVolume)
         << FormatIntNumberText(quote.equilibriumPrice, shown.reference, prices.Unit(), prices.Decimals(),
                                NumberFlag::NoSign);
    right << prices.Price(average) << prices.Price(quote.open) << prices.Price(quote.high) << prices.Price(quote.low)
          << VolumeRatioText(stock, shown) << IntegerText(quote.equilibriumVolume);
    // The values carry no row names, just their order: 17 texts of the left group, then 17 of the
    // right. One text too many or too few would shift all that follow it.
    SetValues(left + right);
}

CDrawRHKBidAsk::CDrawRHKBidAsk()
{
    SetName("[港股-买卖盘报价]");
    AddStyle(TableStyle::FixedRows);
    AddStyle(ObjectStyle::PrintOff);
}

bool CDrawRHKBidAsk::BuildRows(CQXView*)
{
    using namespace ItemFlag;
    // The cells keep the queue's texts for the hover and the clicks; the painter draws the panel itself. Each
    // cell takes its flags and format from the column: painted, keeping its first character, right-aligned; the
    // rows only size the lines.
    std::vector<TableItemDef> rows(2 * kQueueLines, {.flags = Painted | EqualShare});
    for (const int row : {1, 3, 11, 13})
        rows[row] = {.flags = Painted | EqualShare | KeepSign, .align = TextFlag::Center};
    for (const int row : {2, 12})
        rows[row] = {.flags = Painted | EqualShare, .align = TextFlag::Center};
    return SetupTable({.columns = {{.flags = Painted | EqualShare | KeepSign, .align = TextFlag::Right}},
                       .rows = std::move(rows),
                       .rowsPerGroup = kQueueLines,
                       .groups = 2,
                       .frame = {6, 1, 1, ColorId::HorizontalLine, ColorId::VerticalLine}});
}

void CDrawRHKBidAsk::SetStocks(const StockRecord* list, int count, CQXView* view)
{
    CDrawRHKTable::SetStocks(list, count, view);
    // Without a list the stock stays, and with it its queues. The prices of a previous stock go with its queues.
    if (!list)
        return;
    // Cleared before the test of count and view below, so an empty list or a missing view also
    // drops the old figures.
    m_quote = {};
    m_bidText.clear();
    m_askText.clear();
    if (count < 1 || !view)
        return;
    SetCellText(0, kBidCaption, "买入价");
    SetCellText(0, kBidQueueCaption, kQueueCaption);
    SetCellText(0, kAskCaption, "卖出价");
    SetCellText(0, kAskQueueCaption, kQueueCaption);
}

void CDrawRHKBidAsk::RegisterStock(RequestCycle& cycle) const
{
    if (const StockRecord* stock = GetStockInfo())
        cycle.AddStock(stock->stockCode);
}

void CDrawRHKBidAsk::OnData(const CommEvent& event, CQXView* view)
{
    // The record is kept on any page; the cells are written only where there is a chart host.
    OnHKTableData(event, [&] { CDrawRHKTable::OnData(event, view); }, true);
}

void CDrawRHKBidAsk::ShowQuote(const StockRecord& stock, const ShownQuote& shown)
{
    // Returns before anything is stored, so a delayed quote leaves the kept record, the price
    // texts and the cells as they were.
    if (IsHongKongDelayed())
        return;
    // Kept ahead of the host test, so GetBidShare follows the quote even where no cells are
    // written.
    m_quote = shown.quote.As<HKQuoteRecord>();
    if (!HasMainHost())
        return;
    const PriceFormat prices(stock.stockCode, shown.reference);
    // The blank behind the price keeps the right-aligned text off the edge of its box.
    m_bidText = prices.Price(m_quote.bid) + ' ';
    m_askText = prices.Price(m_quote.ask) + ' ';
    SetCellText(0, kBidCaption, "买入价");
    SetCellText(0, kBidPrice, prices.Price(m_quote.bid));
    SetCellText(0, kBidQueueCaption, kQueueCaption);
    SetCellText(0, kAskCaption, "卖出价");
    SetCellText(0, kAskPrice, prices.Price(m_quote.ask));
    SetCellText(0, kAskQueueCaption, kQueueCaption);
    for (int i = 0; i < kBookDepth; ++i) {
        // A level without volume or orders writes an empty text, which replaces whatever the
        // previous quote left in the cell.
        SetCellText(0, kBidQueueCaption + 1 + i,
                    FormatQueueVolume(m_quote.bidVolumes[i], m_quote.bidOrderCounts[i]).value_or(QString()));
        SetCellText(0, kAskQueueCaption + 1 + i,
                    FormatQueueVolume(m_quote.askVolumes[i], m_quote.askOrderCounts[i]).value_or(QString()));
    }
}

double CDrawRHKBidAsk::GetBidShare() const
{
    const std::int64_t all = Sum(m_quote.bidVolumes) + Sum(m_quote.askVolumes);
    // The factor 1.0 keeps the division out of integers, where a share below 1 would become 0.
    // Bids of 300 against asks of 100 give 0.75; with nothing queued, 0.5 splits the bar in the
    // middle.
    return all > 0 ? 1.0 * Sum(m_quote.bidVolumes) / all : 0.5;
}

void CDrawRHKBidAsk::Draw(CQXDC& dc, CQXView*)
{
    // The table's background and frame; its cells keep their texts for the hover and are not drawn.
    const Rect clip = dc.GetClipBox().Intersected(m_rect);
    if (clip.IsEmpty())
        return;
    const CanvasState state(dc);
    dc.IntersectClip(m_rect);
    dc.SelectFont(CaptionFont());
    dc.SetBkMode(BackgroundMode::Transparent);
    DrawBackground(dc);
    // The price cell anchors the whole layout: title above it, boxes on it, queues below. Without
    // it the panel is left with its background.
    const Rect prices = GetCellRect(kPrices);
    if (GetRowsInUse() <= kPrices || prices.IsEmpty() || !prices.Intersects(clip) || clip.bottom < prices.bottom)
        return;
    dc.SelectPen(SchemePen(ColorId::HorizontalLine));
    dc.DrawLine(prices.right, prices.top - 1, prices.right, clip.bottom);

    // Must be filled before the price boxes, which paint over it. They begin two pixels lower and
    // end two pixels higher, so the band remains visible around them as a frame.
    const Rect band = GetCellRect(kPrices + 1);
    if (!band.IsEmpty())
        dc.FillSolidRect({prices.left, prices.top - 1, m_rect.right + 1, band.bottom - 5}, kPriceBand);
    if (const StockRecord* stock = GetStockInfo()) {
        const Rect title{m_rect.left, m_rect.top, m_rect.right, prices.top - 1};
        const QString code = stock->stockCode.GetTrimmedCode();
        dc.SetTextColor(SchemeColor(ColorId::NameText));
        dc.SelectFont(SchemeFont(FontId::TitleCode));
        // The width is measured with the font selected just before, and the name is centred in
        // what the code leaves free. Changing the font order would make the two overlap or drift
        // apart.
        const int codeWidth = dc.GetTextExtent(code).width() + 1;
        dc.DrawText(code, {title.left, title.top, title.left + codeWidth, title.bottom}, kTextLeft);
        dc.SelectFont(SchemeFont(FontId::NameTitle));
        dc.DrawText(stock->GetName(), title.Adjusted(codeWidth, 0, 0, 0), kTextCenter);
    }
    const int boxBottom = (band.IsEmpty() ? prices.bottom : band.bottom) - 7;
    DrawPriceBox(dc, {m_rect.left + 2, prices.top + 1, prices.right, boxBottom}, true);
    DrawPriceBox(dc, {prices.right + 2, prices.top + 1, m_rect.right - 2, boxBottom}, false);

    // The queues: a caption line, then levels 1-5, beside each other.
    dc.SelectFont(CaptionFont());
    dc.SetTextColor(SchemeColor(ColorId::FixedText));
    // Both sides go into one list of twelve lines: entries 0 to 5 are the bids with their caption,
    // 6 to 11 the asks.
    std::vector<std::pair<QString, QString>> lines{{" 股 数", "盘 数 "}};
    for (int i = 0; i < kBookDepth; ++i)
        lines.push_back(FormatVolumePair(m_quote.bidVolumes[i], m_quote.bidOrderCounts[i]));
    lines.emplace_back(" 股 数", "盘 数 ");
    for (int i = 0; i < kBookDepth; ++i)
        lines.push_back(FormatVolumePair(m_quote.askVolumes[i], m_quote.askOrderCounts[i]));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int half = kBookDepth + 1;
        // Maps an entry to its grid line. Entry 2 is the second bid level at row 4 + 2 = 6; entry
        // 7 is the first ask level at row 11 + 4 + 1 = 16.
        const int row = (i < std::size_t(half) ? kQueueCaptions : kQueueLines + kQueueCaptions) + int(i) % half;
        const Rect line = GetCellRect(row);
        if (row >= GetRowsInUse() || line.IsEmpty())
            break;
        dc.DrawText(lines[i].first, line, kTextLeft);
        dc.DrawText(lines[i].second, line, kTextRight);
    }

    if (const Rect bar = GetCellRect(kStrengthBar); !bar.IsEmpty()) {
        // Both fills share this edge, so they meet without a gap. With a width of 200 and a share
        // of 0.75 it lies 149 pixels from the left. The right fill runs past the panel and is cut
        // by the clip set above.
        const int split = m_rect.left + static_cast<int>(m_rect.Width() * GetBidShare()) - 1;
        dc.FillSolidRect({m_rect.left, bar.top, split, bar.bottom}, SchemeColor(ColorId::HkBidTitleBackground));
        dc.FillSolidRect({split, bar.top, m_rect.right + 6, bar.bottom}, SchemeColor(ColorId::HkAskTitleBackground));
    }
}

void CDrawRHKBidAsk::DrawPriceBox(CQXDC& dc, Rect box, bool bids) const
{
    if (box.IsEmpty())
        return;
    dc.FillSolidRect(box, SchemeColor(ColorId::Background));
    if (!bids)
        box.left += 1;
    dc.SelectFont(SchemeFont(FontId::HkOrderBook));
    dc.SetTextColor(SchemeColor(bids ? ColorId::HkBidTitleBackground : ColorId::HkAskTitleBackground));
    dc.DrawText(bids ? "买" : "卖", box, kTextLeft);
    // "+" and "-" choose the colour and go; any other first character stays.
    QString price = bids ? m_bidText : m_askText;
    const QChar marker = price.isEmpty() ? QChar(' ') : price.front();
    // A price text "+50.00 " is drawn as "50.00 " in the rising colour. An empty text, as before
    // the first quote, counts as unsigned and draws nothing.
    const bool signed_ = marker == '+' || marker == '-';
    dc.SetTextColor(SchemeColor(marker == '+' ? ColorId::Up : marker == '-' ? ColorId::Down : ColorId::Flat));
    dc.DrawText(signed_ ? price.mid(1) : price, box, kTextRight);
}

} // namespace kav
