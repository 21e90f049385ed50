// What a K-line figure finds under the mouse, and what it tells about it.

#include "chart/figure/bar_tips.h"
#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/data/bar_marks.h"
#include "chart/kline/kline_data_set.h"
#include "chart/painter/chart_figure_painter.h"
#include "chart/painter/series_hits.h"

namespace kav {

std::optional<int> CDrawTechKLine::HitTestLines(QPoint pos) const
{
    if (!m_indicator->IsDisplayed())
        return std::nullopt;
    const SeriesWindow window = GetSeriesWindow();
    if (m_indicator->IsMainChart()) {
        const bool hit =
            !IsFinanceMode() && GetPainter()->HitTestCandles(window, *m_set, pos, PaintFlag::KeepHighlight);
        return hit ? std::optional(CFigurePainter::kBarsLineId) : std::nullopt;
    }
    const std::span<const FormulaLine> lines = m_indicator->Lines();
    std::optional<int> topmost;
    for (int id = 0, place = 0; id < std::ssize(lines); ++id) {
        if (!lines[id].TestStyle(FormulaLine::Drawn))
            continue;
        if (m_indicator->HasKind(IndicatorKind::Special)
                ? HitTestSignals(window, lines[id], *m_set, pos)
                : GetPainter()->HitTestValueLine(GetLineWindow(window, place++), lines[id], id, pos,
                                                 PaintFlag::KeepHighlight))
            topmost = id;
    }
    return topmost;
}

bool CDrawTechKLine::GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos)
{
    const KLineRecord* bar = m_set->At(index);
    if (!bar)
        return CQXMinuteFigure::GetDataTipTexts(texts, index, pos);
    if (GetMarkTip(texts, index, pos))
        return true;
    const std::optional<int> line = HitTestLines(pos);
    if (!line)
        return false;
    if (m_indicator->IsMainChart())
        texts = {m_indicator->Property().title, FormatBarTip(*m_set, index, {m_priceDivisor, m_priceDecimals})};
    else
        texts = MakeIndicatorTip(*m_indicator, *m_indicator->GetLine(*line), index, bar->date, m_priceDecimals);
    return true;
}

bool CDrawTechKLine::GetMarkTip(DataTipTexts& texts, int index, QPoint pos) const
{
    const KLineRecord* bar = m_set->At(index);
    const std::optional<MarkRow> row = bar && m_indicator->IsMainChart()
                                           ? FindMarkRow(GetFigurePlotRect(), GetBarXOfRecord(index), pos)
                                           : std::nullopt;
    if (!row)
        return false;
    switch (*row) {
    case MarkRow::ExRights: {
        const std::optional<int> marked = FindMarkedBar(*m_set, index, kBarExRights);
        if (!marked || !m_set->records[*marked].marks->exRights)
            return false;
        texts = {"除权日提示", FormatExRightsTip(*m_set->records[*marked].marks->exRights)};
        return true;
    }
    case MarkRow::Memo: {
        const QStringList memos =
            (bar->flags & kBarMemo) && m_set->host ? m_set->host->GetMemoTitles(bar->date) : QStringList();
        if (memos.isEmpty())
            return false;
        texts = {"备忘录提示", FormatNumberedLines(memos, true)};
        return true;
    }
    case MarkRow::Information: {
        const std::optional<int> marked = FindMarkedBar(*m_set, index, kBarInfoItem);
        const auto* items = marked ? std::any_cast<BarInfoItems>(&m_set->records[*marked].marks->info) : nullptr;
        if (!items || items->titles.isEmpty())
            return false;
        texts = {"盘后信息地雷", FormatNumberedLines(items->titles, false)};
        return true;
    }
    }
    return false;
}

} // namespace kav
