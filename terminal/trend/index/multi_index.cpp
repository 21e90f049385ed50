/*
 * Lays several index charts out in a grid, each a price figure with a volume figure where wanted,
 * under one shared cursor and zoom. m_charts holds the data of each index, while m_cells lists the
 * figures row by row and is what layout, split bars, zoom and cursor walk through. SetIndices()
 * fills the charts; MakeDataRequest() asks once per index with its price figure as owner, and
 * OnData() uses that owner and the stock code to bring an answer back to its chart. Two small
 * classes at the end fix the grid and the indices.
 */
#include "trend/index/multi_index.h"

#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "platform/archive.h"
#include "trend/figures/price_figures.h"
#include "trend/figures/volume_figure.h"
#include "trend/trend_panel.h"

#include <numeric>

namespace kav {
namespace {

constexpr int kSplitBarSize = 5;

/// Where the parts of a span begin and end, for sizes in these proportions.
std::vector<int> Divide(int from, int to, const std::vector<int>& sizes)
{
    // The sizes must not add up to zero, as the total is the divisor below.
    const int total = std::reduce(sizes.begin(), sizes.end());
    std::vector<int> edges{from};
    for (const int size : sizes)
        edges.push_back(edges.back() + (to - from) * size / total);
    // Whole-number division loses pixels, so the last part takes the rest: 0 to 100 in three equal
    // parts gives 0, 33, 66 and 99, which becomes 100.
    edges.back() = to;
    return edges;
}

/// The painter's legend texts: the name, then the last value and the change without names.
TrendLegend IndexLegend(const TrendData& data)
{
    TrendLegend legend;
    legend.items.push_back(TextCaption(data.Stock().GetName(), SchemeColor(ColorId::NameText)));
    // Before the first slot is filled the name stands alone; reading slot Filled() - 1 would mean
    // slot -1.
    if (data.Filled() == 0)
        return legend;
    const std::int32_t last = data.Slots().Value(TrendSeries::Price, data.Filled() - 1);
    // Prices are whole numbers in this unit: with a unit of 100, a last of 312345 against a
    // reference of 310000 shows 3123.45 and 23.45.
    const double unit = GetPriceUnit(data.Stock().stockCode);
    const Color color = SchemeColor(ChangeColor(last, data.Reference()));
    legend.items.push_back(ValueCaption({}, last / unit, 2, color));
    // The change is shown without its sign, after an arrow of its direction.
    TrendCaption change = ValueCaption({}, std::abs(double(last) - data.Reference()) / unit, 2, color);
    change.flags = CaptionItem::kArrow;
    change.falling = last < data.Reference();
    legend.items.push_back(change);
    return legend;
}

std::vector<StockRecord> CategoryIndices(MarketType market)
{
    // The list begins with the composite, A-share and B-share indices.
    constexpr int kLeadingIndices = 3;
    std::vector<StockRecord> indices;
    const MarketTable* table = FindMarketTableExact(GetMarketKey(market));
    const int begin = GetSubtypeBegin(market);
    // From there on up to the end of the market's list.
    for (int position = begin + kLeadingIndices; table && position < table->GetStockCount() && indices.size() < 6;
         ++position) {
        const StockRecord* record = table->GetStockAt(position);
        // Records without a name and the code 2D01 are passed over without using up one of the six
        // places.
        if (record && !record->name.isEmpty() && record->stockCode.GetTrimmedCode() != "2D01")
            indices.push_back(*record);
    }
    return indices;
}

} // namespace

MultiIndexPanel::MultiIndexPanel(const Rect& rect, CQXView* view, std::vector<int> rowWeights, int columns,
                                 bool withVolume)
    : CCutBase(rect, view), m_rowSizes(std::move(rowWeights)), m_columnSizes(columns, 1)
{
    // Cells are made row by row. With volume a chart takes two neighbouring cells, which lie one
    // above the other only in a single column, so such a panel needs one column.
    const std::size_t cells = m_rowSizes.size() * columns;
    while (m_cells.size() < cells) {
        // The legend's lambda keeps a reference to the chart, so m_charts must not move its
        // elements as it grows.
        Chart& chart = m_charts.emplace_back();
        chart.price = AddFigure(std::make_unique<CDrawTMajorIndexTrend>());
        chart.price->SetLegend([&chart] { return IndexLegend(chart.data); });
        m_cells.push_back(chart.price);
        // Without volume the bottom row carries the time axis: of 6 cells in 3 columns, the 4th to
        // 6th bring the size above 6 - 3. With volume it is the last volume figure instead.
        chart.price->SetBands({.rightScale = withVolume, .timeAxis = !withVolume && m_cells.size() > cells - columns});
        if (withVolume) {
            chart.volume = AddFigure(std::make_unique<CDrawTVolume>());
            m_cells.push_back(chart.volume);
            chart.volume->SetBands({.timeAxis = m_cells.size() == cells});
        }
    }
    AddSplitBars();
}

/// The bars between the rows come first.
void MultiIndexPanel::AddSplitBars()
{
    const std::size_t rows = m_rowSizes.size();
    const std::size_t columns = m_columnSizes.size();
    // Figures are linked by id, so m_cells must be complete before the bars are made.
    const auto id = [&](std::size_t row, std::size_t column) { return m_cells[row * columns + column]->GetId(); };
    for (std::size_t row = 1; row < rows; ++row) {
        auto* bar = AddSplitBar(std::make_unique<CFigureSplitBar>(Rect{}, View(), this));
        for (std::size_t column = 0; column < columns; ++column) {
            bar->AddFirstLink(id(row - 1, column));
            bar->AddSecondLink(id(row, column));
        }
    }
    for (std::size_t column = 1; column < columns; ++column) {
        auto* bar = AddSplitBar(std::make_unique<CFigureColumnSplitBar>(Rect{}, View(), this));
        bar->AddState(ObjectState::Active);
        for (std::size_t row = 0; row < rows; ++row) {
            bar->AddFirstLink(id(row, column - 1));
            bar->AddSecondLink(id(row, column));
        }
    }
}

bool MultiIndexPanel::SetLayoutRect(const Rect& rect, CQXView* view)
{
    const std::vector<int> ys = Divide(rect.top, rect.bottom, m_rowSizes);
    // The last of several columns ends two pixels short of the edge.
    const std::vector<int> xs =
        Divide(rect.left, m_columnSizes.size() > 1 ? rect.right - 2 : rect.right, m_columnSizes);
    for (std::size_t cell = 0; cell < m_cells.size(); ++cell) {
        const std::size_t row = cell / m_columnSizes.size();
        const std::size_t column = cell % m_columnSizes.size();
        m_cells[cell]->MoveRect({xs[column], ys[row], xs[column + 1], ys[row + 1]}, view);
    }
    const std::vector<SplitBar*> bars = GetSplitBars();
    // The bars must come in the order in which AddSplitBars() made them, rows before columns;
    // otherwise a row's bar would get a column's rectangle.
    auto bar = bars.begin();
    for (std::size_t row = 1; row < m_rowSizes.size(); ++row)
        (*bar++)->MoveRect({rect.left, ys[row], rect.right, ys[row] + kSplitBarSize}, view);
    for (std::size_t column = 1; column < m_columnSizes.size(); ++column)
        (*bar++)->MoveRect({xs[column], rect.top, xs[column] + kSplitBarSize, rect.bottom}, view);
    return true;
}

void MultiIndexPanel::Recalc()
{
    CCutBase::Recalc();
    // The sizes that the figures have now become the proportions for the next layout, so a moved
    // split is kept when the panel is resized. The lower bound of 1 keeps Divide() from dividing
    // by zero.
    for (std::size_t cell = 0; cell < m_cells.size(); ++cell) {
        const Rect& rect = m_cells[cell]->GetRect();
        m_rowSizes[cell / m_columnSizes.size()] = std::max(1, rect.Height());
        m_columnSizes[cell % m_columnSizes.size()] = std::max(1, rect.Width());
    }
}

void MultiIndexPanel::SetIndices(std::vector<StockRecord> indices)
{
    // Surplus indices are cut off and missing ones become empty records, so a chart without an
    // index is cleared too instead of keeping the old one.
    indices.resize(m_charts.size());
    MoveCursorTo(-1, -1, View());
    for (std::size_t place = 0; place < indices.size(); ++place) {
        m_charts[place].data.Reset(indices[place]);
        m_charts[place].price->ResetScale();
        Update(m_charts[place], 0);
    }
}

bool MultiIndexPanel::OnStockChanged(const StockRecord&)
{
    // The stock passed in is ignored: the panel keeps its indices and looks their records up
    // again. They are gathered as copies, as SetIndices() resets the data that they may come from.
    std::vector<StockRecord> indices;
    for (const Chart& chart : m_charts) {
        const StockRecord* listed = GetStockRecord(chart.data.Stock().stockCode);
        indices.push_back(listed ? *listed : chart.data.Stock());
    }
    SetIndices(std::move(indices));
    return true;
}

void MultiIndexPanel::Update(Chart& chart, int firstChanged)
{
    chart.price->OnUpdate(chart.data, firstChanged);
    if (chart.volume)
        chart.volume->SetTrendData(chart.data, firstChanged);
}

QString MultiIndexPanel::GetTipText(int slot, TimeTextKind) const
{
    // The first chart's times speak for the whole grid, as the cursor is one slot number shared by
    // the figures.
    return m_charts.front().data.SlotToTime(slot).toString("hh:mm");
}

void MultiIndexPanel::MakeDataRequest(RequestCycle& cycle)
{
    for (const Chart& chart : m_charts) {
        const StockCode& code = chart.data.Stock().stockCode;
        if (code.IsEmpty())
            continue;
        cycle.AddStock(code);
        cycle.Add(BuildStockRequest({.type = RequestType::IndexMinutes,
                                     .requestId = cycle.id,
                                     .owner = chart.price->GetOwnerValue(),
                                     .stock = code}));
    }
}

void MultiIndexPanel::OnData(const CommEvent& event, CQXView*)
{
    const Answer answer(event.data);
    // The stacked unit takes answers only while the drawing library's option word is on.
    const bool optionsOff = m_charts.front().volume && GetChartOptionFlags() == 0;
    if (event.code != CommEventCode::Data || !IsCurrentAnswer(answer) || optionsOff)
        return;
    // Parsed once for the charts together; for other answers the list is empty and the loop over
    // quotes does nothing.
    const auto pushed = IsCodeListAnswer(answer) ? ParseRealTimeAnswer(answer.bytes) : std::vector<RealTimeEntry>{};
    for (Chart& chart : m_charts) {
        const StockCode& code = chart.data.Stock().stockCode;
        for (const RealTimeEntry& entry : pushed) {
            if (const auto firstChanged =
                    IsSameStockCode(entry.code, code) ? chart.data.TakeQuote(entry) : std::nullopt)
                Update(chart, *firstChanged);
        }
        if (answer.head.type != RequestType::IndexMinutes || !IsMyAnswer(answer, chart.price->GetOwnerValue()) ||
            !IsAnswerForMyStock(answer, code))
            continue;
        if (const std::optional<MinuteSeries> day = ParseMinuteSeries(answer.bytes)) {
            // The answer's lot sets the unit of the volumes' scale.
            if (chart.volume)
                chart.volume->SetVolumeUnit(GetLotSizeOfStock(code, day->quote.ConfiguredLot(code.marketType)));
            // Minutes can touch the whole day, so the figures are updated from slot 0, whereas a
            // quote updates from its first changed slot.
            chart.data.TakeMinutes(answer.head.type, *day);
            Update(chart, 0);
        }
    }
}

void MultiIndexPanel::MoveCursorTo(int slot, int, CQXView*)
{
    SetCursor(slot);
}

void MultiIndexPanel::SetCursor(int slot)
{
    if (slot == m_cursorSlot)
        return;
    m_cursorSlot = slot;
    // Without a cursor the figures keep theirs.
    for (TrendFigure* figure : m_cells) {
        if (slot < 0)
            break;
        if (auto* volume = dynamic_cast<CDrawTVolume*>(figure))
            volume->SetVolumeCursor(slot);
        else
            figure->SetCursorIndex(slot);
    }
    InvalidateOverlay();
}

bool MultiIndexPanel::OnKey(const KeyEvent& event, CQXView*)
{
    // Esc takes the cursor away and leaves the key to others.
    if (event.key == VirtualKey::Escape)
        SetCursor(-1);
    const TrendFigure& first = *m_charts.front().price;
    // A step left past the first slot is not taken while the first slot is in view.
    if (event.key == VirtualKey::Left && m_cursorSlot >= 0 && first.GetFirstShown() == 0 &&
        m_cursorSlot - (event.Ctrl() ? std::max(1, first.GetShownCount() / 4) : 1) < 0)
        return false;
    const std::optional<int> slot = StepTrendCursor(event, m_cursorSlot, m_charts.front().data.Filled(),
                                                    first.GetFirstShown(), first.GetShownCount());
    if (slot)
        SetCursor(*slot);
    // A key counts as taken even when it leads to the present slot, in which case SetCursor()
    // changes nothing.
    return slot.has_value();
}

bool MultiIndexPanel::OnCommandKey(VirtualKey key)
{
    if (key != VirtualKey::Up && key != VirtualKey::Down)
        return false;
    // From a negative level either key goes to level 0; after that they step by one. A step beyond
    // 0 or kMaxZoomLevel changes nothing, yet the key is taken.
    const int level = m_zoomLevel < 0 ? 0 : m_zoomLevel + (key == VirtualKey::Up ? 1 : -1);
    if (level >= 0 && level <= TrendFigure::kMaxZoomLevel && level != m_zoomLevel) {
        m_zoomLevel = level;
        for (TrendFigure* figure : m_cells)
            figure->SetZoomLevel(level);
        m_oldRect = m_rect;
        Invalidate();
        InvalidateOverlay();
    }
    return true;
}

void MultiIndexPanel::DrawOverlay(CQXDC& dc, CQXView*)
{
    if (m_cursorSlot < 0 || dc.IsPrinting())
        return;
    const CanvasState state(dc);
    dc.SelectPen(SchemePen(ColorId::CursorLine));
    // The line is drawn figure by figure at that figure's own SlotX(), so it marks the same slot
    // although the plots lie at different places.
    for (const TrendFigure* figure : m_cells) {
        const Rect plot = figure->GetFigurePlotRect();
        dc.DrawLine(figure->SlotX(m_cursorSlot), plot.top + 1, figure->SlotX(m_cursorSlot), plot.bottom);
    }
}

void MultiIndexPanel::Serialize(ArchiveWriter& out) const
{
    CCutBase::Serialize(out);
    // No count is written: Deserialize() reads one record per chart, so the reading panel must
    // have as many charts.
    for (const Chart& chart : m_charts)
        chart.data.Stock().Store(out);
}

void MultiIndexPanel::Deserialize(ArchiveReader& in)
{
    CCutBase::Deserialize(in);
    std::vector<StockRecord> indices(m_charts.size());
    for (StockRecord& index : indices)
        index.Load(in);
    // The records are read into a separate list, so a failed read leaves the indices shown as they
    // are.
    if (in.Ok())
        SetIndices(std::move(indices));
}

CCutMulIndex::CCutMulIndex(const Rect& rect, CQXView* view, const StockRecord& stock)
    : MultiIndexPanel(rect, view, {1, 1}, 3, false)
{
    SetName("[大盘-分类指数走势]");
    SetStockInfo(stock);
    SetIndices(CategoryIndices(stock.stockCode.marketType));
}

// Two prices, each twice as high as the volume below: a height of 600 puts the edges at 0, 200,
// 300, 500 and 600.
CCutSHSZIndex::CCutSHSZIndex(const Rect& rect, CQXView* view, const StockRecord& stock)
    : MultiIndexPanel(rect, view, {2, 1, 2, 1}, 1, true)
{
    SetName("[大盘-上证深证走势]");
    SetStockInfo(stock);
    std::vector<StockRecord> indices;
    for (const PageKind kind : {PageKind::ShanghaiTrend, PageKind::ShenzhenLead}) {
        if (const StockRecord* index = GetStockRecord(GetIndexKindCode(static_cast<int>(kind)).value()))
            indices.push_back(*index);
    }
    // Both or none: with the first record missing, the second would land in the first chart's
    // place, so the panel stays empty instead.
    SetIndices(indices.size() == 2 ? indices : std::vector<StockRecord>{});
}

} // namespace kav
