// What a K-line figure finds under the mouse, and what it tells about it.

#include "chart/figure/bar_tips.h"
#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/data/bar_marks.h"
#include "chart/kline/kline_data_set.h"
#include "chart/painter/chart_figure_painter.h"
#include "chart/painter/series_hits.h"

#include <QPolygon>
#include <QRegion>

#include <cmath>

namespace kav {

// Paints nothing despite its name: it asks the painter whether pos lies on the line, and returns
// what the hit test finds.
std::optional<int> CDrawTechKLine::DrawSeries(const SeriesWindow& window, const FormulaLine& line, int lineId,
                                              QPoint pos) const
{
    if (window.first < 0)
        return std::nullopt;
    return GetPainter()->HitTestValueLine(window, line, lineId, pos, PaintFlag::KeepHighlight);
}

std::optional<int> CDrawTechKLine::DrawSeriesMarks(const SeriesWindow& window, QPoint pos) const
{
    if (m_set->Count() == 0 || window.first < 0)
        return std::nullopt;
    return GetPainter()->HitTestCandles(window, *m_set, pos, PaintFlag::KeepHighlight)
               ? std::optional(CFigurePainter::kBarsLineId)
               : std::nullopt;
}

std::optional<int> CDrawTechKLine::HitTestLines(QPoint pos) const
{
    if (!m_indicator->IsDisplayed())
        return std::nullopt;
    // The lines are asked in their order, and the first one under the point is taken.
    struct Target : LineHitTarget {
        // The window is taken once, when the target is built, so that all the lines of one test
        // are measured against the same bars. The indicator calls back for the bars and lines, as
        // it does when DrawLines paints them.
        const CDrawTechKLine& figure;
        const SeriesWindow window;
        const QPoint pos;
        Target(const CDrawTechKLine& owner, QPoint at) : figure(owner), window(owner.GetSeriesWindow()), pos(at) {}
        bool HitsBars() const override
        {
            return !figure.IsFinanceMode() && figure.DrawSeriesMarks(window, pos).has_value();
        }
        bool HitsLine(const FormulaLine& line, int index, int place) const override
        {
            // Special indicators are painted as icons rather than lines, so their hit test looks
            // for the signals and needs no share of the window.
            if (figure.m_indicator->HasKind(IndicatorKind::Special))
                return HitTestSignals(window, line, *figure.m_set, pos).has_value();
            return figure.DrawSeries(figure.GetLineWindow(window, place), line, index, pos).has_value();
        }
    } target(*this, pos);
    return m_indicator->HitTestLines(target, target.window.first, target.window.End() - target.window.first);
}

// Tests a point against a region built around one value of a line: a small box at the bar, plus
// half of the segment towards either neighbour. The far halves belong to the neighbouring bars,
// which are tested by their own index. A neighbour with a value of zero or less, or without a
// place on screen, adds nothing.
bool CDrawTechKLine::HitTestLine(int x, int y, int index, int value, int prevValue, int nextValue) const
{
    const CFigurePainter& painter = *GetPainter();
    const auto pointAt = [&](int position, int at) {
        return QPoint(TruncateToInt(GetBarX(position)), painter.ValueToPixel(at));
    };
    const QPoint p = pointAt(index, value);
    // A body width of 7 gives a half of 4, so the box is 8 pixels wide; narrow bars still get 4
    // pixels. QRect counts both corners as inside, hence the -1 on the right and the +1 below,
    // which makes the box 4 pixels high.
    const int half = std::max(2, TruncateToInt(m_bodyWidth * 0.5F + 0.5F));
    QRegion region(QRect(QPoint(p.x() - half, p.y() - 2), QPoint(p.x() + half - 1, p.y() + 1)));
    // The half of the segment to a neighbour nearest to the point, widened to about two pixels on either side.
    const auto addHalfSegment = [&](int neighbour, int neighbourValue) {
        if (neighbourValue <= 0 || GetBarX(neighbour) < 0)
            return;
        const QPoint q = pointAt(neighbour, neighbourValue);
        const int dx = std::abs(p.x() - q.x());
        const int dy = std::abs(p.y() - q.y());
        // A level or upright segment adds no area; the box around the point is then all there is
        // on that side.
        if (dx < 1 || dy < 1)
            return;
        const double n = 1 / std::sqrt(double(dx) * dx + double(dy) * dy);
        // The shift is the segment turned by a right angle and scaled to a length of 2. For dx 30
        // and dy 40 the length is 50, so across is 1.6 rounded to 2 and down is 1.2 rounded to 1.
        // The floor of 1 keeps steep and flat segments from collapsing to a line.
        const int across = std::max(1, TruncateToInt(2 * dy * n + 0.5));
        const int down = std::max(1, TruncateToInt(2 * dx * n + 0.5));
        // Square to the segment: a rising segment is widened up-left and down-right, a falling one the other way.
        const bool sameSense = (p.x() - q.x() > 0) == (p.y() - q.y() > 0);
        const QPoint shift(across, sameSense ? -down : down);
        const QPoint middle = (p + q) / 2;
        const auto clamped = [](QPoint at) { return QPoint(std::max(at.x(), 0), std::max(at.y(), 0)); };
        region += QRegion(
            QPolygon({clamped(middle + shift), clamped(p + shift), clamped(p - shift), clamped(middle - shift)}));
    };
    addHalfSegment(index - 1, prevValue);
    addHalfSegment(index + 1, nextValue);
    return region.contains(QPoint(x, y));
}

// Asks in order of precedence: the marks of the bar first, then the line under the pointer. Once a
// bar exists the result is true even if nothing was hit, since the pointer's value may still fill
// the tip.
bool CDrawTechKLine::GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos)
{
    const KLineRecord* bar = m_set->At(index);
    if (!bar)
        return CQXMinuteFigure::GetDataTipTexts(texts, index, pos);
    if (GetMarkTip(texts, index, pos))
        return true;
    texts = {};
    if (const std::optional<int> line = HitTestLines(pos); line && m_indicator->IsMainChart())
        texts = {m_indicator->GetName(), FormatBarTip(*m_set, index, {m_priceDivisor, m_priceDecimals})};
    else if (line)
        texts = MakeIndicatorTip(*m_indicator, *m_indicator->GetLine(*line), index, bar->date, m_priceDecimals);
    // Over a bar, on a line or not, the tip carries the value and the percentage of the pointer's height.
    if (const std::optional<CursorValueTexts> values = GetPainter()->FormatCursorValueText(pos.y())) {
        texts.leftValue = values->value;
        texts.rightValue = values->percent;
    }
    return true;
}

