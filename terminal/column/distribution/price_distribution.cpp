#include "column/distribution/price_distribution.h"

#include "column/table/quote_table.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/market_info.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace kav {
namespace {

constexpr int kRowHeight = 18;
constexpr int kColumnWidth = 36;
constexpr int kOverhang = 9; ///< of the grid above and below the plot
constexpr int kHeightPerBarPixel = 140;
constexpr int kLeastPlotWidth = 72;
constexpr int kLeastPlotHeight = 54;
constexpr int kHandleHalf = 6;
constexpr int kHandleCount = 8;

/// One step of the price in its own units: a unit of 1000 with 2 decimals steps by 10.
double PriceStep(int unit, int decimals)
{
    return decimals > 0 ? unit / std::pow(10.0, decimals) : 1.0;
}

} // namespace

QString CDrawRPriceDistribution::PriceLabelText(std::int64_t value, int unit, int decimals)
{
    if (unit <= 0)
        unit = 1;
    if (decimals <= 0)
        return QString::asprintf("%ld", long(value / unit));
    const std::int64_t fraction = std::abs(value) % unit * std::int64_t(std::pow(10.0, decimals)) / unit;
    return QString::asprintf("%01d.%0*d", int(value / unit), decimals, int(fraction));
}

CDrawRPriceDistribution::CDrawRPriceDistribution(const Rect& rect, const Rect& margins)
    : CQXDrawObj(rect), m_margins(margins)
{
    if (!GetPublicData()->TestStyleFlags(PageStyleFlag::FramedTables))
        RemoveStyle(PriceChartStyle::NotHongKong);
    SetName("[个股-右小图价]");
}

std::optional<PriceLevelEntry> CDrawRPriceDistribution::GetCursorLevel() const
{
    if (!m_cursorActive || m_levels.Count() == 0)
        return std::nullopt;
    return m_levels.Entries()[std::min(m_cursor, m_levels.Count() - 1)];
}

void CDrawRPriceDistribution::ClearLevels()
{
    const bool had = m_levels.Count() > 0;
    m_levels = {};
    if (had)
        Repaint();
}

void CDrawRPriceDistribution::Repaint()
{
    if (View() && IsVisible())
        View()->InvalidateObject(this);
}

void CDrawRPriceDistribution::SetStockInfo(const StockRecord& stock)
{
    CQXDrawObj::SetStockInfo(stock);
    m_priceUnit = GetPriceUnit(stock.stockCode);
    m_priceDecimals = GetPriceDecimalsOfRecord(&stock);
    m_lotSize = GetLotSizeOfStock(stock.stockCode);
    if (IsHongKong(stock.stockCode.marketType))
        RemoveStyle(PriceChartStyle::NotHongKong);
    else
        AddStyle(PriceChartStyle::NotHongKong);
}

bool CDrawRPriceDistribution::OnStockChanged(const StockRecord& stock)
{
    SetStockInfo(stock);
    m_cursorActive = false;
    m_historyReference = 0;
    ClearLevels();
    return true;
}

bool CDrawRPriceDistribution::MoveRect(const Rect& rect, CQXView* view)
{
    const bool moved = CQXDrawObj::MoveRect(rect, view);
    m_plot = rect.Adjusted(m_margins.left, m_margins.top, -m_margins.right, -m_margins.bottom);
    if (m_plot.right < 0)
        m_plot.left = m_plot.right = 0;
    if (m_plot.bottom < 0)
        m_plot.top = m_plot.bottom = 0;
    BuildGrid();
    return moved;
}

void CDrawRPriceDistribution::SetRowHeight(int height)
{
    m_rowHeight = height;
    BuildGrid();
}

void CDrawRPriceDistribution::SetColumnWidth(int width)
{
    m_columnWidth = width;
    BuildGrid();
}

void CDrawRPriceDistribution::SetRowCount(int rows)
{
    m_rows = rows;
    m_fixedRows = true;
    if (rows > 0)
        m_rowHeight = m_plot.Height() / rows;
    BuildGrid();
}

void CDrawRPriceDistribution::SetColumnCount(int columns)
{
    m_columns = columns;
    m_fixedColumns = true;
    if (columns > 0)
        m_columnWidth = m_plot.Width() / columns;
    BuildGrid();
}

