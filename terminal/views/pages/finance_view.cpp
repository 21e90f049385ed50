/*
 * Shows one stock's finance items as bar figures, three cells at a time, over the years the stock
 * has reports for. A stock arrives through OpenStock, SetPageStock or typed text and goes to
 * SetStock, which asks for the history; OnCommData takes the answer, thins it to one record a year
 * and lets LayoutFigures deal the records out to the figures. The figures are fixed cells:
 * scrolling changes m_firstItem, and LayoutFigures then gives each cell another item. ScrollTo is
 * the way to move that index, since it also keeps the range, the tip and the scroll bar in step.
 */
#include "views/pages/finance_view.h"

#include "chart/finance/finance_figure.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "drawbase/objects/input_events.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "grid/columns/column_registry.h"
#include "uikit/tips/data_tip.h"
#include "views/page/chart_tools.h"
#include "views/page/page_keys.h"
#include "views/page_frame.h"
#include "views/view_classes.h"
#include "views/view_id.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <array>
#include <map>

namespace kav {
namespace {

// The finance fields of the items, in their order; the names are those of the finance-field table.
constexpr std::array<CQXGraphicFinanceView::Item, CQXGraphicFinanceView::kItemCount> kItems{{
    {1}, {22}, {30}, {23}, {31}, {32}, {12}, {19}, {20}, {35}, {36}, {37}, {21}, {26}, {38}, {39}, {16}, {17}, {18},
}};

// Picked by item number modulo 11, so the 19 items go round the list again: item 11 takes the
// first colour and item 18 the eighth.
constexpr std::array<std::uint32_t, 11> kItemColors{0x008000, 0xD46E3A, 0x00C0C0, 0xC00080, 0x808000, 0xFF00FF,
                                                    0x008080, 0x808000, 0x4080FF, 0x090980, 0xFFFF00};
// The last item may stand in the top cell, so at the end of the range the cells below it have no
// item and LayoutFigures blanks them.
constexpr int kLastItem = CQXGraphicFinanceView::kItemCount - 1;
// Qt gives wheel angles in eighths of a degree, and a usual notch of 15 degrees makes 120.
constexpr int kWheelNotch = 120;

/// The records of a 0x0802 answer: a 16-bit count at offset 16 and the records from offset 20, all within the answer.
std::optional<std::vector<FinanceRecord>> ParseFinanceHistory(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    const quint16 count = in.U16();
    // The count ends at offset 18, so the reader has to be moved on to 20 before the records are
    // read.
    in.Seek(kBodyOffset);
    return IfComplete(in, ReadRecords<FinanceRecord>(in, count));
}

} // namespace

CQXGraphicFinanceView::CQXGraphicFinanceView(QWidget* parent)
    : CViewCutPage(parent), m_fixedFont("FixedSys", 16), m_textFont("Arial", 16),
      m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    m_scrollBar->setObjectName(QString::number(kScrollBarId));
    // The bar counts items, not pixels: its value is the number of the item in the top cell.
    m_scrollBar->setRange(0, kLastItem);
    m_scrollBar->setPageStep(1);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) { ScrollTo(value); });
    // A click beside the thumb pages by the page step; the thumb itself stands for one item.
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
        // Qt sends actionTriggered after the slider position has moved but before the value
        // follows, so a position set here replaces the bar's own step of one. It is reckoned from
        // m_firstItem, not from the moved slider: a click below the thumb at item 4 leads to item
        // 7.
        if (action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub)
            m_scrollBar->setSliderPosition(std::clamp(
                m_firstItem + (action == QAbstractSlider::SliderPageStepAdd ? kPageStep : -kPageStep), 0, kLastItem));
    });
    // One figure for each cell. LayoutFigures pairs figure and cell by index, so the two counts
    // must agree for the page to be filled.
    for (int i = 0; i < m_rows * m_columns; ++i)
        CreateFigure();
    SyncScrollBar();
    // The page exports its picture only.
    Commands().Add(Command::ExportChart, {.run = [this] { OnExportData(); }});
}

void CQXGraphicFinanceView::OnExportData()
{
    ExportToChosenFile(*this, true);
}

CQXGraphicFinanceView::~CQXGraphicFinanceView()
{
    // The bar is a child widget and is deleted by the base class, after this class's members are
    // gone. Its lambdas use those members, so they are cut off first.
    disconnect(m_scrollBar, nullptr, this, nullptr);
}

// The number and the label belong together and must change together. Any field not listed falls to
// thousands, so a new field given in yuan or per cent needs an entry here. Field 35, for example,
// gives 1 with "元", and field 23 gives 1000 with "千元".
FinanceUnitInfo CQXGraphicFinanceView::UnitOfField(int field)
{
    if (field == 20 || field == 35 || field == 36 || field == 37)
        return {1, "元"};
    if (field == 38 || field == 39)
        return {1, "％"};
    return {1000, "千元"};
}

