/*
 * Plots the stocks of a category as stars in a plane whose two axes are quote columns read from
 * the profile. The panel expands a page into stock pointers, requests both columns, and turns the
 * answer into star items sorted by X. The figure reads those items back through its owner, derives
 * the ranges and paints them into a kept picture. The crosshair is drawn over that picture as an
 * overlay. Selecting a star by click, key or stock notice goes through SelectStar, which also
 * requests data for the view's linked parts. Whatever changes the items, the columns or the
 * rectangle has to be followed by RecalAxisScalePos, because the ranges and the picture are
 * derived from them.
 */
#include "chart/starfield/star_field.h"

#include "chart/painter/figure_painter.h"
#include "chart/painter/legend_items.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "drawbase/objects/input_events.h"
#include "drawbase/quotes/quote_field_values.h"
#include "drawbase/settings/market_names.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/panel_factory.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/gui/menu_model.h"
#include "uikit/dialogs/message_box.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>

namespace kav {
namespace {

// The gap between the plot's edge and the positions of the lowest and highest values. GetStarPlot
// and OnKey must use the same gap, or the arrow keys could leave the area that the scales cover.
constexpr int kMarkHalf = 8;
// Pixels an arrow key moves the crosshair with Shift held; without it the step is 1.
constexpr int kShiftStep = 80;
/// The room of a crosshair value label along its margin.
constexpr int kLabelLength = 100;
// The bands are taken off the figure's rectangle in Layout. The left and bottom ones hold the
// scale labels and also the crosshair's value labels, which OnPointerMove fits into them.
constexpr int kLeftBand = 64;
constexpr int kBottomBand = 20;
constexpr int kTopBand = 20;
constexpr int kRightBand = 8;
// The grid loops include both ends, so 4 divisions give 5 vertical lines and 10 give 11 horizontal
// ones.
constexpr int kXDivisions = 4;
constexpr int kYDivisions = 10;
constexpr int kContextMenu = 26039;

// A menu entry's column is stored under its command number in decimal. WriteDefaultAxis, OnCommand
// and OnUpdateCommand all have to build the key this way to find the same entry.
QString ProfileKey(int command)
{
    return QString::number(command);
}

// Fills an axis section with its default columns, one for each command from firstCommand on. A
// section with two keys or more is left alone, so columns already set there survive. A single key,
// such as "Current" by itself, does not count as set up.
void WriteDefaultAxis(const StarAxisOptions& axis)
{
    if (ReadIniSectionKeys(axis.section, GetAppProfilePath()).size() >= 2)
        return;
    const std::span<const int> columns = DefaultStarAxisColumns(axis);
    for (std::size_t i = 0; i < columns.size(); ++i)
        WriteProfileInt(axis.section, ProfileKey(axis.firstCommand + int(i)), columns[i]);
}

/// Only domestic stocks, no indices, become stars.
bool TakesStar(const StockCode& code)
{
    return IsDomestic(code.marketType) && !code.IsIndex();
}

} // namespace

// The figure

CDrawTStarField::CDrawTStarField(CCutStarField& owner)
    : m_owner(owner), m_painter(std::make_unique<CChartFigurePainter>(*this))
{
    InitDefaults();
}

void CDrawTStarField::InitDefaults()
{
    m_ranges = {};
    m_decimals = 2;
}

// Derives the plot from the figure's rectangle. A figure from (0, 0) to (800, 600) gets a plot
// from (64, 20) to (792, 580), and the star plot inside it runs from (72, 28) to (784, 572).
void CDrawTStarField::Layout()
{
    const Rect& rect = GetRect();
    m_plot = {rect.left + kLeftBand, rect.top + kTopBand, rect.right - kRightBand, rect.bottom - kBottomBand};
}

Rect CDrawTStarField::GetStarPlot() const
{
    return m_plot.Deflated(kMarkHalf, kMarkHalf);
}

// Brings everything derived from the stars up to date: the ranges over all items, the plot, and
// the picture, which is marked stale. The ranges also depend on m_decimals, so a change of the
// chosen stock that belongs to the same update has to come first, as it does in SetCategory and
// LoadStarData.
void CDrawTStarField::RecalAxisScalePos()
{
    m_pictureValid = false;
    m_ranges = ComputeRanges(0, static_cast<int>(m_owner.GetStarItems().size()));
    Layout();
}

// With 5 stars, (0, 5) covers them all and (3, 1) is reversed and does the same. (2, 9) is cut to
// items 2 to 4, (2, 2) gives item 2's own values, and (7, 9) gives zero bounds. The check against
// the count has to stay ahead of the check for equal ends, since (0, 0) without stars would
// otherwise read item 0.
StarRanges CDrawTStarField::ComputeRanges(int first, int last) const
{
    const auto [x, y] = m_owner.GetAxisColumns();
    const std::span<const StarItem> items = m_owner.GetStarItems();
    const int count = static_cast<int>(items.size());
    if (first < 0 || last < 0 || last < first) {
        first = 0;
        last = count;
    }
    // Without stars every bound is 0.
    if (first >= count)
        return {};
    // A range of one item is that item's values as they are.
    if (first == last) {
        const StarItem& item = items[std::size_t(first)];
        return {.xMin = item.x, .xMax = item.x, .yMin = item.y, .yMax = item.y};
    }
    const int end = std::min(last, count);
    return ComputeStarRanges(items.subspan(first, end - first), x, y, m_decimals);
}

std::pair<double, double> CDrawTStarField::PointToValues(QPoint point) const
{
    return StarPointToValues(m_ranges, GetStarPlot(), point);
}

std::vector<int> CDrawTStarField::FindStarsAtPoint(QPoint point) const
{
    // The test uses the whole plot, not the star plot, so a point in the 8 pixel border can still
    // pick a star near it.
    if (!m_plot.Contains(point))
        return {};
    const auto [x, y] = PointToValues(point);
    return FindStarsNear(x, y);
}

std::vector<int> CDrawTStarField::FindStarsNear(double x, double y) const
{
    const auto [xColumn, yColumn] = m_owner.GetAxisColumns();
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    return kav::FindStarsNear(m_owner.GetStarItems(), m_ranges, GetStarPlot(), x, y, xColumn, yColumn);
}

// Picks among the stars near the point the one nearest in values. Returning false tells
// OnLButtonDown to hand the click on to the base class.
bool CDrawTStarField::OnClick(QPoint point)
{
    const std::vector<int> found = FindStarsAtPoint(point);
    const auto [x, y] = PointToValues(point);
    const int nearest = NearestStar(m_owner.GetStarItems(), found, x, y);
    if (nearest < 0)
        return false;
    // The item's own address is passed on, which spares SelectStar a search by code.
    StarItem& item = m_owner.GetStarItems()[std::size_t(nearest)];
    m_owner.SelectStar(item.stock, &item);
    return true;
}

// Fills the values for any position, but the star lines only for a point inside the plot. The old
// texts are cleared first because the caller passes the same m_tip each time and the lines are
// appended. The result is true even when no star is near.
bool CDrawTStarField::GetDataTipTexts(DataTipTexts& texts, int, QPoint pos)
{
    texts.title.clear();
    texts.text.clear();
    const auto [x, y] = PointToValues(pos);
    texts.leftValue = QString::number(x, 'f', m_decimals);
    texts.rightValue = QString::number(y, 'f', m_decimals);
    for (const int index : FindStarsAtPoint(pos)) {
        const StarItem& item = m_owner.GetStarItems()[std::size_t(index)];
        if (!item.stock)
            continue;
        // Both strings go into a single arg call, so a stock name that happens to contain a place
        // marker is not expanded in turn.
        texts.text += QString("代码:%1\r\n名称:%2\r\n").arg(item.stock->stockCode.GetCode(), item.stock->name);
        texts.text += QString(" X    :%1\r\n Y    :%2\r\n")
                          .arg(QString::number(item.x, 'f', m_decimals), QString::number(item.y, 'f', m_decimals));
    }
    return true;
}

void CDrawTStarField::Draw(CQXDC& dc, CQXView*)
{
    const Rect& rect = GetRect();
    // A printer gets the drawing itself rather than a copy of screen pixels. An empty rectangle
    // cannot back an image that a painter could open, so it does not reach the picture either.
    if (dc.IsPrinting() || rect.Width() <= 0 || rect.Height() <= 0) {
        Paint(dc);
        return;
    }
    // Thousands of stars change only with the data, the selection or the size: the picture is kept till then.
    const qreal ratio = dc.Painter().device()->devicePixelRatio();
    // A change of colour or font scheme paints anew too.
    const PictureScheme scheme{
        SchemeColor(ColorId::Background).Stored(),     SchemeColor(ColorId::OuterFrameEdge).Stored(),
        SchemeColor(ColorId::HorizontalLine).Stored(), SchemeColor(ColorId::KLineYAxisText).Stored(),
        SchemeColor(ColorId::FixedText).Stored(),      SchemeColor(ColorId::NameText).Stored(),
        SchemeColor(ColorId::FigureTopTitle).Stored(), quint32(SchemeFont(FontId::FixedText).Height())};
    // The colours and the font height are compared at each drawing, so a new scheme is picked up
    // without anyone having to call Refresh.
    if (scheme != m_pictureScheme) {
        m_pictureScheme = scheme;
        m_pictureValid = false;
    }
    // The picture is measured in device pixels: a 400 by 300 figure at a ratio of 1.5 needs 600 by
    // 450. A new image starts with undefined content, so it must be marked stale before it can be
    // shown.
    if (m_picture.isNull() || m_picture.size() != rect.Size() * ratio) {
        m_picture = QImage(rect.Size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_pictureValid = false;
    }
    // The block ends the painter on the picture before drawImage below reads from it.
    if (!m_pictureValid) {
        QPainter painter(&m_picture);
        // Paint works in the view's coordinates, while the picture starts at its own corner. For a
        // figure whose left edge is at 200, the shift puts x 264 at 64 in the picture.
        painter.translate(-rect.left, -rect.top);
        CQXDC picture(painter);
        Paint(picture);
        m_pictureValid = true;
    }
    dc.Painter().drawImage(QPoint(rect.left, rect.top), m_picture);
}

// Paints the whole figure from back to front: background, frame, grid with labels, stars, axis
// titles, legend. The first fill covers the entire rectangle, which the new and still undefined
// picture in Draw relies on.
void CDrawTStarField::Paint(CQXDC& dc)
{
    const auto [xColumn, yColumn] = m_owner.GetAxisColumns();
    const int xDecimals = StarAxisDecimals(xColumn, m_decimals);
    const int yDecimals = StarAxisDecimals(yColumn, m_decimals);
    dc.FillSolidRect(GetRect(), BackgroundFill(dc, SchemeColor(ColorId::Background)));
    // The rounded frame of the chart figures, with the painter over the plot; the legend row places it anew.
    m_painter->SetPlacement(GetRect(), m_plot);
    m_painter->BeginDraw(dc);
    m_painter->DrawRoundFrame(SchemeColor(ColorId::Background), SchemeColor(ColorId::OuterFrameEdge));
    m_painter->EndDraw();
    const Font previousFont = dc.SelectFont(SchemeFont(FontId::FixedText));
    // The grid and its labels.
    const Pen previousPen = dc.SelectPen(Pen{SchemeColor(ColorId::HorizontalLine), 1, PenStyle::Solid});
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.SetTextColor(SchemeColor(ColorId::KLineYAxisText));
    // Grid positions are counted over the star plot, so the outer lines stand exactly at the
    // minimum and maximum; the lines themselves run across the wider plot.
    const Rect stars = GetStarPlot();
    for (int row = 0; row <= kYDivisions; ++row) {
        // Rows count upwards from the minimum. Multiplying before dividing keeps the rounding from
        // adding up: at a height of 544, row 10 is exactly 544 above the bottom, whereas ten steps
        // of 54 would end at 540.
        const int y = stars.bottom - row * stars.Height() / kYDivisions;
        dc.DrawLine(m_plot.left + 1, y, m_plot.right - 1, y);
        // With a range from 10 to 20, row 3 is labelled 10 + 10 * 3 / 10 = 13.
        const double value = m_ranges.yMin + (m_ranges.yMax - m_ranges.yMin) * row / kYDivisions;
        dc.DrawText(QString::number(value, 'f', yDecimals), {GetRect().left, y - 8, m_plot.left - 2, y + 8},
                    TextFlag::Right | TextFlag::VCenter | TextFlag::SingleLine);
    }
    for (int column = 0; column <= kXDivisions; ++column) {
        const int x = stars.left + column * stars.Width() / kXDivisions;
        dc.DrawLine(x, m_plot.top + 1, x, m_plot.bottom - 1);
        const double value = m_ranges.xMin + (m_ranges.xMax - m_ranges.xMin) * column / kXDivisions;
        const QString label = QString::number(value, 'f', xDecimals);
        const int half = dc.GetTextExtent(label).width() / 2 + 2;
        // Keeps the outer labels inside the figure. In a figure 800 wide, a label 60 wide has a
        // half of 32, so the one for a line at 784 is centred at 768 instead.
        const int centre = std::clamp(x, GetRect().left + half, GetRect().right - half);
        dc.DrawText(label, {centre - half, m_plot.bottom + 2, centre + half, GetRect().bottom},
                    TextFlag::Center | TextFlag::SingleLine);
    }
    dc.SelectPen(previousPen);
    CFigurePainter::DrawStars(dc, m_owner.GetStarItems(), m_ranges, m_plot);
    // The axis titles and the legend.
    dc.SetTextColor(SchemeColor(ColorId::FixedText));
    dc.DrawText(StarAxisTitle(xColumn, true), {m_plot.left, m_plot.bottom - 18, m_plot.right - 4, m_plot.bottom},
                TextFlag::Right | TextFlag::Bottom | TextFlag::SingleLine);
    dc.DrawText(StarAxisTitle(yColumn, false), {GetRect().left + 2, GetRect().top + 2, m_plot.left + 100, m_plot.top},
                TextFormat(TextFlag::SingleLine));
    dc.SelectFont(previousFont);
    // The legend row along the top of the plot, in the painter's band of one title line just inside it: its
    // entries start 4 pixels in, and the first that does not fit ends the row.
    const int line = SchemeFont(FontId::FigureTitle).TextSize("测").height();
    m_painter->SetPlacement({GetRect().left, m_plot.top + 1, GetRect().right, m_plot.bottom},
                            {m_plot.left + 3, m_plot.top + 1 + line, m_plot.right, m_plot.bottom});
    const CaptionItem name{.text = "星空图", .color = SchemeColor(ColorId::FigureTopTitle)};
    // The category's name without the blanks that pad it at the end; those before it stay.
    QString trimmedTitle = m_title;
    while (!trimmedTitle.isEmpty() && trimmedTitle.back().isSpace())
        trimmedTitle.chop(1);
    const CaptionItem title{.text = trimmedTitle, .color = SchemeColor(ColorId::NameText)};
    const CaptionItem count{.text = QString("星星数： %1 个").arg(m_owner.GetStarItems().size()),
                            .color = SchemeColor(ColorId::FixedText)};
    m_painter->BeginDraw(dc);
    m_painter->DrawLegendTexts({&name, &title, &count, nullptr});
    m_painter->EndDraw();
}

// The unit

CCutStarField::CCutStarField(const Rect& rect, CQXView* view) : CCutBase(rect, view)
{
    // The two labels of the crosshair's values, in the bottom and the left margin.
    EnableTipBoxes();
    InitDefaults();
    CreateFigure();
}

void CCutStarField::CreateFigure()
{
    // The base class takes over the figure; m_figure is a plain pointer for reaching its own
    // methods and must not be deleted here.
    m_figure = AddFigure(std::make_unique<CDrawTStarField>(*this));
}

void CCutStarField::InitDefaults()
{
    m_xColumn = GetProfileInt(kStarAxisX.section, "Current", kStarAxisX.defaultColumn);
    m_yColumn = GetProfileInt(kStarAxisY.section, "Current", kStarAxisY.defaultColumn);
    WriteDefaultAxis(kStarAxisX);
    WriteDefaultAxis(kStarAxisY);
    SetName("[星空图]");
}

bool CCutStarField::SetLayoutRect(const Rect& rect, CQXView* view)
{
    if (CCutBase::SetLayoutRect(rect, view))
        return true;
    // The comparison has to come before MoveRect, after which the two rectangles would no longer
    // differ. Only a real change is worth new scales.
    const bool changed = m_figure->GetRect() != rect;
    m_figure->MoveRect(rect, view);
    if (changed)
        m_figure->RecalAxisScalePos();
    return true;
}

void CCutStarField::OnPanelOpened(const PanelSetup& setup)
{
    CCutBase::OnPanelOpened(setup);
    // The page's stock is the one asked about, and the one selected once the stars come.
    SetStockInfo(setup.stock);
    PageParam page = setup.page;
    if (page.flags == 0)
        page.flags = page_flags::kMarketReport;
    // The address of the local copy is enough, since SetCategory copies the page before it uses
    // it.
    SetCategory(&page);
}

// Switches to the given page, or with null takes up the current page again after a change of axes.
// It clears the stars but requests nothing, so the figure stays empty until LoadStarData runs;
// OnCommand therefore calls RequestData right after it.
void CCutStarField::SetCategory(const PageParam* given)
{
    CQXView* view = View();
    if (!view)
        return;
    const PageParam page = given ? *given : m_page;
    // From here on there are no stars, so the SelectStar call below changes the chosen stock
    // without marking any item. LoadStarData sets the mark once the new items exist.
    m_items.clear();
    ExpandCategory(page);
    // The page's stock, when the category holds it, is the chosen one; a new choice of axes keeps the star chosen.
    const StockRecord* current = GetStockInfo();
    // A given page decides by its own stock, even when the panel already shows another. With null,
    // the panel's current stock wins and the page's stock is only the fallback.
    const StockCode key = given || !current ? page.stock : current->stockCode;
    const auto chosen = std::ranges::find_if(
        m_stocks, [&key](const StockRecord* stock) { return IsSameStockCode(stock->stockCode, key); });
    if (chosen != m_stocks.end())
        SelectStar(*chosen, nullptr);
    m_page = page;
    m_figure->RecalAxisScalePos();
    const PageFamily family = page.Family();
    const MarketType market = page.stock.marketType;
    const bool named = family == PageFamily::SystemBlock || family == PageFamily::UserBlock;
    // Blocks are named by their key. Other pages take a market name, for which the "all of the
    // market" bit is masked out of the lookup key and shows up as a prefix instead.
    QString name = named ? page.GetKeyText()
                         : GetMarketSubName(GetMarketKey(market & ~kStarAllOfMarketBit), GetMarketSubtypeIndex(market));
    if (!named && (market & kStarAllOfMarketBit) != 0)
        name = "所有" + name;
    m_figure->SetTitle(name);
    Invalidate(view);
}

// Refills the stock list; without a host it stays empty. Null entries are dropped here so that the
// other methods can use each pointer unchecked. The pointers are borrowed from the host's list,
// not owned.
void CCutStarField::ExpandCategory(const PageParam& page)
{
    m_stocks.clear();
    if (CWekMainHost* host = GetMainHost(View())) {
        for (const StockRecord* stock : host->GetCategoryStocks(WithOwnMarketListed(page))) {
            if (stock)
                m_stocks.push_back(stock);
        }
    }
}

void CCutStarField::MakeDataRequest(RequestCycle& cycle)
{
    QuoteFieldMasks masks;
    const int columns[] = {m_xColumn, m_yColumn};
    // When no request can be formed for the two columns, the stars are built at once from the
    // stock records alone, and nothing is added to the cycle.
    if (!GetQuoteFieldMask(masks, columns)) {
        LoadStarData(nullptr);
        return;
    }
    std::vector<StockCode> list;
    for (const StockRecord* stock : m_stocks)
        list.push_back(stock->stockCode);
    const StockRecord* own = GetStockInfo();
    // The latest price is requested whatever the axes show, because FillStarItem derives each
    // star's trend from it.
    cycle.Add(BuildStarFieldRequest(m_page, cycle.id, GetOwnerValue(), own ? own->stockCode : StockCode(),
                                    masks.need | QuoteNeed::Latest, masks.extra, list));
}

// Handles two kinds of answer. Code list answers update the values of existing stars in place; an
// answer to the panel's own field request rebuilds the whole list.
void CCutStarField::OnData(const CommEvent& event, CQXView*)
{
    if (event.code != CommEventCode::Data || event.data.isEmpty())
        return;
    const Answer answer(event.data);
    if (IsCodeListAnswer(answer)) {
        if (m_items.empty())
            return;
        bool changed = false;
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
            // The search does not stop at the first match, so each star with the entry's code is
            // updated. FillStarItem leaves the flags alone, and the selection survives.
            for (StarItem& item : m_items) {
                if (item.stock && IsSameStockCode(item.stock->stockCode, entry.code)) {
                    FillStarItem(item, &entry, *item.stock);
                    changed = true;
                }
            }
        }
        // Scales, labels and repainting are done once after all entries, not once for each. The
        // labels come after the scales because their text is computed from the ranges.
        if (changed) {
            m_figure->RecalAxisScalePos();
            RefreshValueLabels();
            Invalidate();
        }
        return;
    }
    if (answer.head.type != RequestType::QuoteFields || !IsOwnAnswer(answer))
        return;
    const std::optional<QuoteFieldsAnswer> fields = ParseQuoteFieldsAnswer(answer.bytes);
    if (!fields)
        return;
    // The stocks of the category are taken anew; its name and the chosen stock stay.
    ExpandCategory(m_page);
    // The list had to be expanded again just before this, because LoadStarData reduces it to the
    // stocks that became stars and also takes its row limit from the list's size. Without that,
    // stocks once left out would keep lowering the limit for later answers.
    LoadStarData(&fields->rows);
}

// Sets the trend, both values and the stock, but not the flags. With a null entry there is no
// latest price for the trend, and the column values have only the stock record to come from.
void CCutStarField::FillStarItem(StarItem& item, const RealTimeEntry* entry, const StockRecord& stock) const
{
    item.trend = StarTrend(entry ? std::optional(entry->quote.Latest()) : std::nullopt, stock.prevClose);
    const int unit = GetPriceUnit(stock.stockCode);
    const QuoteRecord* quote = entry ? &entry->quote : nullptr;
    const QuoteCommonBlock* extra = entry ? &entry->common : nullptr;
    item.x = GetQuoteFieldValue(quote, extra, &stock, unit, m_xColumn);
    item.y = GetQuoteFieldValue(quote, extra, &stock, unit, m_yColumn);
    // Each item filled here has a stock, which the searches in SelectStar and LoadStarData rely
    // on. The pointer is borrowed, so the record must outlive the item.
    item.stock = &stock;
}

void CCutStarField::LoadStarData(const std::vector<RealTimeEntry>* rows)
{
    // The count is taken before the list is cleared below. With 100 stocks and 120 rows the first
    // 100 rows are read; with 80 rows, all 80.
    const std::size_t count = m_stocks.size();
    m_items.clear();
    if (count == 0)
        return;
    if (!rows) {
        for (const StockRecord* stock : m_stocks)
            FillStarItem(m_items.emplace_back(), nullptr, *stock);
    } else {
        m_stocks.clear();
        // As many records are read as the category has stocks, whether or not they become stars.
        for (const RealTimeEntry& row : std::span(*rows).first(std::min(count, rows->size()))) {
            if (!TakesStar(row.code))
                continue;
            // An unknown code has no stock to show.
            const StockRecord* stock = GetStockRecord(row.code);
            if (!stock)
                continue;
            FillStarItem(m_items.emplace_back(), &row, *stock);
            // The stock list grows together with the items, so a list that is not empty means
            // there is a first star to fall back on below.
            m_stocks.push_back(stock);
        }
    }
    // Sorting has to come before the selection, which keeps a reference to an element that sorting
    // would move. Stars with equal X stay in the order they were loaded.
    std::ranges::stable_sort(m_items, {}, &StarItem::x);
    if (!m_stocks.empty()) {
        const StockRecord* own = GetStockInfo();
        const auto found = own ? std::ranges::find_if(m_items,
                                                      [own](const StarItem& item) {
                                                          return IsSameStockCode(item.stock->stockCode, own->stockCode);
                                                      })
                               : m_items.end();
        // If the panel's stock has no star, or there is no such stock, the star with the smallest
        // X is chosen.
        StarItem& selected = found != m_items.end() ? *found : m_items.front();
        SelectStar(selected.stock, &selected);
    }
    // Comes after SelectStar, because the chosen stock sets the decimals that the ranges are
    // computed with.
    m_figure->RecalAxisScalePos();
    RefreshValueLabels();
    Invalidate();
}

// Makes a stock the panel's and the page's current one and moves the mark to its star. Pass the
// item when it is known; with null it is searched by code. A stock without a star is still
// selected, and the earlier mark then stays where it is. Without a stock or a view nothing
// changes.
void CCutStarField::SelectStar(const StockRecord* stock, StarItem* item)
{
    if (!stock)
        return;
    if (!item) {
        const auto found = std::ranges::find_if(m_items, [stock](const StarItem& star) {
            return IsSameStockCode(star.stock->stockCode, stock->stockCode);
        });
        item = found != m_items.end() ? &*found : nullptr;
    }
    CQXView* view = View();
    if (!view)
        return;
    if (item) {
        // All marks are cleared first, so one star at most is selected.
        for (StarItem& star : m_items)
            star.flags &= ~StarItem::kSelected;
        item->flags |= StarItem::kSelected;
    }
    // A copy is used from here on, since the calls below may change or replace the record that the
    // pointer refers to.
    const StockRecord chosen = *stock;
    SetStockInfo(chosen);
    m_figure->SetDecimals(GetPriceDecimals(chosen.stockCode));
    m_figure->Refresh();
    view->OnStockSelected(chosen);
    // The parts linked to the page, such as the quote column beside it, show the star's stock now.
    RequestCycle cycle = RequestCycle::Continue();
    cycle.stock = chosen;
    for (CQXBase* part : view->GetLinkedParts()) {
        // This panel is left out: its own MakeDataRequest can end in LoadStarData, which selects a
        // star and would lead straight back here.
        if (part != this)
            part->MakeDataRequest(cycle);
    }
    // Sent once after the loop, so the requests of all linked parts travel in the same cycle.
    cycle.Send();
    Invalidate();
}

bool CCutStarField::OnStockNotify(CQXBase*, int kind, const StockRecord* stock)
{
    if (kind != kStockNotice)
        return false;
    // Another stock of the page picks its star, found or not, and the category stays.
    SelectStar(stock, nullptr);
    return true;
}

bool CCutStarField::OnStockChanged(const StockRecord& stock)
{
    return OnStockNotify(nullptr, kStockNotice, &stock);
}

void CCutStarField::RequestData()
{
    // A category page may have no stock of its own: the request stands for the whole category.
    if (CQXView* view = View())
        view->RunRequestCycle(*this);
}

bool CCutStarField::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    // The crosshair moves even if no star is hit, so a later Enter acts on the place that was
    // clicked.
    MoveCrosshair(event.pos);
    if (m_figure->OnClick(event.pos))
        return true;
    return CCutBase::OnLButtonDown(event, view);
}