void CDrawRPriceDistribution::BuildGrid()
{
    if (m_fixedColumns)
        m_columnWidth = m_columns > 0 ? m_plot.Width() / m_columns : 0;
    else
        m_columns = m_columnWidth > 0 ? m_plot.Width() / m_columnWidth : 0;
    if (m_fixedRows)
        m_rowHeight = m_rows > 0 ? m_plot.Height() / m_rows : 0;
    else
        m_rows = m_rowHeight > 0 ? m_plot.Height() / m_rowHeight : 0;
    m_xs.clear();
    m_ys.clear();
    if (m_columns <= 0 || m_rows <= 0)
        return;
    const double width = 1.0 * m_plot.Width() / m_columns;
    for (int i = 0; i <= m_columns; ++i)
        m_xs.push_back(i == m_columns ? m_plot.right : m_plot.left + RoundToInt(i * width));
    const double height = 1.0 * m_plot.Height() / m_rows;
    for (int j = 0; j <= m_rows; ++j)
        m_ys.push_back(j == m_rows ? m_plot.top : m_plot.bottom - RoundToInt(j * height));
}

void CDrawRPriceDistribution::EnsureMinimumSize()
{
    const int wider = std::max(kLeastPlotWidth - m_plot.Width(), 0);
    const int higher = std::max(kLeastPlotHeight - m_plot.Height(), 0);
    if (wider == 0 && higher == 0)
        return;
    m_plot.right += wider;
    m_plot.bottom += higher;
    m_rect.right += wider;
    m_rect.bottom += higher;
}

void CDrawRPriceDistribution::MakeGridEven()
{
    if (m_columns % 2) {
        m_columns += 1;
        m_fixedColumns = true;
    }
    if (m_rows % 2) {
        m_rows += 1;
        m_fixedRows = true;
    }
    BuildGrid();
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

    if (IsCodeListAnswer(answer)) {
        // The list's own record of each market: a forex record has no book to tell the side by.
        if (history || IsHongKong(market) || IsForex(market))
            return;
        if (const auto pushed = FindShownQuote(event, *stock, false, view)) {
            const QuoteRecord& quote = pushed->quote;
            const TickRecord tick{.price = quote.Latest(),
                                  .volume = quote.Volume(),
                                  .bid = quote.BestBid(market),
                                  .ask = quote.BestAsk(market)};
            AddTicks({&tick, 1}, false);
        }
        return;
    }
    if (!IsAnswerForMyStock(answer, stock->stockCode))
        return;
    if (IsType0A06Answer(answer)) {
        if (history)
            return;
        for (const PushedTicks& pushed : ParseTickPush(answer.bytes).value_or(std::vector<PushedTicks>())) {
            if (IsSameStockCode(pushed.code, stock->stockCode) && !pushed.ticks.empty())
                AddTicks(pushed.ticks, false);
        }
        return;
    }
    const RequestType type = answer.head.type;
    if (type == RequestType::Ticks || type == RequestType::HistoryTicks) {
        if (!GetMainHost(view) || (history && type != RequestType::HistoryTicks))
            return;
        const auto ticks = ParseRecordList<TickRecord>(answer.bytes);
        if (!ticks || ticks->empty())
            return;
        ClearLevels();
        AddTicks(*ticks, true, history ? m_historyReference : 0);
        return;
    }
    // The previous close of the past day shown comes with the day's trend.
    if (history) {
        if (const auto day = FindShownQuote(event, *stock, true, view))
            m_historyReference = day->reference;
    }
}

void CDrawRPriceDistribution::AddTicks(std::span<const TickRecord> ticks, bool reset, std::int32_t centre)
{
    const StockRecord* stock = GetStockInfo();
    if (ticks.empty() || !stock || !GetMainHost(View()))
        return;
    m_priceUnit = GetPriceUnit(stock->stockCode);
    m_priceDecimals = GetPriceDecimals(stock->stockCode);
    m_centre = centre != 0 ? centre : stock->prevClose;
    if (reset)
        m_levels = {};
    m_levels.AddTicks(ticks, IsHongKong(stock->stockCode.marketType));
    const double step = PriceStep(m_priceUnit, m_priceDecimals);
    m_halfRange = std::max<std::int64_t>(m_levels.MaxDistanceFrom(m_centre), std::int64_t(m_rows / 2 * step));
    BuildGrid();
    Repaint();
}

std::pair<int, bool> CDrawRPriceDistribution::FindLevel(std::int32_t price) const
{
    return m_levels.Find(price);
}