void CQXGraphicFinanceView::ClearFigures()
{
    m_figures.clear();
}

// The figure starts without place or data; LayoutFigures supplies both.
void CQXGraphicFinanceView::CreateFigure()
{
    auto figure = std::make_unique<CQXGraphicFinanceFigure>();
    figure->SetView(this);
    m_figures.push_back(std::move(figure));
}

// Layout, painting and resizing all take the top of the figures from here, so they agree on it. In
// embedded mode there is no title and the figures begin at 0; otherwise it is the taller of the
// two sample heights plus 30.
int CQXGraphicFinanceView::GetTitleHeight() const
{
    if (m_embedded)
        return 0;
    const QString sample = "ABCDEFGH  01234567";
    return std::max(m_fixedFont.TextSize(sample).height(), Font(font()).TextSize(sample).height()) + 30;
}

bool CQXGraphicFinanceView::OpenStock(PageParam page, const OpenOptions&)
{
    const QString code = page.stock.GetCode();
    // The market is tried together with the code first; the code alone is the fallback. When
    // neither finds a record, the page keeps its present stock and parameters.
    const StockRecord* stock = FindStockRecordEx(code, page.stock.marketType);
    stock = stock ? stock : FindStockRecord(code);
    if (!stock)
        return false;
    SetPageParam(page);
    SetStock(*stock, false);
    return true;
}

bool CQXGraphicFinanceView::SetPageStock(const StockRecord& stock, quint32 flags)
{
    // Being given a stock by its frame ends the embedded mode, whereas OpenStock and typed text
    // leave that mode as it is.
    SetStock(stock, true);
    return true;
}

void CQXGraphicFinanceView::SetStock(const StockRecord& stock, bool clearEmbedded)
{
    // This comes first because the title below and RequestFinance both depend on the mode.
    if (clearEmbedded)
        m_embedded = false;
    m_stock = stock;
    // The tip told of the stock shown before.
    ShowTip({});
    m_title = stock.GetName() + " " + stock.stockCode.GetCode() + " - " + (m_embedded ? "财务图示" : "多股财务图");
    UpdateFrameTitle();
    RequestFinance();
    InvalidateArea();
}

bool CQXGraphicFinanceView::RequestFinance()
{
    m_records.clear();
    // Laid out at once with no records, so that the bars of the previous stock do not stand under
    // the new title. ScrollTo cannot be relied on for this: when item 0 is already at the top it
    // only updates the bar.
    LayoutFigures();
    ScrollTo(0);
    if (m_embedded || !m_stock)
        return false;
    RequestCycle cycle = RequestCycle::Next();
    // OnCommData compares answers with this id, so an answer to an earlier request, perhaps for
    // another stock, is ignored once a new one is made.
    m_requestId = cycle.id;
    RequestHead head{.type = RequestType::FinanceHistory,
                     .requestId = cycle.id,
                     .owner = m_owner.Value(),
                     .stock = m_stock->stockCode,
                     .count = 1};
    cycle.Add(BuildStockRequest(head));
    cycle.Send();
    return true;
}

// Relies on records in rising date order, with tags of the form yyyymmdd, so that dividing by
// 10000 leaves the year. Tags 20190630, 20191231 and 20200331 give 20191231 and 20200331: the
// first run ends where 2020 begins, and the second holds one record. An earlier year coming after
// a later one is counted into the later one's run. An empty list gives an empty list.
std::vector<FinanceRecord> CQXGraphicFinanceView::KeepLastOfEachYear(const std::vector<FinanceRecord>& records)
{
    std::vector<FinanceRecord> kept;
    for (std::size_t i = 0; i < records.size();) {
        const int year = records[i].tag / 10000;
        std::size_t last = i;
        while (last + 1 < records.size() && records[last + 1].tag / 10000 <= year)
            ++last;
        kept.push_back(records[last]);
        i = last + 1;
    }
    return kept;
}

void CQXGraphicFinanceView::OnCommData(const CommEvent& event)
{
    if (event.code != CommEventCode::Data || event.data.isEmpty())
        return;
    const Answer answer(event.data, event.isLocal);
    // Type, request id and owner must all match, since other answers can arrive here as well.
    if (answer.head.type != RequestType::FinanceHistory || answer.head.requestId != m_requestId ||
        answer.head.owner != m_owner.Value())
        return;
    m_records.clear();
    if (m_embedded)
        return;
    // An answer shorter than its count promises is dropped whole.
    const std::optional<std::vector<FinanceRecord>> records = ParseFinanceHistory(answer.bytes);
    if (records)
        m_records = KeepLastOfEachYear(*records);
    // Also done when the answer was dropped, which leaves the figures without bars.
    LayoutFigures();
    InvalidateArea();
}

