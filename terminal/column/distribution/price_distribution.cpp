#include "column/distribution/price_distribution.h"

#include "column/table/quote_table.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/market_info.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {
namespace {

constexpr Rect kMargins{60, 30, 30, 40};
constexpr int kRowHeight = 18;
constexpr int kColumnWidth = 36;
constexpr int kOverhang = 9; ///< of the grid above and below the plot
constexpr int kHeightPerBarPixel = 140;

int EvenCount(int length, int step)
{
    return (length / step + 1) / 2 * 2;
}

ColorId ColorOfChange(double change)
{
    return change > 0 ? ColorId::Up : change < 0 ? ColorId::Down : ColorId::Flat;
}

} // namespace

struct CDrawRPriceDistribution::Scale {
    Rect plot;
    int rows;
    int columns;
    double centre;
    double pricePerRow;

    int LineX(int column) const { return plot.left + RoundToInt(1.0 * column * plot.Width() / columns); }
    /// Rows count from the bottom.
    int LineY(double row) const { return plot.bottom - RoundToInt(row * plot.Height() / rows); }
    double PriceOfLine(int row) const { return centre + (row - rows / 2) * pricePerRow; }
    int PriceY(double price) const
    {
        return std::clamp(LineY(rows / 2 + (price - centre) / pricePerRow), plot.top + 1, plot.bottom - 1);
    }
};

CDrawRPriceDistribution::CDrawRPriceDistribution() : CQXDrawObj(Rect{})
{
    SetName("[个股-右小图价]");
}

std::optional<PriceLevelEntry> CDrawRPriceDistribution::GetCursorLevel() const
{
    if (!m_cursor || m_levels.Count() == 0)
        return std::nullopt;
    return m_levels.Entries()[std::min(*m_cursor, m_levels.Count() - 1)];
}

void CDrawRPriceDistribution::ClearLevels()
{
    m_levels = {};
    if (IsVisible())
        Invalidate();
}

bool CDrawRPriceDistribution::OnStockChanged(const StockRecord& stock)
{
    SetStockInfo(stock);
    m_cursor.reset();
    m_historyReference = 0;
    ClearLevels();
    return true;
}

void CDrawRPriceDistribution::MakeDataRequest(RequestCycle& cycle)
{
    if (!GetStockInfo())
        return;
    RequestHead head{.type = RequestType::Ticks,
                     .requestId = cycle.id,
                     .owner = GetOwnerValue(),
                     .stock = GetStockInfo()->stockCode};
    if (!TestStyle(PanelStyle::History))
        return cycle.Add(BuildStockRequest(head));
    ClearLevels();
    head.type = RequestType::HistoryTicks;
    cycle.Add(BuildDayDetailRequest(head, {.code = head.stock, .date = GetShownTrendDate(View()).value_or(0)}));
}

void CDrawRPriceDistribution::OnData(const CommEvent& event, CQXView* view)
{
    const Answer answer(event.data);
    const StockRecord* stock = GetStockInfo();
    if (!stock || !IsCurrentAnswer(answer))
        return;
    const bool history = TestStyle(PanelStyle::History);
    const MarketType market = stock->stockCode.marketType;

    if (answer.head.type == (history ? RequestType::HistoryTicks : RequestType::Ticks)) {
        const auto ticks = ParseRecordList<TickRecord>(answer.bytes);
        if (ticks && !ticks->empty() && IsAnswerForMyStock(answer, stock->stockCode)) {
            m_levels = {};
            AddTicks(*ticks);
        }
    } else if (history) {
        if (const auto day = FindShownQuote(event, *stock, true, view))
            m_historyReference = day->reference;
    } else if (IsCodeListAnswer(answer) && !IsHongKong(market) && !IsForex(market)) {
        if (const auto pushed = FindShownQuote(event, *stock, false, view)) {
            const QuoteRecord& quote = pushed->quote;
            const TickRecord tick{.price = quote.Latest(),
                                  .volume = quote.Volume(),
                                  .bid = quote.BestBid(market),
                                  .ask = quote.BestAsk(market)};
            AddTicks({&tick, 1});
        }
    } else if (IsType0A06Answer(answer)) {
        for (const PushedTicks& pushed : ParseTickPush(answer.bytes).value_or(std::vector<PushedTicks>())) {
            if (IsSameStockCode(pushed.code, stock->stockCode))
                AddTicks(pushed.ticks);
        }
    }
}