bool CDrawRPriceDistribution::PrepareScale()
{
    m_rowHeight = kRowHeight;
    m_columnWidth = kColumnWidth;
    m_fixedRows = m_fixedColumns = false;
    BuildGrid();
    if (m_rows <= 0 || m_columns <= 0)
        return false;
    MakeGridEven();
    if (m_xs.empty() || m_ys.empty())
        return false;
    const double step = PriceStep(m_priceUnit, m_priceDecimals);
    m_pricePerRow = std::max(2.0 * m_halfRange / m_rows, step);
    m_topPrice = RoundToInt(m_centre + m_rows / 2.0 * m_pricePerRow);
    m_bottomPrice = RoundToInt(m_centre - m_rows / 2.0 * m_pricePerRow);
    m_barThickness = std::max(m_plot.Height() / kHeightPerBarPixel, 1);
    for (const int allowed : {1, 2, 3, 5, 7}) {
        if (allowed >= m_barThickness) {
            m_barThickness = allowed;
            break;
        }
    }
    m_volumePerColumn = 2.0 * m_levels.MaxVolume() / m_columns;
    return true;
}

void CDrawRPriceDistribution::Draw(CQXDC& dc, CQXView*)
{
    if (!GetStockInfo())
        return;
    const CanvasState state(dc);
    dc.SetBkMode(BackgroundMode::Transparent);
    const std::uint32_t form = GetStyle() & PriceChartStyle::Form;
    if (form == PriceChartStyle::Compact) {
        EnsureMinimumSize();
        dc.FillSolidRect(m_rect, SchemeColor(ColorId::Background));
    }
    // Without levels only the background shows.
    if (m_levels.Count() == 0 || m_plot.IsEmpty())
        return;
    if (form == PriceChartStyle::Framed) {
        EnsureMinimumSize();
        dc.FillSolidRect(m_rect, SchemeColor(ColorId::Background));
        const Color frame = SchemeColor(ColorId::FigureBorder);
        dc.FrameRect(m_plot.Inflated(1, 1), frame);
        dc.FrameRect(m_plot.Inflated(2, 2), frame);
    }
    if (!PrepareScale())
        return;
    DrawGrid(dc);
    DrawPriceLabels(dc);
    DrawVolumeLabels(dc);
    {
        const CanvasState clipped(dc);
        dc.IntersectClip(m_plot);
        DrawBars(dc);
    }
    DrawHeader(dc);
}

void CDrawRPriceDistribution::DrawGrid(CQXDC& dc) const
{
    const Color color = SchemeColor(ColorId::HorizontalLine);
    dc.SelectPen({color, m_lineWidth});
    for (const int y : m_ys)
        dc.DrawLine(m_plot.left, y, m_plot.right, y);
    for (const int y : {m_plot.top - kOverhang, m_plot.bottom + kOverhang})
        dc.DrawLine(m_plot.left, y, m_plot.right, y);
    const int centre = m_columns / 2;
    for (int i = 0; i <= m_columns; ++i) {
        const bool solid = i % 2 == 0 || i == centre;
        dc.SelectPen({color, solid ? m_lineWidth : 1, solid ? PenStyle::Solid : PenStyle::Dot});
        dc.DrawLine(m_xs[i], m_plot.top - kOverhang, m_xs[i], m_plot.bottom + kOverhang);
    }
    dc.SelectPen({color, m_lineWidth});
    for (const int side : {-m_lineWidth, m_lineWidth})
        dc.DrawLine(m_xs[centre] + side, m_plot.top - kOverhang, m_xs[centre] + side, m_plot.bottom + kOverhang);
}

void CDrawRPriceDistribution::DrawPriceLabels(CQXDC& dc)
{
    dc.SelectFont(SchemeFont(FontId::XAxis));
    m_labelPrices.clear();
    const int middle = m_rows / 2;
    for (int i = 0; i <= m_rows; ++i) {
        const std::int64_t value = std::llround(m_centre - m_rows * m_pricePerRow / 2 + i * m_pricePerRow);
        m_labelPrices.push_back(value);
        if (value / std::max(m_priceUnit, 1) < 0)
            continue;
        dc.SetTextColor(SchemeColor(i < middle ? ColorId::Down : i == middle ? ColorId::Flat : ColorId::Up));
        dc.DrawText(PriceLabelText(value, m_priceUnit, m_priceDecimals),
                    {m_rect.left, m_ys[i] - kRowHeight, m_plot.left - 3, m_ys[i] + kRowHeight}, kTextRight);
    }
}