bool CCutStarField::OnPointerMove(QPoint point)
{
    CHoverTip* xLabel = GetTipBox(TipBox::A);
    CHoverTip* yLabel = GetTipBox(TipBox::B);
    const Rect figure = m_figure->GetRect();
    const Rect plot = m_figure->GetPlotRect();
    const int leftMargin = plot.left - figure.left;
    const int bottomMargin = figure.bottom - plot.bottom;
    const int topMargin = plot.top - figure.top;
    CQXView* view = View();
    if (xLabel) {
        // The label runs to the right of the pointer unless it would pass the figure's edge. In a
        // figure ending at 800, x 300 gives 300 to 400, while x 750 flips it to 650 to 750 with
        // its text aligned right.
        if (figure.right < point.x() + kLabelLength) {
            xLabel->AddStyle(TipStyle::AlignRight);
            xLabel->MoveRect({point.x() - kLabelLength, figure.bottom - bottomMargin + 1, point.x(), figure.bottom},
                             view);
        } else {
            xLabel->RemoveStyle(TipStyle::AlignRight);
            // Left of the plot the label stops at the plot's edge, so x 30 with a margin of 64
            // gives 64 to 164.
            const int x = std::max(point.x(), figure.left + leftMargin);
            xLabel->MoveRect({x, figure.bottom - bottomMargin + 1, x + kLabelLength, figure.bottom}, view);
        }
        xLabel->Show(true);
    }
    if (yLabel) {
        const int bottom = GetRect().bottom - bottomMargin;
        // Near the bottom the label flips above the pointer. With the plot ending at 580, y 500
        // gives 400 to 500, and y 590 is first cut to 580 and gives 480 to 580.
        const int y = point.y() + kLabelLength > bottom ? std::min(point.y(), bottom) - kLabelLength
                                                        : std::max(point.y(), topMargin);
        yLabel->MoveRect({figure.left, y, figure.left + leftMargin, y + kLabelLength}, view);
        yLabel->Show(true);
    }
    return true;
}

