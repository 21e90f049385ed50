/*
 * Draws lists that are split into pages under a title band, and builds two of them: the brokers on
 * one side of a Hong Kong stock's queue, and the securities related to a stock. BuildColumns fixes
 * the grid, SetItems lays the items into a flat buffer of whole pages, and ShowPage copies one
 * page into the table's cells. Mouse hits go the way back from cell to item, whose key then drives
 * tips and messages to the main window. A change of grid clears the list, which must then be built
 * again.
 */
#include "column/hongkong/paged_lists.h"

#include "column/table/table_item.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/packet_body.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "formula/records/channels.h"
#include "foundation/codes/code_table.h"
#include "foundation/hongkong/brokers.h"
#include "foundation/hongkong/hk_static.h"
#include "platform/gbk.h"
#include "uikit/tips/data_tip.h"

#include <QWidget>

namespace kav {
namespace {

constexpr int kCodeColumns = 4;
constexpr int kNameColumns = 2;
constexpr int kDescriptionRows = 2;
constexpr int kMaxBrokers = 80;
constexpr int kSeatBytes = 4;
constexpr int kBrokerRecordSize = 8;
// Counts from the start of the packet, while kBrokerCountOffset, with the same value, counts from
// the start of a stock's entry.
constexpr int kAnswerCountOffset = 16;
constexpr int kFirstEntryOffset = 20;
constexpr int kBrokerCountOffset = 16;
constexpr Color kBrokerBand{0xFFCECE};

int BrokerRows()
{
    return GetPublicData()->TestStyleFlags(PageStyleFlag::HongKongLayout) ? 10 : 7;
}

void PostToMainWindow(const CQXView* view, DragKind kind, const DragDataInfo& data)
{
    if (view && view->GetWindow())
        PostDragData(view->GetWindow()->window(), kind, data);
}

} // namespace

CDrawRHKPagedList::CDrawRHKPagedList(const QString& title, int rows, FontId font)
    : m_title(title), m_font(font), m_rows(rows)
{
    // The rows per group are those of the set-up.
    AddStyle(TableStyle::FixedRows);
}

bool CDrawRHKPagedList::BuildColumns(int rows, int columns, unsigned columnFlags, int extraRows)
{
    // At least one of each, because both are used as divisors further down.
    m_rows = std::max(rows, 1);
    m_columns = std::max(columns, 1);
    // The one row more is the title band in row 0; `extraRows` adds room below the list.
    TableSetupParams setup{.rowsPerGroup = m_rows + 1 + extraRows,
                           .groups = 1,
                           .font = m_font,
                           .style = 0xFFFF,
                           .frame = {6, 1, 1, ColorId::HorizontalLine, ColorId::VerticalLine}};
    for (int column = 0; column < m_columns; ++column)
        setup.columns.push_back(InitTableItemDef(0, "123456", columnFlags, TextFlag::Left, ColorId::FixedText, {}));
    setup.rows = {InitTableItemDef(0, {}, ItemFlag::None, TextFlag::Right, ColorId::FixedText, {})};
    const bool done = SetupTable(std::move(setup));
    ClearList();
    return done;
}

void CDrawRHKPagedList::ClearList()
{
    ClearCells();
    // The band and the rows of one page.
    for (int column = 0; column < m_columns; ++column)
        SetCellText(column, m_rows, {});
    m_items.clear();
    m_list.clear();
    m_pageCount = 0;
}

int CDrawRHKPagedList::GetPageCount() const
{
    // An empty list still has one page, which gives ShowPage a valid range to clamp to.
    return std::max(m_pageCount, 1);
}

void CDrawRHKPagedList::SetItemCount(int count)
{
    const int perPage = GetItemsPerPage();
    // Rounds up and adds to the pages already counted: with 28 places a page, 29 items add two
    // pages and 0 items none. For a fresh count m_pageCount must be 0 first, as in SetItems.
    m_pageCount += (std::max(count, 0) + perPage - 1) / perPage;
    m_list.resize(qsizetype(perPage) * GetPageCount());
}

void CDrawRHKPagedList::SetItemText(int item, int line, const QString& text)
{
    const qsizetype index =
        qsizetype(line) * m_columns + item % m_columns + qsizetype(item / m_columns) * GetItemsPerPage();
    if (line >= 0 && item >= 0 && index < m_list.size())
        m_list[index] = text;
}

void CDrawRHKPagedList::ShowPage(int page)
{
    // -1 stands for the page in sight, or for the first one when the list no longer reaches that
    // far.
    if (page == -1)
        page = m_page < GetPageCount() ? m_page : 0;
    m_page = std::clamp(page, 0, GetPageCount() - 1);
    const int perPage = GetItemsPerPage();
    for (int cell = 0; cell < perPage; ++cell) {
        const qsizetype index = qsizetype(m_page) * perPage + cell;
        SetCellText(cell % m_columns, 1 + cell / m_columns, index < m_list.size() ? m_list[index] : QString());
    }
    if (IsVisible())
        Invalidate();
}

void CDrawRHKPagedList::SetItems(std::vector<Item> items, int pageItems)
{
    m_pageCount = 0;
    m_list.clear();
    // `pageItems` alone sets the number of pages and may exceed the number of items; items beyond
    // the room it makes are cut below.
    SetItemCount(pageItems);
    m_items = std::move(items);
    if (const int room = GetPageCount() * GetItemsPerPage(); std::ssize(m_items) > room)
        m_items.resize(room);
    // Items run down a column, then down the next, then on to the next page.
    for (int item = 0; item < std::ssize(m_items); ++item) {
        const QChar mark = GetRowMarkChar(m_items[item].group % 3);
        SetItemText(item / m_rows, item % m_rows, mark + QString(' ') + m_items[item].text);
    }
    ShowPage(-1);
}

int CDrawRHKPagedList::GetNaturalHeight() const
{
    return (m_rows + 1) * RowHeight();
}

Rect CDrawRHKPagedList::ListRect() const
{
    return {m_rect.left, m_rect.top + RowHeight(), m_rect.right, m_rect.top + (m_rows + 1) * RowHeight()};
}

Rect CDrawRHKPagedList::ArrowRect(bool forward) const
{
    Rect cell;
    GetCellRect(forward ? m_columns - 1 : 0, 0, cell);
    return cell;
}

Rect CDrawRHKPagedList::GetItemRect(int item) const
{
    if (item / GetItemsPerPage() != m_page)
        return {};
    const int onPage = item % GetItemsPerPage();
    Rect cell;
    GetCellRect(onPage / m_rows % m_columns, 1 + onPage % m_rows, cell);
    return cell;
}

std::optional<int> CDrawRHKPagedList::HitTestItem(QPoint pos) const
{
    // Taking off one row of cells skips the band, whose own cells become negative. The row-wise
    // cell is then turned into a column-wise item: on page 1 of a grid of 7 rows and 4 columns,
    // cell 8 is column 0, row 2, so item 28 + 0 + 2 = 30.
    const int cell = HitTestCell(pos) - m_columns;
    if (cell < 0 || cell >= GetItemsPerPage())
        return std::nullopt;
    const int item = m_page * GetItemsPerPage() + cell % m_columns * m_rows + cell / m_columns;
    if (item < std::ssize(m_items) && !m_items[item].key.isEmpty())
        return item;
    return std::nullopt;
}

Color CDrawRHKPagedList::BandColor() const
{
    return SchemeColor(ColorId::HkRelatedTitleBackground);
}

bool CDrawRHKPagedList::OnLButtonDown(const MouseEvent& event, CQXView*)
{
    // The difference is 1 for forward, -1 for back and 0 elsewhere; with a single column both
    // arrows share a cell and cancel out. Going back from page 0 passes -1, which ShowPage reads
    // as the page in sight, so the list stays put, though the click is still taken.
    const int step = ArrowRect(true).Contains(event.pos) - ArrowRect(false).Contains(event.pos);
    if (step != 0)
        ShowPage(m_page + step);
    return step != 0;
}

void CDrawRHKPagedList::Draw(CQXDC& dc, CQXView* view)
{
    // The cells first, with their colour marks; then the band over row 0.
    CDrawRTable::Draw(dc, view);
    const CanvasState state(dc);
    const Rect list = ListRect();
    // The band reaches one pixel above the table and four past its right edge.
    const Rect band{m_rect.left, m_rect.top - 1, m_rect.right + 4, list.top};
    dc.IntersectClip({band.left, band.top, band.right, m_rect.bottom});
    if (const Rect clip = dc.GetClipBox(); clip.IsEmpty() || !clip.Intersects(band) || clip.bottom < band.bottom)
        return;
    dc.FillSolidRect(band, BandColor());
    dc.SelectPen(SchemePen(ColorId::HorizontalLine));
    dc.DrawLine(band.left, band.bottom - 1, band.right, band.bottom - 1);
    dc.SelectFont(SchemeFont(FontId::FixedText));
    for (const bool forward : {false, true}) {
        const bool enabled = forward ? m_page < GetPageCount() - 1 : m_page > 0;
        dc.SetTextColor(SchemeColor(enabled ? ColorId::PageArrowEnabled : ColorId::PageArrowDisabled));
        // Each arrow is centred in an outer quarter: in a band 200 wide, from 150 on and up to 50.
        // A click counts in the whole end cell that ArrowRect gives.
        const int quarter = band.Width() / 4;
        dc.DrawText(forward ? ">>>" : "<<<",
                    forward ? band.Adjusted(band.Width() - quarter, 0, 0, 0)
                            : band.Adjusted(0, 0, quarter - band.Width(), 0),
                    kTextCenter);
    }
    dc.SetTextColor(SchemeColor(ColorId::HkRelatedTitleText));
    dc.DrawText(m_title, {band.left, std::max(band.top + 1, 1), band.right, band.bottom}, kTextCenter);
}

void CDrawRHKPagedList::DrawColumnLines(CQXDC& dc, int bottom) const
{
    Pen pen = SchemePen(ColorId::HorizontalLine);
    pen.style = PenStyle::Dot;
    dc.SelectPen(pen);
    const int top = ListRect().top;
    for (int column = 1; column < m_columns; ++column) {
        // Integer division makes equal columns and leaves the remainder to the last: a width of
        // 203 gives (203 - 1) / 4 = 50, so lines at 50, 100 and 150.
        const int x = m_rect.left + column * ((m_rect.right - m_rect.left - 1) / m_columns);
        dc.DrawLine(x, top, x, bottom);
    }
}

CDrawRHKBrokerQueue::CDrawRHKBrokerQueue(Side side, NameMode mode)
    : CDrawRHKPagedList(side == Side::Buy ? "买入经纪" : "卖出经纪", BrokerRows(), FontId::HkRanking), m_side(side),
      m_mode(mode)
{
    SetName("[港股-经纪龙虎榜]");
    AddStyle(TableStyle::FixedRows);
}

bool CDrawRHKBrokerQueue::BuildRows(CQXView*, NameMode mode)
{
    m_mode = mode;
    return BuildColumns(BrokerRows(), mode == NameMode::Seats ? kCodeColumns : kNameColumns,
                        ItemFlag::Painted | ItemFlag::EqualShare, 0);
}

Color CDrawRHKBrokerQueue::BandColor() const
{
    return kBrokerBand;
}

void CDrawRHKBrokerQueue::Draw(CQXDC& dc, CQXView* view)
{
    CDrawRHKPagedList::Draw(dc, view);
    // The columns stay divided below the last line, down to the foot of what is painted.
    DrawColumnLines(dc, dc.GetClipBox().bottom);
}

void CDrawRHKBrokerQueue::SetNameMode(NameMode mode)
{
    // The order matters: BuildRows changes the grid and clears the list, then BuildList lays out
    // the kept seats in the new mode without a new request.
    BuildRows(View(), mode);
    BuildList();
}

void CDrawRHKBrokerQueue::SetStocks(const StockRecord* list, int count, CQXView* view)
{
    CDrawRTable::SetStocks(list, count, view);
    // Only the display is cleared; m_seats stays, and BuildList compares its stock before showing
    // it.
    ClearList();
}

void CDrawRHKBrokerQueue::MakeDataRequest(RequestCycle& cycle)
{
    if (const StockRecord* stock = GetStockInfo())
        cycle.Add(BuildStockRequest({.type = RequestType::HKBrokerQueue,
                                     .requestId = cycle.id,
                                     .owner = GetOwnerValue(),
                                     .stock = stock->stockCode}));
}

void CDrawRHKBrokerQueue::OnData(const CommEvent& event, CQXView*)
{
    const Answer answer(event.data);
    if (answer.head.type == RequestType::HKBrokerQueue && GetStockInfo() && IsCurrentAnswer(answer) &&
        IsAnswerForStock(answer))
        KeepAnswer(answer);
}

void CDrawRHKBrokerQueue::KeepAnswer(const Answer& answer)
{
    // An answer without entries, or without one for this stock, leaves the earlier queue as it is;
    // only an entry that is found replaces it.
    if (ByteReader(answer.bytes).At(kAnswerCountOffset).I32() < 1)
        return;
    const int offset = FindStockVarEntry(answer);
    if (offset < 0)
        return;
    // The offset found counts from the first entry: an offset of 32 leads to 20 + 32 + 16 = 68,
    // where the broker count stands.
    ByteReader in = ByteReader(answer.bytes).At(kFirstEntryOffset + offset + kBrokerCountOffset);
    const int count = in.I32();
    m_entryStock.reset();
    m_seats.clear();
    // An entry with more brokers than a queue can hold is not kept, and the list shows none.
    if (count >= 1 && count <= kMaxBrokers) {
        m_entryStock = GetStockInfo()->stockCode;
        // The reads take 4, 2 and 2 bytes and so use up the record; their order is its layout. The
        // side is not checked here, but BuildList passes over seats of any side except its own.
        for (ByteReader record : in.Records(count, kBrokerRecordSize)) {
            const QString number = record.Text(kSeatBytes);
            const auto side = static_cast<Side>(record.U16());
            m_seats.push_back({number, side, record.I16()});
        }
    }
    BuildList();
}

void CDrawRHKBrokerQueue::TakeOver(const CDrawRHKBrokerQueue& other)
{
    // From itself, or from a queue that holds no entry, there is nothing to take, and the own
    // seats stay. An entry for another stock empties them below.
    if (&other == this || !other.m_entryStock)
        return;
    m_entryStock.reset();
    m_seats.clear();
    if (GetStockInfo() && *other.m_entryStock == GetStockInfo()->stockCode) {
        m_entryStock = other.m_entryStock;
        m_seats = other.m_seats;
    }
    BuildList();
}

void CDrawRHKBrokerQueue::BuildList()
{
    std::vector<Item> items;
    std::optional<int> level;
    int group = -1;
    int sideCount = 0;
    // The kept queue outlives a change of stock, but only the own stock's is shown.
    const bool own = m_entryStock && GetStockInfo() && *m_entryStock == GetStockInfo()->stockCode;
    for (const Seat& seat : own ? m_seats : std::vector<Seat>{}) {
        if (seat.side != m_side)
            continue;
        ++sideCount;
        // Stores the new level and compares it with the one before in a single step. `level`
        // starts without a value, so the first seat gets a header too: levels 0, 0, 1 give two. A
        // level that came back after another would get a second header.
        if (std::exchange(level, seat.level) != seat.level)
            items.push_back(
                {QString("%1%2s").arg(m_side == Side::Buy ? " -" : " +").arg(std::abs(seat.level)), ++group});
        if (seat.number.isEmpty())
            continue;
        // A seat that the broker table lacks is shown by its number. The key is the number in each
        // mode, so clicks work on names as well.
        const BrokerRecord* broker = m_mode != NameMode::Seats ? FindBroker(seat.number) : nullptr;
        items.push_back({!broker                       ? seat.number
                         : m_mode == NameMode::Chinese ? broker->chineseName
                                                       : broker->englishName,
                         group, seat.number});
    }
    // The pages count the level headers too, so that no broker of a long queue is dropped.
    const int placed = int(items.size());
    // The size has to be read before this call: arguments are evaluated in no fixed order, so
    // beside the move it could be that of an emptied vector.
    SetItems(std::move(items), std::max(placed, sideCount));
}

bool CDrawRHKBrokerQueue::IsListHeaderText(const QString& text)
{
    return text.size() <= 3 || (text.endsWith('s') && (text.contains('+') || text.contains('-'))) ||
           text == GetEmptyValueText();
}

bool CDrawRHKBrokerQueue::OnLButtonRelease()
{
    CloseDataTip();
    return true;
}

QString CDrawRHKBrokerQueue::BrokerTipText(const QString& seat)
{
    const BrokerRecord unknown{.englishName = "无", .chineseName = "无"};
    const BrokerRecord* found = FindBroker(seat);
    const BrokerRecord& broker = found ? *found : unknown;
    QString text = QString("经纪名：%1\r\nName:%2\r\n代码：").arg(broker.chineseName, broker.englishName);
    for (const QString& number : broker.seats)
        text += number + ' ';
    return text;
}

bool CDrawRHKBrokerQueue::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    const std::optional<int> item = HitTestItem(event.pos);
    // The cell text is put together again as SetItems wrote it, because IsListHeaderText counts
    // the mark and the space in its length test. OnLButtonUp closes the tip.
    if (item && !IsListHeaderText(GetRowMarkChar(GetItems()[*item].group % 3) + QString(' ') + GetItems()[*item].text))
        ShowDataTipAt(QCursor::pos(), "经纪信息", BrokerTipText(GetItems()[*item].key), TipFlag::AtOnce);
    return CDrawRHKPagedList::OnLButtonDown(event, view);
}

