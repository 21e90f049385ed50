#include "column/hongkong/quote_board.h"

#include "column/hongkong/quote_delay.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/codes/market_info.h"
#include "foundation/hongkong/hk_static.h"
#include "platform/numbers.h"

#include <numeric>

namespace kav {
namespace {

constexpr int kBoardRows = 17;
constexpr Color kPriceBand = Rgb(156, 148, 156);

/// The lines of the queue panel.
enum QueueLine { kTitle = 0, kPrices = 2, kQueueCaptions = 4, kStrengthBar = 10, kQueueLines = 11 };

std::int64_t Sum(const std::array<std::uint32_t, kBookDepth>& volumes)
{
    return std::accumulate(volumes.begin(), volumes.end(), std::int64_t{0});
}

QString QueueCountText(std::uint32_t count)
{
    if (count >= 1'000'000)
        return FixedText(count / 1e6, 2) + 'M';
    return count >= 1000 ? FixedText(count / 1e3, 2) + 'K' : QString::number(count);
}

// The cells of the queue panel, which keep its texts for the hover and the text of the table.
enum QueueCell {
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

std::optional<QString> FormatQueueVolume(std::int64_t volume, std::int64_t orders)
{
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

std::pair<QString, QString> FormatVolumePair(std::int64_t volume, std::int64_t orders)
{
    return {' ' + QueueCountText(std::uint32_t(std::max<std::int64_t>(volume, 0))),
            QueueCountText(std::uint32_t(std::max<std::int64_t>(orders, 0))) + ' '};
}

CDrawRHKStockInfo::CDrawRHKStockInfo()
{
    using enum ColorId;
    using namespace ItemFlag;
    SetName("[个股-右小图基本信息]");
    AddStyle(TableStyle::TopBorder | TableStyle::BottomBorder);
    TableSetupParams setup{.rows = {{"委比", KeepSign}}, .rowsPerGroup = kBoardRows, .groups = 2};
    std::vector<TableItemDef>& rows = setup.rows;
    for (const char* caption : {"卖⑤", "卖④", "卖③", "卖②", "卖①", "买①", "买②", "买③", "买④", "买⑤", "成交"})
        rows.push_back({caption});
    rows.insert(rows.end(), {{"涨跌", ChangeMark},
                             {"幅度", KeepSign},
                             {"总量", 0, TotalVolume},
                             {"现量", 0, CurrentVolume},
                             {"IEP", 0, Up},
                             {" 委差"}});
    rows.insert(rows.end(), 2 * kBookDepth, {.valueColor = CurrentVolume});
    rows.insert(rows.end(),
                {{" 均价"}, {" 开盘"}, {" 最高"}, {" 最低"}, {" 量比", 0, CurrentVolume}, {" IEV", 0, Down}});
    SetupTable(std::move(setup));
}

void CDrawRHKStockInfo::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<HKQuoteRecord>();
    AddStockAttribute(stock.stockCode, std::max(quote.lot, 1));
    const PriceFormat prices(stock.stockCode, shown.reference);
    const auto level = [&](std::int32_t best, int steps) {
        const float spread = GetHKPriceSpread(1.0f * best / prices.Unit(), stock.stockCode.marketType);
        return prices.Price(
            best > 0 ? std::max<std::int64_t>(best + 1LL * steps * RoundToInt(spread * prices.Unit()), 0) : 0);
    };
    const auto queue = [](std::uint32_t volume, int orders) { return Sprintf("+%u(%3d)", volume, orders); };

    QStringList left;
    QStringList right;
    for (int i = kBookDepth - 1; i >= 0; --i) {
        left << level(quote.ask, i);
        right << queue(quote.askVolumes[i], quote.askOrderCounts[i]);
    }
    for (int i = 0; i < kBookDepth; ++i) {
        left << level(quote.bid, -i);
        right << queue(quote.bidVolumes[i], quote.bidOrderCounts[i]);
    }
    const std::int64_t bids = Sum(quote.bidVolumes);
    const std::int64_t asks = Sum(quote.askVolumes);
    left.prepend(RoundedImbalanceText(bids, asks));
    right.prepend(IntegerText(bids - asks));

    const int average = quote.volume != 0 ? TruncateToInt(1.0 * quote.amount * prices.Unit() / quote.volume) : 0;
    left << prices.Price(quote.latest) << prices.Change(quote.latest) << prices.ChangePercent(quote.latest)
         << LargeCountText(quote.volume) << IntegerText(shown.common.currentVolume)
         << prices.Price(quote.equilibriumPrice);
    right << prices.Price(average) << prices.Price(quote.open) << prices.Price(quote.high) << prices.Price(quote.low)
          << VolumeRatioText(stock, shown) << IntegerText(quote.equilibriumVolume);
    SetValues(left + right);
}

CDrawRHKBidAsk::CDrawRHKBidAsk()
{
    SetName("[港股-买卖盘报价]");
    // The rows only lay out the lines of the two sides.
    SetupTable({.rows = std::vector(2 * kQueueLines, TableItemDef{.flags = ItemFlag::NoValue}),
                .rowsPerGroup = kQueueLines,
                .groups = 2});
}

void CDrawRHKBidAsk::SetStocks(const StockRecord& stock)
{
    m_quote = {};
    CDrawRQuoteTable::SetStocks(stock);
    if (!View())
        return;
    SetCellText(0, kBidCaption, "买入价");
    SetCellText(0, kBidQueueCaption, kQueueCaption);
    SetCellText(0, kAskCaption, "卖出价");
    SetCellText(0, kAskQueueCaption, kQueueCaption);
}

void CDrawRHKBidAsk::ShowQuoteData(const StockRecord&, const ShownQuote& shown)
{
    if (IsHongKongDelayed())
        return;
    m_quote = shown.quote.As<HKQuoteRecord>();
    m_reference = shown.reference;
    const PriceFormat prices(GetStockInfo()->stockCode, m_reference);
    SetCellText(0, kBidCaption, "买入价");
    SetCellText(0, kBidPrice, prices.Price(m_quote.bid));
    SetCellText(0, kBidQueueCaption, kQueueCaption);
    SetCellText(0, kAskCaption, "卖出价");
    SetCellText(0, kAskPrice, prices.Price(m_quote.ask));
    SetCellText(0, kAskQueueCaption, kQueueCaption);
    for (int i = 0; i < kBookDepth; ++i) {
        SetCellText(0, kBidQueueCaption + 1 + i,
                    FormatQueueVolume(m_quote.bidVolumes[i], m_quote.bidOrderCounts[i]).value_or(QString()));
        SetCellText(0, kAskQueueCaption + 1 + i,
                    FormatQueueVolume(m_quote.askVolumes[i], m_quote.askOrderCounts[i]).value_or(QString()));
    }
}

double CDrawRHKBidAsk::GetBidShare() const
{
    const std::int64_t all = Sum(m_quote.bidVolumes) + Sum(m_quote.askVolumes);
    return all > 0 ? 1.0 * Sum(m_quote.bidVolumes) / all : 0.5;
}

void CDrawRHKBidAsk::Draw(CQXDC& dc, CQXView*)
{
    const StockRecord* stock = GetStockInfo();
    if (!stock)
        return;
    dc.IntersectClip(m_rect);
    const Rect title{m_rect.left, m_rect.top, m_rect.right, GetCellRect(kPrices).top};
    const QString code = stock->stockCode.GetTrimmedCode();
    dc.SetTextColor(SchemeColor(ColorId::NameText));
    dc.SelectFont(SchemeFont(FontId::TitleCode));
    dc.DrawText(code, title, kTextLeft);
    const int codeWidth = dc.GetTextExtent(code).width() + 1;
    dc.SelectFont(SchemeFont(FontId::NameTitle));
    dc.DrawText(stock->GetName(), title.Adjusted(codeWidth, 0, 0, 0), kTextCenter);

    DrawSide(dc, true);
    DrawSide(dc, false);
    const Rect bar = GetCellRect(kStrengthBar);
    dc.SelectPen(SchemePen(ColorId::HorizontalLine));
    dc.DrawLine(bar.right, GetCellRect(kQueueCaptions).top, bar.right, bar.top);
    const int split = m_rect.left + RoundToInt(m_rect.Width() * GetBidShare());
    dc.FillSolidRect({m_rect.left, bar.top, split, bar.bottom}, SchemeColor(ColorId::HkBidTitleBackground));
    dc.FillSolidRect({split, bar.top, m_rect.right, bar.bottom}, SchemeColor(ColorId::HkAskTitleBackground));
}

void CDrawRHKBidAsk::DrawSide(CQXDC& dc, bool bids) const
{
    const auto line = [&](int index) { return GetCellRect(bids ? index : kQueueLines + index); };
    const Rect band = line(kPrices).United(line(kPrices + 1));
    const Rect box = band.Deflated(2, 2);
    dc.FillSolidRect(band, kPriceBand);
    dc.FillSolidRect(box, SchemeColor(ColorId::Background));
    dc.SelectFont(SchemeFont(FontId::HkOrderBook));
    dc.SetTextColor(SchemeColor(bids ? ColorId::HkBidTitleBackground : ColorId::HkAskTitleBackground));
    dc.DrawText(bids ? "买" : "卖", box, kTextLeft);
    const QString price = PriceFormat(GetStockInfo()->stockCode, m_reference).Price(bids ? m_quote.bid : m_quote.ask);
    dc.SetTextColor(SchemeColor(MarkerColor(price.front())));
    dc.DrawText(price.mid(1) + ' ', box, kTextRight);

    dc.SelectFont(CaptionFont());
    dc.SetTextColor(SchemeColor(ColorId::FixedText));
    const auto drawPair = [&](int index, const std::pair<QString, QString>& texts) {
        dc.DrawText(texts.first, line(index), kTextLeft);
        dc.DrawText(texts.second, line(index), kTextRight);
    };
    drawPair(kQueueCaptions, {" 股 数", "盘 数 "});
    for (int i = 0; i < kBookDepth; ++i) {
        drawPair(kQueueCaptions + 1 + i, FormatVolumePair((bids ? m_quote.bidVolumes : m_quote.askVolumes)[i],
                                                          (bids ? m_quote.bidOrderCounts : m_quote.askOrderCounts)[i]));
    }
}

} // namespace kav