bool CCutStarField::OnPointerOver(QPoint point)
{
    MoveCrosshair(point);
    CHoverTip* xLabel = GetTipBox(TipBox::A);
    CHoverTip* yLabel = GetTipBox(TipBox::B);
    // Fills m_tip as well as the labels; ShowDataTip later shows what is left there, so this
    // method has to run before it.
    if (m_figure->GetDataTipTexts(m_tip, 0, point)) {
        if (xLabel)
            xLabel->SetText(m_tip.leftValue);
        if (yLabel)
            yLabel->SetText(m_tip.rightValue);
    } else if (yLabel) {
        yLabel->SetText({});
    }
    return false;
}

bool CCutStarField::ShowDataTip()
{
    CQXView* view = View();
    if (!view)
        return false;
    // The title is emptied each time the tip is filled, so the default is set again here.
    if (m_tip.title.isEmpty())
        m_tip.title = "星空图";
    view->ShowTip(m_tip);
    return true;
}

void CCutStarField::RefreshValueLabels()
{
    // Shown labels tell the crosshair's values on the new scales.
    const CHoverTip* xLabel = GetTipBox(TipBox::A);
    // The crosshair starts at -1, which stands for no position yet; there is nothing to refresh
    // before the first move.
    if (xLabel && xLabel->IsShown() && m_crosshair.x() >= 0) {
        OnPointerOver(m_crosshair);
        OnPointerMove(m_crosshair);
    }
}

