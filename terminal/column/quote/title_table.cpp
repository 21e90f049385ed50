/*
 * Paints a stock's code and name in a single row and picks the stock's mark word out of quote
 * answers. Draw takes both texts from the stock record and leaves the rectangle of the name in
 * m_marksArea, which OnLButtonDown later tests. OnQuoteData stores the mark word in m_stockMarks;
 * a click on the name hands it to GetMarksTipText, which turns its bytes into lines of text.
 * BuildRows has to run first, since Draw paints nothing until the rows are laid out.
 */
#include "column/quote/title_table.h"

#include "column/table/quote_table.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "drawbase/settings/market_names.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "platform/bytes.h"
#include "platform/ini.h"
#include "trend/stock/stock_trend.h"
#include "uikit/tips/data_tip.h"

#include <QWidget>

namespace kav {
namespace {

constexpr int kInset = 4;
constexpr int kCostTab = 40008;
constexpr int kMarksBoxWidth = 16;
// Ordered from the right end of the row leftwards: code 27 belongs to the rightmost box.
constexpr int kMarksBoxCodes[] = {27, 59, 58, 57};

} // namespace

CDrawRTitleTable::CDrawRTitleTable()
{
    AddStyle(TableStyle::CaptionColumn | TableStyle::FixedRows);
}

bool CDrawRTitleTable::BuildRows(CQXView*)
{
    using namespace ItemFlag;
    SetupTable({.columns = {InitTableItemDef(0, "股票名称", Fill | Painted, TextFlag::Right, ColorId::NameText, {})},
                .rows = {InitTableItemDef(0, "股票代码", KeepSign | EqualShare | Painted, TextFlag::Left,
                                          ColorId::NameText, ColorId::CodeText)},
                .font = FontId::NameTitle,
                .frame = {6, 1, 1, ColorId::HorizontalLine, ColorId::VerticalLine}});
    // The code takes the left half of the row as its caption. The page's view is wider than the column, so the
    // half is that of the row itself: half the view would push the row's right end out of the column.
    SetCaptionColumnWidth(GetRect().Width() / 2);
    m_built = true;
    return true;
}

void CDrawRTitleTable::SetStocks(const StockRecord* list, int count, CQXView* view)
{
    // The base takes the list even when it is null; in that case the caption and the cell below
    // keep their texts.
    CDrawRTable::SetStocks(list, count, view);
    if (!list)
        return;
    const bool any = count > 0;
    SetCaption(0, any ? list[0].stockCode.GetCode() : QString());
    // The cut to 16 characters concerns the cell text alone: Draw does not read the cell but
    // paints the name from the record.
    SetCellText(0, 0, any ? list[0].name.left(16) : QString());
    if (view)
        Repaint();
}

int CDrawRTitleTable::GetTitleHeight() const
{
    // The row has to hold both fonts that Draw uses, so the taller one counts. A fifth of it is
    // added above and below: a text height of 24 gives 24 + 2 * 4 = 32.
    const int text = std::max(CaptionFont().Height(), SchemeFont(FontId::TitleCode).Height());
    return text + 2 * (text / 5);
}

void CDrawRTitleTable::OnQuoteData(const CommEvent& event, CQXView* view)
{
    const StockRecord* stock = GetStockInfo();
    if (event.code != CommEventCode::Data || event.data.isEmpty() || !stock)
        return;
    const Answer answer(event.data);
    if (!IsCurrentAnswer(answer))
        return;
    const bool history = IsHistory();
    const ByteReader packet(answer.bytes);
    // The sixth value of the block before a domestic quote carries the marks.
    const auto takeMarks = [&](qsizetype offset) {
        // A packet that ends before the value leaves the earlier marks in place, so a short answer
        // does not wipe them.
        ByteReader in = packet.At(offset);
        const std::uint32_t marks = in.U32();
        if (in.Ok())
            m_stockMarks = marks;
    };
    // Such an answer lists quotes of several stocks. The row repaints when its own stock is among
    // them; the other entries change nothing here.
    if (IsCodeListAnswer(answer)) {
        if (history)
            return;
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
            if (IsSameStockCode(entry.code, stock->stockCode)) {
                m_stockMarks = entry.common.closedToday;
                Repaint();
                return;
            }
        }
        return;
    }
    if (!IsAnswerForMyStock(answer, stock->stockCode))
        return;
    // Live answers and those of a past day exclude each other by mode: the wrong kind returns
    // without a repaint. A type that is not named here repaints the row in both modes.
    switch (answer.head.type) {
    case RequestType::RealTime:
        if (history || packet.At(16).I16() <= 0)
            return;
        takeMarks(48);
        break;
    case RequestType::Trend:
        if (history)
            return;
        takeMarks(40);
        break;
    case RequestType::TickTrend:
        if (history)
            return;
        takeMarks(36);
        break;
    case RequestType::HistoryTrend:
    case RequestType::DayTrend: {
        if (!history)
            return;
        // A past day's trend brings no marks; the answer of another day than the chart's is dropped.
        const CQXView* chartView = view ? view->GetMainChartView() : nullptr;
        const auto* trend = chartView ? dynamic_cast<const CCutStockTrend*>(chartView->GetCurrentPanel()) : nullptr;
        // The day is compared when the main chart shows a trend panel; without one the answer is
        // taken as fitting.
        if (trend && trend->GetHistoryDay() != packet.At(16).I32())
            return;
        break;
    }
    default: break;
    }
    // Here the row repaints also while it is hidden.
    Invalidate(view);
}