void CQXGraphicFinanceView::LayoutFigures()
{
    const int top = GetTitleHeight();
    const int width = std::max(0, this->width() - kScrollBarWidth);
    const int height = std::max(0, this->height() - top);
    const int count = m_rows * m_columns;
    for (int k = 0; k < count && k < int(m_figures.size()); ++k) {
        CQXGraphicFinanceFigure& figure = *m_figures[std::size_t(k)];
        const int row = k / m_columns;
        const int column = k % m_columns;
        // Multiplying before dividing makes neighbouring cells share an edge and lets the last one
        // reach the border. A height of 400 in three rows gives edges at 0, 133, 266 and 400, with
        // no gap from rounding.
        const Rect cell{column * width / m_columns, top + row * height / m_rows, (column + 1) * width / m_columns,
                        top + (row + 1) * height / m_rows};
        figure.MoveRect(cell, this);
        const int item = k + m_firstItem;
        // Near the end of the list there are fewer items than cells: with item 17 on top the third
        // cell would be item 19, past the end of kItems. Such a cell is emptied, or it would keep
        // its former title and bars.
        if (item >= kItemCount) {
            figure.SetTitle({});
            figure.RemoveBars();
            continue;
        }
        const Item& entry = kItems[std::size_t(item)];
        figure.SetFinanceData(m_stock ? &*m_stock : nullptr);
        figure.SetItemKind(1, false);
        // Field numbers start at 1 and the figure's index at 0, so field 1 becomes index 0.
        figure.SetItemIndex(entry.field - 1);
        figure.SetUnitInfo(UnitOfField(entry.field));
        figure.SetRecords(m_records);
        figure.SetTitle(GetFinanceFieldName(entry.field));
        // The colour goes with the item, not with the cell, so an item keeps its colour while it
        // scrolls through the page.
        figure.SetBarColors(-1, Color(kItemColors[std::size_t(item) % kItemColors.size()]), std::nullopt, std::nullopt,
                            false);
        figure.SetOwner(nullptr);
    }
    InvalidateArea();
}

void CQXGraphicFinanceView::ScrollTo(int first)
{
    // Callers may pass any number, such as m_firstItem - 3 at the top of the list; the limits are
    // applied here alone.
    first = std::clamp(first, 0, kLastItem);
    if (first == m_firstItem) {
        SyncScrollBar();
        return;
    }
    m_firstItem = first;
    // The tip named an item that has moved on.
    ShowTip({});
    LayoutFigures();
    SyncScrollBar();
}

void CQXGraphicFinanceView::SyncScrollBar()
{
    // Without the blocker setValue would send valueChanged and so call ScrollTo again from within
    // itself.
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setValue(m_firstItem);
    m_scrollBar->setEnabled(m_rows * m_columns < kItemCount);
}

void CQXGraphicFinanceView::resizeEvent(QResizeEvent* event)
{
    CViewCutPage::resizeEvent(event);
    const int top = GetTitleHeight();
    // In a window no taller than the title the bar keeps its former place; the figures are still
    // laid out, with a height of zero.
    if (height() > top) {
        m_scrollBar->setGeometry(width() - kScrollBarWidth, 0, kScrollBarWidth, height());
        m_scrollBar->show();
    }
    LayoutFigures();
}

void CQXGraphicFinanceView::DrawBackground(CQXDC& dc)
{
    if (!m_stock)
        return;
    const int top = GetTitleHeight();
    if (top > 0) {
        // The middle of the area left of the scroll bar. The name ends 2 pixels before it and the
        // code starts 2 pixels after it: in a width of 816 that is 398 and 402.
        const int middle = (width() - kScrollBarWidth) / 2;
        const CanvasState state(dc);
        dc.SetBkMode(BackgroundMode::Transparent);
        dc.SelectFont(m_fixedFont);
        dc.SetTextColor(m_nameColor);
        dc.DrawText(m_stock->GetName(), {0, 0, middle - 2, top}, kTextRight);
        dc.SelectFont(m_textFont);
        dc.SetTextColor(m_codeColor);
        dc.DrawText(m_stock->stockCode.GetCode(), {middle + 2, 0, width(), top}, kTextLeft);
    }
    for (const auto& figure : m_figures)
        figure->Draw(dc, this);
}

void CQXGraphicFinanceView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The first figure with a text for the point wins, and the base class then does not see the
    // move.
    for (const auto& figure : m_figures) {
        QString text;
        if (figure->GetTipText(text, point)) {
            ShowTip({.title = "财务图示提示", .text = text});
            return;
        }
    }
    ShowTip({});
    CViewCutPage::mouseMoveEvent(event);
}