bool CCutStarField::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    if (!view || !GetRect().Contains(event.pos))
        return false;
    OnPointerOver(event.pos);
    OnPointerMove(event.pos);
    ShowDataTip();
    // False in every case, so the move is not reported as used up even though the labels and the
    // tip have followed it.
    return false;
}

void CCutStarField::MoveCrosshair(QPoint point)
{
    // The lines are state painted over the kept picture: moving them repaints the overlay alone.
    m_crosshair = point;
    InvalidateOverlay();
}

void CCutStarField::DrawCrosshair(CQXDC& dc, QPoint point)
{
    m_crosshair = point;
    const Rect plot = m_figure->GetPlotRect();
    if (!plot.Contains(point))
        return;
    const Pen previous = dc.SelectPen(SchemePen(ColorId::CursorLine));
    // Xor turns the pixels underneath into a differing colour instead of covering them. The
    // earlier mode and pen are restored for whatever is drawn next.
    const MixMode mode = dc.SetMixMode(MixMode::Xor);
    dc.DrawLine(point.x(), plot.top + 1, point.x(), plot.bottom - 1);
    dc.DrawLine(plot.left + 1, point.y(), plot.right - 1, point.y());
    dc.SetMixMode(mode);
    dc.SelectPen(previous);
}

bool CCutStarField::OnKeyboard(const KeyEvent& event, CQXView* view)
{
    return view && OnKey(event);
}