QString CDrawRTitleTable::GetMarksTipText(std::uint32_t marks)
{
    static const char* const kSections[] = {"第一位", "第二位", "第三位", "第四位"};
    const IniFile ini(GetDataFile(DataPathKind::Setting, "sjsxxn.ini"));
    QString text;
    for (int position = 0; position < 4; ++position) {
        // The first position is the lowest byte: 0x2E2E4241 gives 'A', 'B', '.', '.', thus two
        // lines.
        const char mark = char(marks >> (8 * position) & 0xFF);
        // Bytes above 0x7E drop out whether char is signed or not: as negative values they lie
        // below the space, as positive ones above the tilde.
        if (mark == '.' || mark < ' ' || mark > '~')
            continue;
        const QString key(QChar::fromLatin1(mark));
        // A mark without an entry in the file still gets its line, with the bracketed character
        // alone.
        text += "[" + key + "] " + ini.Value(kSections[position], key).value_or(QString()) + "\r\n";
    }
    return text;
}

bool CDrawRTitleTable::OnLButtonDown(int tab, QPoint pos, CQXView* view)
{
    if (IsHistory())
        return false;
    // Tested before the tab, so a click on the name shows the tip on every tab and wins over a box
    // that the name reaches into.
    if (m_stockMarks != 0 && m_marksArea.Contains(pos)) {
        const QWidget* window = view ? view->GetWindow() : nullptr;
        ShowDataTipAt(window ? window->mapToGlobal(pos) : pos, "信息提示", GetMarksTipText(m_stockMarks),
                      TipFlag::AtOnce);
        return true;
    }
    if (tab != kCostTab || !m_rect.Contains(pos))
        return false;
    for (int box = 0; box < std::ssize(kMarksBoxCodes); ++box) {
        // Boxes are half open, so neighbours share no pixel. With the row's right end at 300, box
        // 0 spans 284 to 299 and sends 27, box 1 spans 268 to 283 and sends 59.
        const int right = m_rect.right - kMarksBoxWidth * box;
        if (pos.x() >= right - kMarksBoxWidth && pos.x() < right) {
            // The click counts as handled even when no host is there to take the command.
            if (CWekMainHost* host = GetMainHost(view))
                host->OnHostCommand(Command::SingleDayTrend, {.value = kMarksBoxCodes[box], .source = this});
            return true;
        }
    }
    return false;
}

void CDrawRTitleTable::Draw(CQXDC& dc, CQXView*)
{
    const StockRecord* stock = GetStockInfo();
    if (!m_built || !stock)
        return;
    const TableItemDef& def = GetItemDef(0);
    const Font oldFont = dc.SelectFont(SchemeFont(FontId::TitleCode));
    const BackgroundMode oldMode = dc.SetBkMode(BackgroundMode::Transparent);
    if (def.valueColor)
        dc.SetTextColor(SchemeColor(*def.valueColor));
    Rect area = m_rect.Deflated(kInset, 0);
    dc.FillRect(area, Brush{SchemeColor(ColorId::Background)});
    const QString code = StockCodeToText(&stock->stockCode);
    // Measured while the code's own font is selected; the name begins after this width, so
    // measuring after the switch to the caption font would misplace it.
    const int codeWidth = dc.GetTextExtent(code).width();
    const TextFormat format = TextFormat(def.align) | kTextLeft;
    dc.DrawText(code, {area.left, area.top, area.left + codeWidth + 1, area.bottom}, format);
    area.left += codeWidth + 1 + kInset;
    dc.SelectFont(CaptionFont());
    dc.DrawText(stock->GetName(), area, format);
    // The extent is taken with the caption font still selected. A name wider than the row ends at
    // the row's right edge, so the clickable area does not reach beyond what the row covers.
    m_marksArea = {area.left, area.top, std::min(area.right, area.left + dc.GetTextExtent(stock->GetName()).width()),
                   area.bottom};
    dc.SelectFont(oldFont);
    dc.SetBkMode(oldMode);
}

} // namespace kav