bool CDrawRHKBrokerQueue::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    OnLButtonRelease();
    // With names the title row has two cells, and a release on its second, the forward arrow, is taken.
    if (m_mode != NameMode::Seats && ArrowRect(true).Contains(event.pos))
        return true;
    const std::optional<int> item = HitTestItem(event.pos);
    if (!item || !FindBroker(GetItems()[*item].key))
        return false;
    PostToMainWindow(view, DragKind::BrokerSeat, DragDataInfo::ForText(GetItems()[*item].key));
    return true;
}

CDrawRHKRelated::CDrawRHKRelated() : CDrawRHKPagedList("相关证券", 3, FontId::FixedText)
{
    SetName("[港股-相关股票页]");
}

bool CDrawRHKRelated::BuildRows(CQXView*, int rows)
{
    // The description stands in the rows below the codes.
    return BuildColumns(rows, kCodeColumns, ItemFlag::Painted | ItemFlag::Fill | ItemFlag::EqualShare,
                        kDescriptionRows);
}

int CDrawRHKRelated::GetNaturalHeight() const
{
    return CDrawRHKPagedList::GetNaturalHeight() + kDescriptionRows * RowHeight();
}

void CDrawRHKRelated::SetStocks(const StockRecord* list, int count, CQXView* view)
{
    CDrawRTable::SetStocks(list, count, view);
    // An empty selection keeps the list and the description of the stock before.
    if (!list || count < 1)
        return;
    const std::optional<HKStaticRecord> found = GetHKStaticRecord(list[0].stockCode);
    BuildList(found ? &*found : nullptr);
}

