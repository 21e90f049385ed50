// The title row of the stock's intraday panel, and the table beside its crosshair.
#include "trend/stock/stock_trend.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/market_info.h"
#include "foundation/time/dates.h"
#include "trend/figures/price_figures.h"

namespace kav {
namespace {

using enum TrendSeries;

constexpr MarketType kMarketWithoutAverage = kMarketForeignGold;
constexpr MarketType kMarketWithNetValue = kMarketBlockIndex;
/// This Hong Kong sub-type counts its volume in tenths.
constexpr int kHongKongTenthsSubtype = 3;
constexpr std::uint32_t kViewListsItems = 0x2000;

namespace TableKind {
enum : std::uint32_t { Stock = 0x2, Forex = 0x41, Futures = 0x102, NetValue = 0x1002 };
} // namespace TableKind

// Two decimals with the sign kept: a change of -25 on a reference of 1000 gives -2.50%. A zero
// reference gives 0.00% instead of a division by zero.
QString PercentText(double change, std::int32_t reference)
{
    return QString::number(reference != 0 ? change * 100 / reference : 0, 'f', 2) + '%';
}

} // namespace

QString CCutStockTrend::GetDayTitle() const
{
    const QDate date = ToQDate(m_data.Date());
    // Qt counts Monday as 1 and Sunday as 7, while the name is looked up with Sunday first: 7
    // becomes 1, Monday becomes 2 and Saturday 7.
    return date.toString("yyyy/MM/dd ") + GetWeekdayName(date.dayOfWeek() % 7 + 1);
}

// The order of the tests matters: the small day chart comes first, then units, then past days, and
// only what remains gets the full title row. The texts flag is false wherever the entries are
// legend items.
TrendLegend CCutStockTrend::Legend() const
{
    // The quote row and a past day's title are the painter's legend texts, the other rows its legend items.
    // The small chart of one past day names it, unless it is a unit of a split page. A past day in a window of
    // its own has the window's title for that.
    if (TestStyle(TrendStyle::HistoryDay) && !TestStyle(PanelStyle::History) &&
        !(View() && View()->TestViewStyle(ViewStyle::SplitUnit)))
        return HistoryLegend();
    if (IsUnit()) {
        if (!View()->TestViewStyle(ViewStyle::Unit | kViewListsItems))
            return {QuoteLegend()};
        // A unit that lists its items shows the chosen fund items, and nothing in any other kind.
        TrendLegend legend{.texts = false};
        if (m_kind != TrendKind::FundItems)
            return legend;
        for (const auto& [id, values] : m_items.Items())
            legend.items.push_back(
                TextCaption(TrendDataItemMap::GetLine(id)->name, TrendDataItemMap::GetLine(id)->color));
        return legend;
    }
    if (TestStyle(TrendStyle::HistoryDay | PanelStyle::History))
        return {};
    return {TitleLegend(), false};
}

// The order of the items is relied on elsewhere: SelectOverlayAt finds the overlays by counting
// back from the end, so nothing may follow them.
std::vector<CaptionItem> CCutStockTrend::TitleLegend() const
{
    // Without a slot to show, before the day's first minute, the row stays empty.
    const int slot = ShownSlot();
    if (slot < 0)
        return {};
    const StockRecord& stock = m_data.Stock();
    QString form = TestStyle(PanelStyle::TickChart) ? "TICK图" : "分时";
    // Replaces the form chosen above. Today is counted too, so one extra day reads as the latest 2
    // days.
    if (TestStyle(PanelStyle::MultiDay))
        form = QString("最近%1日分时").arg(m_extraDays + 1);
    std::vector items{TextCaption(form + ' ' + stock.GetName() + ' ' + stock.stockCode.GetTrimmedCode(),
                                  GetChartBackgroundColor().Reversed())};
    items.push_back(PriceCaption({}, m_data.Slots().Value(Price, slot), stock, ColorId::TrendPriceLine));
    if (m_data.Market() != kMarketWithoutAverage)
        items.push_back(PriceCaption("均线", m_data.Slots().Value(Average, slot), stock, ColorId::AverageLine));
    // One caption for each overlay, in the order of m_overlays, which keeps position in the row
    // and position in the list in step.
    for (const CDrawTOverlayTrend* overlay : m_overlays)
        items.push_back(overlay->Caption());
    return items;
}

// One row of stock, price, change, percent and current volume. Without a latest price it shows the
// reference price, or a dash if that is missing too, and dashes for the rest.
std::vector<CaptionItem> CCutStockTrend::QuoteLegend() const
{
    const StockRecord& stock = m_data.Stock();
    const std::int32_t latest = m_data.Quote().Latest();
    const std::int32_t reference = m_data.Reference();
    const ColorId color = latest > 0 ? ChangeColor(latest, reference) : ColorId::Flat;
    std::vector items{
        TextCaption(stock.stockCode.GetTrimmedCode() + stock.GetName(), GetChartBackgroundColor().Reversed())};
    items.front().flags = CaptionItem::kHighlighted;
    // Takes the colour worked out above, so everything after the name shares the colour of the
    // change.
    const auto add = [&](const QString& text) { items.push_back(TextCaption(text, SchemeColor(color))); };
    if (latest <= 0) {
        // The first character of PriceText is dropped, as the colour is given separately here.
        add(" 价:" + (reference > 0 ? PriceText(reference).mid(1) : "-"));
        for (const char* text : {" -", " -%", " 现手:-"})
            add(text);
        return items;
    }
    // Made a double before subtracting, so two 32-bit prices cannot overflow and the division by
    // the price unit keeps its fraction.
    const double change = double(latest) - reference;
    add(" 价:" + PriceText(latest).mid(1));
    add(QString::number(change / GetPriceUnit(stock.stockCode), 'f', GetPriceDecimals(stock.stockCode)));
    add(PercentText(change, reference));
    add(QString(" 现手:%1").arg(m_data.Common().currentVolume / m_data.LotSize()));
    return items;
}

// Without the Compact style there is one text, the stock for a NoMenu chart and otherwise the
// date. Compact charts list the name, price, change and percent as items.
TrendLegend CCutStockTrend::HistoryLegend() const
{
    const StockRecord& stock = m_data.Stock();
    if (!TestStyle(TrendStyle::Compact)) {
        const QString title =
            TestStyle(TrendStyle::NoMenu) ? stock.GetName() + '-' + stock.stockCode.GetTrimmedCode() : GetDayTitle();
        return {{TextCaption(title, SchemeColor(ColorId::FigureTopTitle))}};
    }
    TrendLegend legend{.texts = false};
    std::vector<CaptionItem>& items = legend.items;
    items.push_back(TextCaption(stock.GetName(), SchemeColor(ColorId::Flat)));
    // Looks at the last filled slot, and adds the three figures only for a price above zero;
    // otherwise the name stands alone.
    if (const std::int32_t last = m_data.Slots().Value(Price, m_data.Filled() - 1); last > 0) {
        const double unit = GetPriceUnit(stock.stockCode);
        const double change = double(last) - m_data.Reference();
        // The change loses its sign but the percent keeps it. With a unit of 100, a last price of
        // 980 on a reference of 1000 reads 9.80, 0.20 and -2.00%.
        for (const QString& text :
             {QString::number(last / unit, 'f', 2), QString::number(std::abs(change) / unit, 'f', 2),
              PercentText(change, m_data.Reference())})
            items.push_back(TextCaption(text, SchemeColor(ChangeColor(last, m_data.Reference()))));
    }
    return legend;
}

// Builds the rows from top to bottom and a kind that goes with them. Rows and kind have to be
// changed together, since a market may add or leave out a row.
TrendPanel::CursorTable CCutStockTrend::GetCursorTable(int slot) const
{
    const MarketType market = m_data.Market();
    // Index types are left entirely to the base class.
    if (IsIndexType(market))
        return TrendPanel::GetCursorTable(slot);
    const auto value = [&](TrendSeries series) { return m_data.Slots().Value(series, slot); };
    const QDateTime time = m_data.SlotToTime(slot);
    const QString change = ChangeText(value(Price));
    const QString clock = '+' + time.toString("hh:mm");
    if (IsForex(market))
        return {{clock, PriceText(value(Price)), change, FormatIntNumberText(value(Volume), 0, 1, 0)},
                TableKind::Forex};
    // Taken without a sign, because the row below puts the first character of the change text in
    // front of it.
    const QString percent = PercentText(std::abs(double(value(Price)) - m_data.Reference()), m_data.Reference());
    CursorTable table{{' ' + time.toString("MMdd"), clock, PriceText(value(Price)), change, change.left(1) + percent},
                      TableKind::Stock};
    // The average has to be added before the volume to keep its place in the table.
    if (market != kMarketWithoutAverage)
        table.values << PriceText(value(Average));
    const bool inTenths = IsHongKong(market) && GetMarketSubtypeIndex(market) == kHongKongTenthsSubtype;
    // A volume of 12000 with a lot size of 100 shows as 120, and as 12 where volume is counted in
    // tenths.
    table.values << FormatIntNumberText(value(Volume) / m_data.LotSize() / (inTenths ? 10 : 1), 0, 1, 0);
    if (IsFutures(market) && !IsFundLikeFutures(market)) {
        table.values << FormatIntNumberText(value(OpenInterest), 0, 1, 0);
        table.kind = TableKind::Futures;
    } else if (GetMarketKey(market) == kMarketWithNetValue) {
        table.kind = TableKind::NetValue;
    }
    return table;
}

} // namespace kav