void CDrawRPriceDistribution::AddTicks(std::span<const TickRecord> ticks)
{
    m_levels.AddTicks(ticks, IsHongKong(GetStockInfo()->stockCode.marketType));
    if (IsVisible())
        Invalidate();
}

void CDrawRPriceDistribution::SetCursorLevel(std::optional<int> level)
{
    m_cursor = level;
    InvalidateOverlay();
}

bool CDrawRPriceDistribution::OnKeyDown(const KeyEvent& event)
{
    const int count = m_levels.Count();
    const bool active = m_cursor && count > 0;
    switch (event.key) {
    case VirtualKey::Up:
    case VirtualKey::Down: {
        const bool up = event.key == VirtualKey::Up;
        if (active)
            SetCursorLevel((std::min(*m_cursor, count - 1) + (up ? count - 1 : 1)) % count);
        else if (count >= 2)
            SetCursorLevel(up ? count - 1 : 0);
        return true;
    }
    case VirtualKey::Home:
    case VirtualKey::End:
        if (active)
            SetCursorLevel(event.key == VirtualKey::Home ? 0 : count - 1);
        return active;
    case VirtualKey::Escape: SetCursorLevel(std::nullopt); return active;
    default: return false;
    }
}

int CDrawRPriceDistribution::HitTestHandle(QPoint pos, CQXView*, HitMode mode)
{
    const std::optional<Scale> scale = MakeScale();
    if (mode == HitMode::Press && scale && m_rect.Contains(pos)) {
        const std::vector<PriceLevelEntry>& levels = m_levels.Entries();
        const auto nearest = std::ranges::min_element(
            levels, {}, [&](const PriceLevelEntry& level) { return std::abs(scale->PriceY(level.price) - pos.y()); });
        SetCursorLevel(static_cast<int>(nearest - levels.begin()));
    }
    return Handle::None;
}

std::int32_t CDrawRPriceDistribution::CentrePrice() const
{
    return m_historyReference > 0 ? m_historyReference : GetStockInfo()->prevClose;
}

QString CDrawRPriceDistribution::PriceText(double price) const
{
    const StockCode& code = GetStockInfo()->stockCode;
    return FixedText(price / GetPriceUnit(code), GetPriceDecimals(code));
}

QString CDrawRPriceDistribution::LotsText(double shares) const
{
    return QString::number(RoundToInt(shares / GetLotSizeOfStock(GetStockInfo()->stockCode)));
}

std::optional<CDrawRPriceDistribution::Scale> CDrawRPriceDistribution::MakeScale() const
{
    const Rect plot = m_rect.Adjusted(kMargins.left, kMargins.top, -kMargins.right, -kMargins.bottom);
    const int rows = EvenCount(plot.Height(), kRowHeight);
    const int columns = EvenCount(plot.Width(), kColumnWidth);
    if (m_levels.Count() == 0 || rows <= 0 || columns <= 0)
        return std::nullopt;
    const StockCode& code = GetStockInfo()->stockCode;
    const double priceStep = GetPriceUnit(code) / std::pow(10.0, GetPriceDecimals(code));
    return Scale{plot, rows, columns, 1.0 * CentrePrice(),
                 std::max(2.0 * m_levels.MaxDistanceFrom(CentrePrice()) / rows, priceStep)};
}

Rect CDrawRPriceDistribution::HeaderThird(int third) const
{
    const int left = m_rect.left + 10;
    const int width = (m_rect.right - left) / 3;
    return {left + third * width, m_rect.top, left + (third + 1) * width - 4, m_rect.top + kMargins.top - kOverhang};
}

void CDrawRPriceDistribution::Draw(CQXDC& dc, CQXView*)
{
    const std::optional<Scale> scale = MakeScale();
    if (!scale)
        return;
    dc.IntersectClip(m_rect);
    DrawGrid(dc, *scale);
    DrawLabels(dc, *scale);
    DrawBars(dc, *scale);

    dc.SelectFont(SchemeFont(FontId::FixedText));
    dc.SetTextColor(SchemeColor(ColorId::FixedText));
    int third = 0;
    for (const char* title : {"价:", "卖:", "买:"})
        dc.DrawText(title, HeaderThird(third++), kTextLeft);
}