bool CCutStarField::OnKey(const KeyEvent& event)
{
    CQXView* view = View();
    if (!view)
        return false;
    const Rect inner = m_figure->GetPlotRect().Deflated(kMarkHalf, kMarkHalf);
    QPoint point = m_crosshair;
    const int step = event.Shift() ? kShiftStep : 1;
    // Keeps a point inside the star plot: with Shift, Right from 780 would reach 860 and stops at
    // 784. The inner max calls matter when the plot is narrower than twice the gap: right then
    // falls below left, and std::clamp requires ordered bounds.
    const auto clamped = [&inner](QPoint at) {
        return QPoint(std::clamp(at.x(), inner.left, std::max(inner.left, inner.right)),
                      std::clamp(at.y(), inner.top, std::max(inner.top, inner.bottom)));
    };
    switch (event.key) {
    // Enter does what a click at the crosshair would do, and is reported as unused if no star is
    // near.
    case VirtualKey::Enter: return m_figure->OnClick(m_crosshair);
    case VirtualKey::PageUp:
    case VirtualKey::PageDown: {
        const StockRecord* next = view->GetNeighbourStock(GetStockInfo(), event.key == VirtualKey::PageDown);
        if (next)
            SelectStar(next, nullptr);
        return true;
    }
    // Home and End move along the X axis only.
    case VirtualKey::Home: point.setX(inner.left); break;
    case VirtualKey::End: point.setX(inner.right); break;
    case VirtualKey::Left: point = clamped(point - QPoint(step, 0)); break;
    case VirtualKey::Right: point = clamped(point + QPoint(step, 0)); break;
    case VirtualKey::Up: point = clamped(point - QPoint(0, step)); break;
    case VirtualKey::Down: point = clamped(point + QPoint(0, step)); break;
    default: return false;
    }
    // Home, End and the arrows end here. They move the crosshair and refresh the labels as the
    // mouse does, but do not bring up the tip.
    MoveCrosshair(point);
    OnPointerOver(point);
    OnPointerMove(point);
    return true;
}