void CQXGraphicFinanceView::mouseReleaseEvent(QMouseEvent* event)
{
    // With the help pointer on, a click tells what lies under it.
    if (event->button() == Qt::LeftButton && HasOption(Option::HelpMode) && !m_figures.empty()) {
        QString text;
        m_figures.front()->GetTipText(text, event->position().toPoint());
        ShowTip({});
        ShowDataTipAt(QCursor::pos(), {}, text, TipFlag::AtOnce, this);
        // Help mode lasts for one click.
        GetPublicData()->ClearOption(Option::HelpMode);
    }
    CViewCutPage::mouseReleaseEvent(event);
}

void CQXGraphicFinanceView::hideEvent(QHideEvent* event)
{
    ShowTip({});
    CViewCutPage::hideEvent(event);
}

void CQXGraphicFinanceView::leaveEvent(QEvent* event)
{
    ShowTip({});
    CViewCutPage::leaveEvent(event);
}

void CQXGraphicFinanceView::wheelEvent(QWheelEvent* event)
{
    // Whole notches only: an angle of 60 gives 0 steps and moves nothing. Turning away from the
    // user is positive and leads towards item 0, so two notches from item 7 end at item 1.
    const int steps = event->angleDelta().y() / kWheelNotch;
    if (steps != 0)
        ScrollTo(m_firstItem - steps * kPageStep);
    event->accept();
}

bool CQXGraphicFinanceView::RouteKeyToFocusPage(const KeyEvent& key)
{
    switch (key.key) {
    case VirtualKey::PageUp: ScrollTo(m_firstItem - kPageStep); break;
    case VirtualKey::PageDown: ScrollTo(m_firstItem + kPageStep); break;
    case VirtualKey::End: ScrollTo(kLastItem); break;
    case VirtualKey::Home: ScrollTo(0); break;
    case VirtualKey::Up: ScrollTo(m_firstItem - m_columns); break;
    case VirtualKey::Down: ScrollTo(m_firstItem + m_columns); break;
    case VirtualKey::F2:
    case VirtualKey::F3:
    case VirtualKey::F4:
    case VirtualKey::F5:
        // Only the bare function keys go to the chart page; with a modifier they are handled as on
        // other pages.
        if (!key.modifiers)
            return PassKeyToChartPage(key);
        return CViewCutPage::RouteKeyToFocusPage(key);
    default: return CViewCutPage::RouteKeyToFocusPage(key);
    }
    // The base class sees the scrolling keys too, but its result does not count: the page has
    // already used the key.
    CViewCutPage::RouteKeyToFocusPage(key);
    return true;
}

// False when there is no frame or no chart page to take the key, in which case this page's stock
// and the key have gone nowhere.
bool CQXGraphicFinanceView::PassKeyToChartPage(const KeyEvent& key)
{
    PageFrame* frame = GetChildFrame();
    PageFrame* charts = frame ? frame->GetViewById(ViewId::TechAnalysis, true) : nullptr;
    CViewCutPage* page = charts ? charts->GetCurrentCutPage() : nullptr;
    if (!page)
        return false;
    if (m_stock) {
        // The record may go with the page that the chart page turns into.
        const StockRecord stock = *m_stock;
        page->SetPageStock(stock);
    }
    // The stock was handed over first, so the key acts on the stock shown here and not on the
    // chart page's former one.
    charts->ActivateFrame();
    page->RouteKeyToFocusPage(key);
    return true;
}

int CQXGraphicFinanceView::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (kind != DragKind::Stock)
        return CViewCutPage::OnCompileDragData(kind, data);
    static const std::map<QString, VirtualKey> kFunctionKeyNumbers{
        {"03", VirtualKey::F3}, {"04", VirtualKey::F4}, {"05", VirtualKey::F5}};
    // The order of the tests matters: "03" without a stock becomes F3, other texts of up to two
    // characters go to the base class, and only then is a stock looked for. The result is 0 when
    // none is found and 1 when one is shown.
    if (data.stock.IsEmpty()) {
        if (const auto found = kFunctionKeyNumbers.find(data.text); found != kFunctionKeyNumbers.end())
            return PassKeyToChartPage({found->second});
    }
    if (data.text.size() <= 2 && data.stock.IsEmpty())
        return CViewCutPage::OnCompileDragData(kind, data);
    const StockRecord* stock = FindTypedStock(data);
    if (!stock)
        return 0;
    const StockRecord record = *stock;
    SetStock(record, false);
    return 1;
}

void RegisterFinanceView()
{
    // The template refers to the class by its name, so both strings must stay the same.
    GetViewClasses().Register<CQXGraphicFinanceView>("CQXGraphicFinanceView");
    RegisterTemplateById(ViewId::FinanceFigures, "CQXGraphicFinanceView");
}

} // namespace kav
