/*
 * Turns a chart's content flags into an ordered list of captions and paints them in a small framed
 * box, each with its value beneath. BuildRows fixes the captions for a kind and the market of the
 * current stock, and ShowValues stores the texts and rebuilds the captions if that market has
 * changed. Both end by fitting the box to its contents, and DrawOverlay then paints from the
 * stored members alone. Captions and values meet only by index, so whoever supplies the values
 * must follow the order of RowsOfKind.
 */
#include "column/quote/data_window.h"

#include "column/table/special_markets.h"
#include "drawbase/drawing/figure_text.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

namespace kav {
namespace {

/// The content flags.
enum : std::uint32_t {
    kTimeOnly = 0x1,
    kMinutes = 0x2,
    kBars = 0x4,
    kBarsWithNetValue = 0x10,
    kBarsWithInterest = 0x20,
    kForex = 0x40,
    kHoldings = 0x80,
    kOpenInterest = 0x100,
    kNoTurnover = 0x200,
    kNoAmount = 0x1000,
    kAnyBars = kBars | kBarsWithNetValue | kBarsWithInterest,
};

constexpr int kInset = 4;
constexpr int kMarkWidth = 10;

const Font& TableFont()
{
    return SchemeFont(FontId::YAxis);
}

// Empty without a view or a current stock; two empty results compare equal, so a chart that stays
// without a stock causes no rebuild.
std::optional<MarketType> MarketOfView(const CQXView* view)
{
    const StockRecord* stock = view ? view->GetCurrentStock() : nullptr;
    return stock ? std::optional(stock->stockCode.marketType) : std::nullopt;
}

} // namespace

CDrawRDataWindow::CDrawRDataWindow()
{
    AddStyle(ObjectStyle::NotHittable);
    Show(false);
}

// The order of the calls below is the order of the values. For example, kind 0x4 without a market
// gives twelve rows: date, four prices, volume, amount, two changes, turnover, amplitude and the
// closing figure.
std::vector<TableItemDef> CDrawRDataWindow::RowsOfKind(std::uint32_t kind, std::optional<MarketType> market)
{
    std::vector<TableItemDef> rows;
    // True when at least one bit of the mask is set, not necessarily all of them.
    const auto has = [kind](std::uint32_t mask) { return (kind & mask) != 0; };
    const auto add = [&](const char* caption, std::optional<ColorId> color = {}) {
        rows.push_back({.caption = caption, .valueColor = color, .captionColor = ColorId::CodeText});
    };
    const auto addIf = [&](bool wanted, const char* caption, std::optional<ColorId> color = {}) {
        if (wanted)
            add(caption, color);
    };
    const bool bars = has(kAnyBars);
    // An unknown market keeps the open interest; only the depth-quote market drops it.
    const bool interest = has(kOpenInterest) && !(market && GetMarketKey(*market) == kDepthQuoteMarket);
    // The third figure carries the change mark, except in the plain day-bar layout and where amounts are absent.
    const auto markThird = [&] {
        // Flags the row added last, so the call must directly follow that row's add. The kind is
        // compared whole: 0x4 gets no mark, while 0x14 does.
        if (kind != kBars && !has(kNoAmount))
            rows.back().flags = ItemFlag::ChangeMark;
    };

    add(has(kTimeOnly) ? "时间" : "日期", ColorId::CodeText);
    addIf(has(kMinutes), "时间", ColorId::CodeText);
    if (bars) {
        add("开盘");
        add("最高");
        markThird();
        add("最低");
        add("收盘");
    } else if (has(kHoldings)) {
        add("市值");
        add("净值");
        markThird();
        add("成本");
    } else {
        add(has(kMinutes | kForex) ? "最新" : "指数");
        add(has(kForex) ? "涨跌    " : "涨跌");
        markThird();
        addIf(has(kMinutes), "涨幅");
        addIf(has(kMinutes) && market && *market != kTimedQuoteMarket, has(kNoAmount) ? "均线" : "均价");
    }
    // The first match wins, so bars take precedence over holdings, and holdings over forex.
    const char* volume = bars             ? "成交"
                         : has(kHoldings) ? "利率"
                         : has(kForex)    ? "跳动量"
                         : has(kTimeOnly) ? "成交"
                                          : "手数";
    addIf(!(has(kBars) && has(kForex)), volume, ColorId::CodeText);
    addIf(has(kMinutes) && interest && !has(kNoAmount), "总持", ColorId::VolumeRatioLine);
    if (!bars)
        return rows;

    // One row serves two figures: open interest where the chart has it, otherwise the amount.
    addIf(!has(kForex | kNoAmount), interest ? "总持" : "金额",
          interest ? std::optional(ColorId::VolumeRatioLine) : std::nullopt);
    add("涨幅");
    add("涨跌");
    addIf(!has(kOpenInterest | kForex | kNoTurnover | kNoAmount), "换手");
    addIf(has(kBarsWithNetValue), "净值");
    addIf(has(kBarsWithInterest), "利率");
    add("振幅");
    add("数值");
    return rows;
}

void CDrawRDataWindow::BuildRows(CQXView* view, std::uint32_t kind)
{
    // The market is kept beside the kind because the rows depend on both; ShowValues compares
    // against it later.
    m_kind = kind;
    m_market = MarketOfView(view);
    m_rows = RowsOfKind(kind, m_market);
    FitRect(view);
}

void CDrawRDataWindow::ShowValues(const QStringList& values, CQXView* view)
{
    if (!view)
        return;
    // Stored before the fit, which measures these texts. BuildRows fits the box itself, hence the
    // separate branch.
    m_values = values;
    if (MarketOfView(view) != m_market)
        BuildRows(view, m_kind);
    else
        FitRect(view);
}

void CDrawRDataWindow::FitRect(CQXView* view)
{
    int widest = 0;
    for (int i = 0; i < std::ssize(m_rows); ++i) {
        const int mark = m_rows[i].flags & ItemFlag::ChangeMark ? kMarkWidth : 0;
        // A list shorter than the rows is fine, as value() yields an empty text past the end. The
        // texts are measured with their leading sign character, which is not drawn.
        widest = std::max(
            {widest, TableFont().TextWidth(m_values.value(i)) + mark, TableFont().TextWidth(m_rows[i].caption)});
    }
    const int width = widest + 2 * kInset;
    // Each row takes two lines, caption and value. With twelve rows and a font height of 14 this
    // is 2 * 12 * 15 + 4 = 364.
    const int height = 2 * static_cast<int>(m_rows.size()) * (TableFont().Height() + 1) + kInset;
    // Beside a scale on the right the right edge stays put and the box grows leftwards: with its
    // right edge at 500, widening from 60 to 80 moves the left edge from 440 to 420.
    const bool atRight = (m_kind & kFollowsScale) && HasOption(Option::ScaleOnRight);
    MoveRect(Rect::At({atRight ? m_rect.right - width : m_rect.left, m_rect.top}, {width, height}), view);
}

void CDrawRDataWindow::DrawOverlay(CQXDC& dc, CQXView*)
{
    if (!IsVisible())
        return;
    dc.FillSolidRect(m_rect, SchemeColor(ColorId::Background));
    // The frame: its top and bottom in the colour of horizontal lines, its sides in that of vertical ones.
    dc.SelectPen(SchemePen(ColorId::HorizontalLine));
    dc.DrawLine(m_rect.left, m_rect.top, m_rect.right, m_rect.top);
    // The right and bottom edges lie just outside the rectangle, so the last pixel inside is one
    // less.
    dc.DrawLine(m_rect.left, m_rect.bottom - 1, m_rect.right, m_rect.bottom - 1);
    dc.SelectPen(SchemePen(ColorId::VerticalLine));
    dc.DrawLine(m_rect.left, m_rect.top, m_rect.left, m_rect.bottom);
    dc.DrawLine(m_rect.right - 1, m_rect.top, m_rect.right - 1, m_rect.bottom);
    dc.SelectFont(TableFont());
    const int lineHeight = TableFont().Height() + 1;
    Rect line = Rect::At(m_rect.TopLeft() + QPoint(kInset, kInset / 2), {m_rect.Width() - 2 * kInset, lineHeight});
    for (int i = 0; i < std::ssize(m_rows); ++i) {
        const TableItemDef& def = m_rows[i];
        dc.SetTextColor(SchemeColor(def.captionColor));
        dc.DrawText(def.caption, line, kTextLeft);
        line = line.Translated(0, lineHeight);

        // The placeholder also keeps front() below from meeting an empty text. The first character
        // of a value picks its colour and is cut off before drawing.
        const QString value = m_values.value(i).isEmpty() ? GetEmptyValueText() : m_values[i];
        const Color color = SchemeColor(def.valueColor.value_or(MarkerColor(value.front())));
        dc.SetTextColor(color);
        dc.DrawText(value.mid(1), line, kTextRight);
        if ((def.flags & ItemFlag::ChangeMark) && value != GetEmptyValueText()) {
            // The triangle stands at the left edge, in the width that FitRect reserved, while the
            // text is right-aligned. Any sign other than a minus gives the upward one.
            DrawMarkGlyph(dc, {line.left, line.Center().y() - kMarkWidth / 2}, color,
                          value.front() == u'-' ? MarkGlyph::DownTriangle : MarkGlyph::UpTriangle);
        }
        line = line.Translated(0, lineHeight);
    }
}

} // namespace kav