QString CDrawRHKRelated::GetDescription(const HKStaticRecord* record)
{
    return record ? record->description : QString();
}

void CDrawRHKRelated::BuildList(const HKStaticRecord* found)
{
    m_description = GetDescription(found);
    const HKStaticRecord record = found ? *found : HKStaticRecord();
    std::vector<Item> items;
    int group = 0;
    // Only the first pair is spelled out; it fixes the element type that the other braces convert
    // to.
    for (const auto& [header, codes] : {std::pair{"股票", &record.relatedShares},
                                        {"认购证", &record.callWarrants},
                                        {"认沽证", &record.putWarrants}}) {
        if (!codes->empty())
            items.push_back({header, group});
        for (const StockCode& code : *codes)
            items.push_back({code.GetTrimmedCode(), group, code.GetTrimmedCode()});
        // Counts on for an empty group too, so that each kind keeps its own mark: shares 0, calls
        // 1, puts 2.
        ++group;
    }
    const int codes = int(record.relatedShares.size() + record.callWarrants.size() + record.putWarrants.size());
    // The pages count the three group headers whether or not a group has codes.
    ClearList();
    SetItems(std::move(items), found ? codes + 3 : GetItemsPerPage());
    // SetItems stays on the page in sight if it still exists, but a new stock has to start on the
    // first.
    ShowPage(0);
}