bool CCutStarField::OnCommand(CommandId command, int)
{
    // Handles one axis: an id outside its command range is refused, and one inside it is accepted
    // even if the profile has no column for it. In that case the column stays as it was.
    const auto current = [](const StarAxisOptions& axis, CommandId id, int& column) {
        if (id < axis.firstCommand || id > axis.lastCommand)
            return false;
        if (const int chosen = GetProfileInt(axis.section, ProfileKey(id)); chosen != 0) {
            column = chosen;
            WriteProfileInt(axis.section, "Current", chosen);
        }
        return true;
    };
    bool handled = current(kStarAxisX, command, m_xColumn) || current(kStarAxisY, command, m_yColumn);
    // The two presets set both axes at once and store them, so the panel opens with them next
    // time.
    if (!handled && (command == Command::StarFieldPrice || command == Command::StarFieldChange)) {
        m_xColumn = StarColumn::FloatAShares;
        m_yColumn = command == Command::StarFieldPrice ? StarColumn::Latest : StarColumn::ChangePercent;
        WriteProfileInt(kStarAxisX.section, "Current", m_xColumn);
        WriteProfileInt(kStarAxisY.section, "Current", m_yColumn);
        handled = true;
    }
    if (!handled)
        return false;
    // This order matters: RequestData can fill the stars at once when the columns need no request,
    // and SetCategory would then clear them again.
    SetCategory(nullptr);
    RequestData();
    return true;
}

