/*
 * Shows one stock's order book at each trade of a day, one record per row and four text lines per
 * cell. m_date holds the day: SetPageParam sets it to the market's trading date, ShowDate moves
 * it, and the date in an answer can replace it. RequestPageData empties the table before asking,
 * BuildRequests writes the packet, and OnRecords puts the answer into m_records. While the trading
 * date is shown, OnQuote appends to the same records. FormatCell joins the lines of a cell and
 * DrawCellContent splits them again.
 */
#include "reports/detail/order_history.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/system/run_log.h"
#include "foundation/time/dates.h"
#include "grid/control/cell_text.h"
#include "uikit/dialogs/date_dialog.h"

#include <QContextMenuEvent>

namespace kav {
namespace {

// FormatCell has to yield this many lines, since SizeAllColumns takes the row height from it.
constexpr int kLinesPerCell = 4;
constexpr char kLineBreak[] = "\r\n";

QString LotsText(qint64 volume, const HisOrderRecord& record)
{
    constexpr int kSharesPerLot = 100;
    // The first character of the formatted number gives way to '?', the mark that DrawCellContent
    // reads for the colour and then hides. Without a lot size in the record a lot is 100 shares,
    // so 1500 shares give 15; futures records have a lot of 1 and keep their count.
    return '?' + FormatNumberText(double(volume), 0, record.lot > 0 ? record.lot : kSharesPerLot, 0).mid(1);
}

/// The order books of a futures or foreign-market answer (0x0608): a 16-bit count at 24, records of 58 bytes from 28
/// with the best level of each side only. Volumes are whole contracts.
std::vector<HisOrderRecord> ParseFuturesBooks(QByteArrayView answer, qint32 prevClose)
{
    constexpr int kRecordSize = 58;
    constexpr int kRecordsOffset = 28;
    ByteReader in = ByteReader(answer).At(24);
    const qint64 count = in.I16();
    in.Seek(kRecordsOffset);
    std::vector<HisOrderRecord> books;
    if (!in.Ok() || count < 1)
        return books;
    for (ByteReader record : in.RecordsUpTo(count, kRecordSize)) {
        HisOrderRecord& book = books.emplace_back(HisOrderRecord{.lot = 1, .prevClose = prevClose});
        book.minute = record.I16();
        book.volume = record.U32();
        book.price = record.I32();
        record.Skip(12); // and the open interest
        // Braced initialisers are evaluated from left to right, so the two reads follow the byte
        // order of the record. As arguments in parentheses their order would be open.
        book.bids[0] = {record.I32(), record.U32()};
        book.asks[0] = {record.I32(), record.U32()};
    }
    return books;
}

} // namespace

CGridHisBuySellOrder::CGridHisBuySellOrder(QWidget* parent) : CGridTableDetailBase(parent, 2)
{
    ChangeFlags(GridFlag::StretchColumns);
    m_commands.Add(Command::ChooseOrderDate, {.run = [this] { ChooseDate(); }});
    m_commands.Add(Command::PreviousOrderDay, {.run = [this] { ShowDate(ToQDate(m_date).addDays(-1)); }});
    m_commands.Add(Command::NextOrderDay,
                   {.run = [this] { ShowDate(ToQDate(m_date).addDays(1)); },
                    .update = [this](CommandState& state) { state.visible = m_date < TradingDate(); }});
}

QString CGridHisBuySellOrder::GetName() const
{
    return m_date == TradingDate() ? "今日买卖盘明细" : ToQDate(m_date).toString("yyyy年M月d日买卖盘明细");
}

int CGridHisBuySellOrder::TradingDate() const
{
    return GetMarketDate(GetPageParam().stock.marketType);
}

void CGridHisBuySellOrder::SetPageParam(const PageParam& page)
{
    // TradingDate reads the market from the page parameters, so the base class has to store them
    // first. The other way round, the date would be that of the previous stock's market.
    CGridTableDetailBase::SetPageParam(page);
    m_date = TradingDate();
}

void CGridHisBuySellOrder::ShowDate(QDate date)
{
    const int day = ToYyyymmdd(date);
    // Numbers of the form yyyymmdd compare in calendar order: 20240131 is less than 20240201. Day
    // 0, the day already shown and days to come change nothing.
    if (!GetFocusStock() || day == 0 || day == m_date || day > TradingDate())
        return;
    m_date = day;
    RequestPageData();
}

void CGridHisBuySellOrder::RequestPageData()
{
    if (!GetFocusStock())
        return;
    const AskedDay asked{Stock().stockCode, m_date == TradingDate() ? 0 : m_date};
    if (m_lastRequest && m_lastRequest->code == asked.code && m_lastRequest->date == asked.date)
        return;
    // The old records go before the request leaves, so they don't stand under the new day's title
    // while the answer is on its way.
    m_records.clear();
    ReloadGrid();
    m_lastRequest = asked;
    CGridTableDetailBase::RequestPageData();
    emit TitleChanged();
}

void CGridHisBuySellOrder::ChooseDate()
{
    // The modal dialog runs its own event loop, in which this grid may be destroyed and take the
    // dialog, its child, with it. The QPointer is then null, so ShowDate is not called on a dead
    // grid and the delete does nothing.
    const QPointer dialog = new CDlgHisBuySellSetDate(ToQDate(m_date), this);
    const DialogResult result = dialog->DoModal();
    if (dialog && result == DialogResult::Ok)
        ShowDate(dialog->GetDate());
    delete dialog;
}

std::vector<ColumnId> CGridHisBuySellOrder::GetColumns() const
{
    std::vector<ColumnId> ids{Column::BookTrade};
    // Level ids are consecutive. FormatCell and GetRecordSortKey subtract the first one to get the
    // index back, so FirstBookLevel + 2 is index 2, the third level.
    for (int level = 0; level < kBookDepth; ++level)
        ids.push_back(Column::FirstBookLevel + level);
    return ids;
}

RequestList CGridHisBuySellOrder::BuildRequests(quint8 requestId)
{
    const MarketType group = GetMarketGroup(Market());
    if (group != kGroupDomestic && group != kGroupHongKong && group != kGroupFutures && group != kGroupForeign)
        return {};
    const RequestType type = IsFuturesOrForeign(Market()) ? RequestType::FuturesOrders : RequestType::LargeOrders;
    const StockCode& code = Stock().stockCode;
    QByteArray packet = BuildDayDetailRequest(MakeRequestHead(type, requestId, code),
                                              {.code = code, .date = m_date == TradingDate() ? 0 : m_date});
    // The server expects this in place of the count of units.
    constexpr std::uint16_t kCountWord = 0xFFF0;
    return {packet.replace(kEchoedHeadSize, sizeof kCountWord, ByteWriter().U16(kCountWord).Take())};
}

void CGridHisBuySellOrder::OnRecords(const Answer& answer)
{
    std::optional<OrderHistory> history;
    if (answer.head.type == RequestType::FuturesOrders) {
        // The day stands where the order history has it.
        history = OrderHistory{.date = ByteReader(answer.bytes).At(20).I32(),
                               .records = ParseFuturesBooks(answer.bytes, Stock().prevClose)};
    } else if (answer.head.type == RequestType::LargeOrders || answer.head.type == RequestType::HKOrders) {
        history = ParseOrderHistory(answer.bytes);
    }
    if (!history || history->records.empty())
        return;
    m_records = std::move(history->records);
    ReloadGrid();
    // std::exchange stores the answer's day and hands back the old one, so the title changes only
    // if the two differ. A date of 0 leaves m_date as it was.
    if (history->date != 0 && std::exchange(m_date, history->date) != history->date)
        emit TitleChanged();
}

void CGridHisBuySellOrder::OnQuote(const RealTimeEntry& entry)
{
    if (entry.common.currentVolume == 0)
        return LogError("Corvel", "GridHisBuySellOrder", 597, "历史买卖盘收到错误的主推实时数据包");
    // Only a domestic share's quote carries the whole book.
    if (m_date != TradingDate() || !IsDomestic(Market()) || IsIndexType(Market()))
        return;
    const auto quote = entry.quote.As<StockQuoteRecord>();
    // The fields are filled by position and must keep the order of HisOrderRecord. The volume is
    // the day's running total, because FormatCell takes differences between records.
    const HisOrderRecord record{qint16(entry.common.minute), qint16(quote.lot), quote.volume, quote.latest,
                                Stock().prevClose,           quote.bids,        quote.asks};
    if (!m_records.empty() && m_records.back() == record)
        return;
    m_records.push_back(record);
    UpdateRows();
}

QString CGridHisBuySellOrder::FormatCell(int record, int, ColumnId id) const
{
    const HisOrderRecord& book = m_records[record];
    // On a past day a price rose or fell against that day's previous close.
    const auto price = [&, code = Stock().stockCode](qint32 value) {
        return FormatIntNumberText(value, book.prevClose > 0 ? book.prevClose : Stock().prevClose, GetPriceUnit(code),
                                   GetPriceDecimals(code));
    };
    if (id == Column::BookTrade) {
        // After a total of 1200, a total of 1500 means that 300 were traded, or 3 lots of 100. The
        // first record counts whole. In 64 bits a falling total gives a negative number and
        // doesn't wrap round.
        const qint64 traded = qint64(book.volume) - (record > 0 ? m_records[record - 1].volume : 0);
        return QStringList{MinuteText(book.minute), price(book.price), LotsText(traded, book),
                           book.price == book.bids[0].price ? "-卖" : "+买"}
            .join(kLineBreak);
    }
    const BookLevel& ask = book.asks.at(id - Column::FirstBookLevel);
    const BookLevel& bid = book.bids.at(id - Column::FirstBookLevel);
    // A futures book has its best level only.
    if (IsFuturesOrForeign(Market()) && id != Column::FirstBookLevel)
        return {};
    return QStringList{price(ask.price), LotsText(ask.volume, book), price(bid.price), LotsText(bid.volume, book)}.join(
        kLineBreak);
}

double CGridHisBuySellOrder::GetRecordSortKey(int record, ColumnId id) const
{
    return id == Column::BookTrade ? m_records[record].minute
                                   : m_records[record].asks.at(id - Column::FirstBookLevel).price;
}

void CGridHisBuySellOrder::SizeAllColumns()
{
    CGridTableDetailBase::SizeAllColumns();
    // The length of a text of several lines says nothing about its width.
    for (int column = 0; column < GetColumnCount(); ++column)
        SetColumnWidth(column, 0);
    StretchColumnsToWidth();
    // The 4 extra pixels are 2 above the text, where DrawCellContent starts, and 2 below it: a
    // font 16 high gives rows of 68.
    const int height = kLinesPerCell * GetCellFont(GetFixedRowCount(), GetFixedColumnCount()).Height() + 4;
    if (height != GetDefaultRowHeight())
        SetDefaultRowHeight(height);
}

void CGridHisBuySellOrder::DrawFixedCell(QPainter& painter, const GridItem& item)
{
    if (item.row < GetFixedRowCount())
        CGridTableDetailBase::DrawFixedCell(painter, item);
    else
        DrawCellContent(painter, item);
}

void CGridHisBuySellOrder::DrawCellContent(QPainter& painter, const GridItem& item)
{
    // The base class gets the cell's state without its text, so it paints only what lies behind
    // the lines written below.
    const GridCell blank{.state = item.cell.state};
    CGridTableDetailBase::DrawCellContent(painter,
                                          {item.row, item.column, item.rect, blank, item.header, item.printing});
    const Font& font = GetCellFont(item.row, GetFixedColumnCount());
    QRect line(item.rect.left() + 1, item.rect.top() + 2, item.rect.width() - 6, font.Height());
    for (const QString& text : CPublicData::SplitText(item.cell.text, kLineBreak)) {
        if (line.bottom() > item.rect.bottom())
            break;
        const QColor color =
            item.printing ? Qt::black : GetMarkColor(text, SchemeColor(ColorId::CurrentVolume).ToQColor());
        DrawCellText(painter, line, GetShownText(text, ColumnFlag::HideMark), item.header->GetDataFormat(), font,
                     color);
        line.translate(0, font.Height());
    }
}

void CGridHisBuySellOrder::AddKindMenuItems(MenuItems& menu, bool)
{
    constexpr std::ptrdiff_t kPosition = 3;
    MenuItems days{{"前一日", Command::PreviousOrderDay}};
    if (m_date < TradingDate())
        days.push_back({"后一日", Command::NextOrderDay});
    days.push_back({"选择日期", Command::ChooseOrderDate});
    days.push_back(Separator());
    // A menu with fewer than three entries gets the days at its end, since an iterator beyond that
    // would be invalid.
    menu.insert(menu.begin() + std::min(kPosition, std::ssize(menu)), days.begin(), days.end());
}

void CGridHisBuySellOrder::Leave()
{
    // CancelSort tells whether it had a sort to undo. In a sorted table the first key press or
    // double click therefore only cancels the sort, and the next one leaves.
    if (!CancelSort() && GetChildFrame())
        GetChildFrame()->RunGridCommand(Command::Back);
}

void CGridHisBuySellOrder::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_F5)
        Leave();
    else
        CGridTableDetailBase::keyPressEvent(event);
}

void CGridHisBuySellOrder::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (HitTestCell(event->pos()).row >= GetFixedRowCount())
        Leave();
    else
        CGridTableDetailBase::mouseDoubleClickEvent(event);
}

} // namespace kav