void CDrawRPriceDistribution::DrawVolumeLabels(CQXDC& dc) const
{
    dc.SelectFont(SchemeFont(FontId::XAxis));
    const double most = m_levels.MaxVolume();
    const int lot = std::max(m_lotSize, 1);
    for (int i = 0; i <= m_columns; i += 2) {
        const double volume = i == 0 || i == m_columns ? most : std::abs(i * m_volumePerColumn - most);
        const QString text = QString::asprintf("%ld", long(std::lround(volume / lot)));
        dc.SetTextColor(2 * i == m_columns ? kWhite : SchemeColor(ColorId::FigureTopTitle));
        dc.DrawText(text, {m_xs[i] - kColumnWidth, m_plot.bottom + 13, m_xs[i] + kColumnWidth, m_rect.bottom},
                    TextFlag::Center | TextFlag::SingleLine);
    }
}

std::optional<int> CDrawRPriceDistribution::LevelPoint(std::int32_t price) const
{
    if (m_topPrice == m_bottomPrice || m_labelPrices.size() < 2 || m_ys.size() != m_labelPrices.size())
        return std::nullopt;
    // The nearer of the two labels round the price, the lower one on a tie.
    std::size_t nearest = 0;
    for (std::size_t i = 0; i + 1 < m_labelPrices.size(); ++i) {
        if (price >= m_labelPrices[i] && price <= m_labelPrices[i + 1]) {
            nearest = m_labelPrices[i + 1] - price < price - m_labelPrices[i] ? i + 1 : i;
            break;
        }
        if (price > m_labelPrices[i + 1])
            nearest = i + 1;
    }
    int y = 0;
    if (nearest > 0) {
        y = m_ys[nearest] +
            RoundToInt((m_ys[nearest - 1] - m_ys[nearest]) / m_pricePerRow * double(m_labelPrices[nearest] - price));
    } else {
        y = price == m_labelPrices[0] ? m_ys[0] : (m_ys[0] + m_ys[1]) / 2;
    }
    return std::clamp(y, m_plot.top + m_lineWidth, m_plot.bottom - m_lineWidth);
}

void CDrawRPriceDistribution::DrawBars(CQXDC& dc)
{
    m_barCentres.clear();
    const std::int64_t most = m_levels.MaxVolume();
    const int centre = m_xs[m_columns / 2];
    const auto length = [&](std::int64_t volume) { return most > 0 ? int(m_plot.Width() * volume / (2 * most)) : 0; };
    const auto bar = [&](int from, int to, int y, ColorId id) {
        const Color color = SchemeColor(id);
        const int top = y - m_barThickness / 2;
        const Rect rect{std::min(from, to), top, std::max(from, to), top + m_barThickness};
        dc.FillSolidRect(rect, color);
        dc.SelectPen({color});
        dc.DrawLine(rect.left, rect.top, rect.right, rect.top);
    };
    for (const PriceLevelEntry& level : m_levels.Entries()) {
        const std::optional<int> y = LevelPoint(level.price);
        m_barCentres.emplace_back(y.value_or(0), level.price);
        if (!y)
            continue;
        bar(centre + 2, centre + 2 + length(level.atBid), *y, ColorId::Down);
        bar(centre - 2 - length(level.atAsk), centre - 2, *y, ColorId::Up);
    }
    m_lastLevel = m_levels.Count() - 1;
}

Rect CDrawRPriceDistribution::HeaderThird(int third) const
{
    const bool compact = (GetStyle() & PriceChartStyle::Form) == PriceChartStyle::Compact;
    const int left = compact ? m_rect.left + 10 : m_plot.left;
    const int right = compact ? m_rect.right : m_plot.right;
    const int width = (right - left) / 3;
    return {left + third * width, m_rect.top, left + (third + 1) * width, m_plot.top - kOverhang};
}

void CDrawRPriceDistribution::DrawHeader(CQXDC& dc) const
{
    const std::uint32_t form = GetStyle() & PriceChartStyle::Form;
    std::array<const char*, 3> titles{};
    if (form == PriceChartStyle::Compact)
        titles = {"价:", "卖:", "买:"};
    else if (form == PriceChartStyle::Framed)
        titles = {"价位:", "买量:", "卖量:"};
    else
        return;
    dc.SelectFont(SchemeFont(FontId::FixedText));
    dc.SetTextColor(SchemeColor(ColorId::FixedText));
    for (int third = 0; third < 3; ++third)
        dc.DrawText(titles[third], HeaderThird(third), kTextLeft);
}

void CDrawRPriceDistribution::DrawCursorLine(CQXDC& dc)
{
    if (!m_cursorActive || m_barCentres.empty())
        return;
    m_cursor = std::min(m_cursor, m_lastLevel);
    const int y = m_barCentres[std::size_t(std::max(m_cursor, 0))].first;
    dc.SelectPen(SchemePen(ColorId::CursorLine));
    dc.DrawLine(m_plot.left + 1, y, m_plot.right - 1, y);
}