std::optional<int> CCutStarField::GetContextMenuId(QPoint pos) const
{
    return m_figure->GetPlotRect().Contains(pos) ? std::optional(kContextMenu) : std::nullopt;
}

int CCutStarField::OnUpdateCommand(MenuItems* menu) const
{
    if (!menu)
        return 0;
    const auto check = [menu](const StarAxisOptions& axis, int current, bool radio) {
        bool checked = false;
        for (int command = axis.firstCommand; command <= axis.lastCommand; ++command) {
            MenuItem* item = FindMenuItem(*menu, CommandId(command));
            if (!item)
                continue;
            // Only the first entry with the current column is checked, even if the profile gives
            // several commands the same column. The comparison reads the profile, as OnCommand
            // does, so both agree on what an entry means.
            const bool match = !checked && GetProfileInt(axis.section, ProfileKey(command)) == current;
            item->checked = match;
            item->radio = radio;
            checked = checked || match;
        }
    };
    check(kStarAxisX, m_xColumn, true);
    check(kStarAxisY, m_yColumn, false);
    if (MenuItem* price = FindMenuItem(*menu, Command::StarFieldPrice))
        price->checked = m_xColumn == StarColumn::FloatAShares && m_yColumn == StarColumn::Latest;
    if (MenuItem* change = FindMenuItem(*menu, Command::StarFieldChange))
        change->checked = m_xColumn == StarColumn::FloatAShares && m_yColumn == StarColumn::ChangePercent;
    return 1;
}