void CDrawRPriceDistribution::DrawGrid(CQXDC& dc, const Scale& scale) const
{
    const Color color = SchemeColor(ColorId::HorizontalLine);
    const Rect outer = scale.plot.Inflated(0, kOverhang);
    dc.SelectPen({color});
    for (int row = 0; row <= scale.rows; ++row)
        dc.DrawLine(outer.left, scale.LineY(row), outer.right, scale.LineY(row));
    for (const int y : {outer.top, outer.bottom})
        dc.DrawLine(outer.left, y, outer.right + 1, y);
    for (int column = 0; column <= scale.columns; ++column) {
        const bool centre = 2 * column == scale.columns;
        dc.SelectPen({color, centre ? 3 : 1, centre || column % 2 == 0 ? PenStyle::Solid : PenStyle::Dot});
        dc.DrawLine(scale.LineX(column), outer.top, scale.LineX(column), outer.bottom);
    }
}

void CDrawRPriceDistribution::DrawLabels(CQXDC& dc, const Scale& scale) const
{
    dc.SelectFont(SchemeFont(FontId::XAxis));
    for (int row = 0; row <= scale.rows; ++row) {
        const int y = scale.LineY(row);
        if (scale.PriceOfLine(row) < 0)
            continue;
        dc.SetTextColor(SchemeColor(ColorOfChange(row - scale.rows / 2)));
        dc.DrawText(PriceText(scale.PriceOfLine(row)),
                    {m_rect.left, y - kRowHeight, scale.plot.left - 3, y + kRowHeight}, kTextRight);
    }
    const double most = m_levels.MaxVolume();
    for (int column = 0; column <= scale.columns; column += 2) {
        const QString text = LotsText(std::abs(2 * most * column / scale.columns - most));
        dc.SetTextColor(2 * column == scale.columns ? kWhite : SchemeColor(ColorId::FigureTopTitle));
        dc.TextOut(scale.LineX(column) - dc.GetTextExtent(text).width() / 2, scale.plot.bottom + kOverhang + 4, text);
    }
}

void CDrawRPriceDistribution::DrawBars(CQXDC& dc, const Scale& scale) const
{
    const std::int64_t most = m_levels.MaxVolume();
    if (most == 0)
        return;
    int thickness = std::max(scale.plot.Height() / kHeightPerBarPixel, 1);
    if (thickness == 4 || thickness == 6)
        ++thickness;
    const int centre = scale.LineX(scale.columns / 2);
    const auto length = [&](std::int64_t volume) { return static_cast<int>(scale.plot.Width() * volume / (2 * most)); };
    for (const PriceLevelEntry& level : m_levels.Entries()) {
        const int top = scale.PriceY(level.price) - thickness / 2;
        const int bottom = top + thickness;
        dc.FillSolidRect({centre + 2, top, centre + 2 + length(level.atBid), bottom}, SchemeColor(ColorId::Down));
        dc.FillSolidRect({centre - 1 - length(level.atAsk), top, centre - 1, bottom}, SchemeColor(ColorId::Up));
    }
}

void CDrawRPriceDistribution::DrawOverlay(CQXDC& dc, CQXView*)
{
    const std::optional<PriceLevelEntry> level = GetCursorLevel();
    const std::optional<Scale> scale = level ? MakeScale() : std::nullopt;
    if (!scale)
        return;
    const int y = scale->PriceY(level->price);
    dc.SelectPen(SchemePen(ColorId::CursorLine));
    dc.DrawLine(scale->plot.left + 1, y, scale->plot.right - 1, y);

    const std::pair<QString, ColorId> values[] = {
        {PriceText(level->price), ColorOfChange(1.0 * level->price - CentrePrice())},
        {LotsText(level->atAsk), ColorId::Up},
        {LotsText(level->atBid), ColorId::Down},
    };
    dc.SelectFont(SchemeFont(FontId::XAxis));
    int third = 0;
    for (const auto& [text, color] : values) {
        dc.SetTextColor(SchemeColor(color));
        dc.DrawText(text, HeaderThird(third++), kTextRight);
    }
}

} // namespace kav