// Finds the row of marks under the pointer, then the bar whose mark it shows. The rows exist for
// the main chart alone, and false sends GetDataTipTexts on to the lines.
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
        // The row holds both the ex-rights days and the screening hints; a hint wins where a bar has both.
        const std::optional<int> marked = FindMarkedBar(*m_set, index, kBarExRights | kBarScreeningHint);
        if (!marked)
            return false;
        const KLineRecord& record = m_set->records[*marked];
        if (record.flags & kBarScreeningHint) {
            // The pointer form of any_cast gives null when the entry holds another type; the code
            // then falls through to the ex-rights data of the same bar.
            if (const auto* hint = std::any_cast<ScreeningHint>(&record.marks->seriesEntry)) {
                texts = {"选股提示", FormatScreeningHintTip(*hint)};
                return true;
            }
        }
        if (!(record.flags & kBarExRights) || !record.marks->exRights)
            return false;
        texts = {"除权日提示", FormatExRightsTip(*record.marks->exRights)};
        return true;
    }
    case MarkRow::Memo: {
        // Memos are looked up for the bar at index itself, while the other two rows take the bar
        // that FindMarkedBar returns, which may be absent.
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
        texts = {QString(), FormatNumberedLines(items->titles, false)};
        return true;
    }
    }
    return false;
}

} // namespace kav