void CCutStarField::PrepareContextMenu(MenuItems& menu)
{
    static_cast<void>(OnUpdateCommand(&menu));
}

void CCutStarField::DrawOverlay(CQXDC& dc, CQXView*)
{
    DrawCrosshair(dc, m_crosshair);
}

ExportResult CCutStarField::Export(const QString& path, ExportKind kind)
{
    if (kind == ExportKind::Picture)
        return CCutBase::Export(path, kind);
    // Without stars no file is created or truncated; the user is told so if there is a window to
    // show the message on.
    if (m_items.empty()) {
        CQXView* view = View();
        if (QWidget* window = view ? view->GetWindow() : nullptr)
            ShowMessageBox(window, QString("没有任何%1数据").arg("星空图"), "星空图", {.icon = MessageIcon::Error});
        return ExportResult::Failed;
    }
    QFile file(path);
    const QString text =
        StarExportText(m_items, {QDateTime::currentDateTime(), m_figure->GetTitle(), m_xColumn, m_yColumn});
    const QByteArray bytes = ToGbk(text);
    // Comparing the byte count catches a partial write, and flush forces buffered data out so that
    // a failure shows up before success is reported.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush())
        return ExportResult::Done;
    // A file that cannot be written is reported with the system's own reason.
    CQXView* view = View();
    if (QWidget* window = view ? view->GetWindow() : nullptr)
        ShowMessageBox(window, QString("%1\n%2").arg(QDir::toNativeSeparators(path), file.errorString()), "星空图",
                       {.icon = MessageIcon::Error});
    return ExportResult::Failed;
}

void RegisterStarFieldPanel()
{
    // The panel is created with an empty rectangle and gets its real one later through
    // SetLayoutRect.
    RegisterPanelFactory(PanelSlot::StarField,
                         [](const PanelSetup& setup) { return std::make_unique<CCutStarField>(Rect{}, &setup.view); });
}

} // namespace kav