void CDrawRHKRelated::Draw(CQXDC& dc, CQXView* view)
{
    CDrawRHKPagedList::Draw(dc, view);
    // The description lies below the list, where the table is tall enough to have room for it.
    const int top = ListRect().bottom;
    if (top >= m_rect.bottom || top >= dc.GetClipBox().bottom)
        return;
    // The solid line comes before DrawColumnLines, which leaves its dotted pen selected.
    dc.SelectPen(SchemePen(ColorId::HorizontalLine));
    dc.DrawLine(m_rect.left, top, m_rect.right, top);
    DrawColumnLines(dc, top);
    dc.SetTextColor(SchemeColor(ColorId::FixedText));
    dc.DrawText(m_description, {m_rect.left, top + 2, m_rect.right, m_rect.bottom}, TextFlag::WordBreak);
}

bool CDrawRHKRelated::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    const std::optional<int> item = HitTestItem(event.pos);
    // A code that the code table lacks opens the default stock.
    if (const StockRecord* stock =
            item ? FindStockRecord(GetItems()[*item].key, kAnyMarket, SearchBy::Code, Fallback::DefaultStock) : nullptr)
        PostToMainWindow(view, DragKind::Stock, DragDataInfo::ForStock(stock->stockCode));
    // Runs for the paging arrows. Its answer is dropped, so the press is reported as not taken
    // even when it posted a stock or turned the page.
    CDrawRHKPagedList::OnLButtonDown(event, view);
    return false;
}

} // namespace kav