void CDrawRPriceDistribution::DrawOverlay(CQXDC& dc, CQXView*)
{
    // The cursor line and the values of its level lie over the kept picture.
    if (!m_cursorActive || m_levels.Count() == 0)
        return;
    DrawCursorLine(dc);
    const std::int32_t price =
        m_barCentres.empty() ? 0 : m_barCentres[std::size_t(std::clamp(m_cursor, 0, m_lastLevel))].second;
    const auto [index, found] = FindLevel(price);
    const PriceLevelEntry level = found ? m_levels.Entries()[std::size_t(index)] : PriceLevelEntry{price};
    const double step = PriceStep(m_priceUnit, m_priceDecimals);
    const auto shown = [&](std::int64_t value) { return std::llround(value / step); };
    const ColorId priceColor = shown(level.price) > shown(m_centre)    ? ColorId::Up
                               : shown(level.price) == shown(m_centre) ? ColorId::Flat
                                                                       : ColorId::Down;
    const int lot = std::max(m_lotSize, 1);
    const std::pair<QString, ColorId> values[] = {
        {PriceLabelText(level.price, m_priceUnit, m_priceDecimals), priceColor},
        {QString::asprintf("%ld", long(level.atAsk / lot)), ColorId::Up},
        {QString::asprintf("%ld", long(level.atBid / lot)), ColorId::Down},
    };
    dc.SelectFont(SchemeFont(FontId::XAxis));
    for (int third = 0; third < 3; ++third) {
        dc.SetTextColor(SchemeColor(values[third].second));
        dc.DrawText(values[third].first, HeaderThird(third).Adjusted(0, 0, -4, 0), kTextRight);
    }
}

bool CDrawRPriceDistribution::OnKey(VirtualKey key)
{
    const int count = m_levels.Count();
    bool handled = false;
    switch (key) {
    case VirtualKey::Escape:
        handled = m_cursorActive;
        m_cursorActive = false;
        break;
    case VirtualKey::End:
    case VirtualKey::Home:
        handled = m_cursorActive;
        if (m_cursorActive)
            m_cursor = key == VirtualKey::Home ? 0 : count - 1;
        break;
    case VirtualKey::Up:
    case VirtualKey::Down: {
        handled = true;
        const bool up = key == VirtualKey::Up;
        if (m_cursorActive && count > 0) {
            const int at = std::min(m_cursor, count - 1);
            m_cursor = up ? (at == 0 ? count - 1 : at - 1) : (at + 1 == count ? 0 : at + 1);
        } else if (count >= 2) {
            m_cursorActive = true;
            m_cursor = up ? count - 1 : 0;
        }
        break;
    }
    default: break;
    }
    Repaint();
    InvalidateOverlay();
    return handled;
}

Rect CDrawRPriceDistribution::GetHandleRect(int handle) const
{
    const std::optional<QPoint> point = GetHandlePoint(handle);
    return point ? Rect{point->x() - kHandleHalf, point->y() - kHandleHalf, point->x() + kHandleHalf,
                        point->y() + kHandleHalf}
                 : Rect{};
}

int CDrawRPriceDistribution::HitTest(QPoint pos, CQXView*, HitMode mode)
{
    for (int handle = 1; handle <= kHandleCount; ++handle) {
        if (GetHandleRect(handle).Contains(pos))
            return handle;
    }
    if (mode != HitMode::Press || !m_rect.Contains(pos) || m_levels.Count() == 0 || m_plot.Height() <= 0)
        return Handle::None;
    const double price =
        m_bottomPrice + double(m_topPrice - m_bottomPrice) * (m_plot.bottom - pos.y()) / m_plot.Height();
    const std::vector<PriceLevelEntry>& levels = m_levels.Entries();
    if (price > levels.front().price)
        return Handle::None;
    int selected = m_levels.Count() - 1;
    for (int i = 0; i + 1 < m_levels.Count(); ++i) {
        const double upper = levels[std::size_t(i)].price;
        const double lower = levels[std::size_t(i) + 1].price;
        if (price <= upper && price >= lower) {
            selected = upper - price < price - lower ? i : i + 1;
            break;
        }
    }
    m_cursorActive = true;
    m_cursor = selected;
    Repaint();
    InvalidateOverlay();
    return Handle::None;
}

} // namespace kav
