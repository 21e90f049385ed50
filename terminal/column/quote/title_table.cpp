#include "column/quote/title_table.h"

#include "column/table/quote_table.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "platform/ini.h"
#include "uikit/tips/data_tip.h"

#include <QCursor>

namespace kav {
namespace {

constexpr int kInset = 4;
constexpr int kCostTab = 40008;
constexpr int kMarksBoxWidth = 16;
constexpr int kMarksBoxCodes[] = {27, 59, 58, 57};

} // namespace

CDrawRTitleTable::CDrawRTitleTable()
{
    SetupTable({.rows = {{"股票代码", ItemFlag::KeepSign, ColorId::NameText, TextFlag::Left, ColorId::CodeText}},
                .font = FontId::NameTitle});
}

void CDrawRTitleTable::SetStocks(const StockRecord& stock)
{
    CDrawRTable::SetStocks(stock);
    SetCaption(0, stock.stockCode.GetTrimmedCode());
    SetCellText(0, 0, stock.GetName());
}

int CDrawRTitleTable::GetTitleHeight() const
{
    const int text = std::max(CaptionFont().Height(), SchemeFont(FontId::TitleCode).Height());
    return text + 2 * (text / 5);
}

void CDrawRTitleTable::OnData(const CommEvent& event, CQXView* view)
{
    const StockRecord* stock = GetStockInfo();
    if (!stock)
        return;
    const Answer answer(event.data);
    // A past day's trend brings no marks, but the row repaints when it belongs to the day shown.
    const std::optional<ShownQuote> shown = FindShownQuote(event, *stock, IsHistory(), view);
    if (!shown)
        return;
    switch (answer.head.type) {
    case RequestType::CodeList:
    case RequestType::RealTime:
    case RequestType::Trend:
    case RequestType::TickTrend:
        // The sixth value of the block before a domestic quote carries the marks.
        m_stockMarks = shown->common.closedToday;
        break;
    case RequestType::HistoryTrend:
    case RequestType::DayTrend: break;
    default: return;
    }
    Repaint();
}

QString CDrawRTitleTable::GetMarksTipText(std::uint32_t marks)
{
    static const char* const kSections[] = {"第一位", "第二位", "第三位", "第四位"};
    const IniFile ini(GetDataFile(DataPathKind::Setting, "sjsxxn.ini"));
    QString text;
    for (int position = 0; position < 4; ++position) {
        const char mark = char(marks >> (8 * position) & 0xFF);
        if (mark == '.' || mark < ' ' || mark > '~')
            continue;
        const QString key(QChar::fromLatin1(mark));
        text += "[" + key + "] " + ini.Value(kSections[position], key).value_or(QString()) + "\r\n";
    }
    return text;
}

bool CDrawRTitleTable::OnTitleClick(int tab, QPoint pos, CQXView* view)
{
    if (IsHistory() || !IsVisible())
        return false;
    if (m_stockMarks != 0 && m_marksArea.Contains(pos)) {
        ShowDataTipAt(QCursor::pos(), "信息提示", GetMarksTipText(m_stockMarks), TipFlag::AtOnce);
        return true;
    }
    if (tab != kCostTab || !m_rect.Contains(pos))
        return false;
    for (int box = 0; box < std::ssize(kMarksBoxCodes); ++box) {
        const int right = m_rect.right - kMarksBoxWidth * box;
        if (pos.x() >= right - kMarksBoxWidth && pos.x() < right) {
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
    if (!stock)
        return;
    const TableItemDef& def = GetItemDef(0);
    Rect area = m_rect.Deflated(kInset, 0);
    dc.SetTextColor(SchemeColor(def.captionColor));
    dc.SelectFont(SchemeFont(FontId::TitleCode));
    dc.DrawText(def.caption, area, kTextLeft);
    area.left += dc.GetTextExtent(def.caption).width() + 1 + kInset;
    dc.SelectFont(CaptionFont());
    dc.DrawText(stock->GetName(), area, kTextLeft);
    m_marksArea = {area.left, area.top, std::min(area.right, area.left + dc.GetTextExtent(stock->GetName()).width()),
                   area.bottom};
}

} // namespace kav
