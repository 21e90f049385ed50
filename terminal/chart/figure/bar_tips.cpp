/*
 * Builds the texts of the mouse tips for bars, indicators and events, and works out which mark
 * icon a pixel position belongs to. The formatters read their arguments and return new strings, so
 * they hold no state and can be called in any order. FindMarkRow works on pixels alone, while
 * FindMarkedBar works on record indexes and flag bits. Tips of several lines are joined by a
 * carriage return and line feed.
 */
#include "chart/figure/bar_tips.h"

#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/kline_data_set.h"
#include "formula/language/expression.h"
#include "platform/numbers.h"

#include <QStringList>

namespace kav {
namespace {

constexpr char kLineBreak[] = "\r\n";
constexpr int kIconSize = 16;
constexpr int kMarkRowHeight = kIconSize + 1;
/// Narrow bars are smaller than their icons, so a mark is also found from this many bars away.
constexpr int kMarkReach = 3;
/// The markets whose amounts are kept in hundreds of thousands instead of thousands.
constexpr std::uint16_t kLargeAmountMarket = 0x4660;
// Drops the low four bits of a market type, so 0x4660 to 0x466F all count as the large-amount
// market.
constexpr std::uint16_t kMarketMask = 0xFFF0;

QString DateLine(std::uint32_t date)
{
    return Sprintf("日   期:  %u ", date);
}

QString ValueLine(const FormulaLine& line, int index, int decimals)
{
    // A line without a value at this bar still shows its name and colon, with nothing after them.
    const double value = line.data.ValueOrNoData(index);
    return line.name + ':' + (IsValidValue(value) ? Sprintf("%-10.*f ", decimals, value) : QString());
}

QString TradeSignalText(const CTechAnalysisObj& system, int index)
{
    QString text;
    // A later line overwrites the text of an earlier one, so the last drawn line with a signal at
    // the bar decides. Without a signal the text stays empty.
    for (const FormulaLine& line : system.Lines()) {
        if (line.TestStyle(FormulaLine::Drawn) && line.GetValue(index) != 0)
            text = line.name.compare("EXITLONG", Qt::CaseInsensitive) == 0 ? "多头/空头卖出" : "多头/空头买入";
    }
    return text;
}

} // namespace

QString FormatBarTip(const KLineDataSet& set, int index, TipPriceFormat format)
{
    const KLineRecord* bar = set.At(index);
    if (!bar)
        return {};
    // A divisor of 0 counts as 1. With the default of 1000, a stored price of 12340 is shown as
    // 12.34.
    const double divisor = format.divisor != 0 ? format.divisor : 1;
    const auto figure = [&](const char* label, double value) {
        return Sprintf("%s%-10.*f  ", label, format.decimals, value);
    };
    const bool largeAmounts = (set.code.marketType & kMarketMask) == kLargeAmountMarket;
    const KLineRecord* previous = set.At(index - 1);
    // The stored closes are compared directly because the divisor cancels out: 10500 after 10000
    // gives 5.00%. Without a valid bar before this one the change is 0.
    const double change =
        previous && IsValidBar(*previous) ? (static_cast<double>(bar->close) / previous->close - 1) * 100 : 0;
    const double shares = set.source.GetCirculatingShares();
    const QString turnover =
        IsValidFigure(shares) && shares != 0 ? Sprintf("%.3f%%", bar->volume / shares * 100) : QString();

    // The date keeps its last six digits, so 20240315 is shown as 240315. The amount is converted
    // to units of ten thousand: 12345 thousands become 1234 with the fraction cut off, and 5
    // hundred-thousands become 50.
    const QStringList lines{
        DateLine(bar->date % 1000000),
        figure("开   盘: ", bar->open / divisor),
        figure("最   高: ", bar->high / divisor),
        figure("最   低: ", bar->low / divisor),
        figure("收   盘: ", bar->close / divisor),
        Sprintf("成交量: %u  ", bar->volume),
        figure("成交额(万): ", largeAmounts ? bar->amount * 10.0 : std::trunc(bar->amount / 10.0)),
        Sprintf("涨跌幅: %.2f%%  ", change),
        Sprintf("换手率: %s  ", turnover),
    };
    return lines.join(kLineBreak);
}

DataTipTexts MakeIndicatorTip(const CTechAnalysisObj& indicator, const FormulaLine& line, int index, std::uint32_t date,
                              int decimals)
{
    const QString& name = indicator.GetName();
    if (indicator.IsShowAllLines()) {
        QStringList lines{DateLine(date)};
        for (const FormulaLine& each : indicator.Lines()) {
            if (each.TestStyle(FormulaLine::Drawn))
                lines << ValueLine(each, index, decimals);
        }
        return {name + " 指标", lines.join(kLineBreak)};
    }
    // From here on the order of the tests matters: an ordinary indicator shows the line that was
    // hit, and what remains is a special kind that has signals or notes instead of a plain value.
    if (!indicator.HasKind(IndicatorKind::Special))
        return {name + " 指标", ValueLine(line, index, decimals)};
    if (indicator.Property().Kind() == FormulaKind::System)
        return {name + "交易系统", TradeSignalText(indicator, index)};
    const CExpression* formula = indicator.GetExpression();
    if (!formula)
        return {};
    return {name + (indicator.Property().Kind() == FormulaKind::Explorer ? "条件选股" : "五彩K线"),
            formula->GetNotes()};
}

QString FormatExRightsTip(const ExRightsRecord& event)
{
    // Share counts and the dividend are stored per share and multiplied by ten to match the "每十股"
    // label, so a bonus of 0.3 reads 送3.000股. The rights price is already a price per share and is
    // not multiplied. Terms equal to 0 are left out.
    QStringList terms;
    if (event.bonusShares != 0)
        terms << Sprintf("送%.3f股", event.bonusShares * 10.0);
    if (event.rightsShares != 0)
        terms << Sprintf("配%.3f股", event.rightsShares * 10.0);
    if (event.rightsPrice != 0)
        terms << Sprintf("配股价%.3f", static_cast<double>(event.rightsPrice));
    if (event.dividend != 0)
        terms << Sprintf("红利%.3f元", event.dividend * 10.0);
    return Sprintf("%04d年%02d月%02d日除权(每十股:%s)", event.date / 10000, event.date / 100 % 100, event.date % 100,
                   terms.join(','));
}

QString FormatScreeningHintTip(const ScreeningHint& hint)
{
    return Sprintf("%04d年%02d月%02d日 %s", int(hint.date / 10000), int(hint.date / 100 % 100), int(hint.date % 100),
                   hint.text);
}

QString FormatNumberedLines(const QStringList& lines, bool breakEach)
{
    QStringList numbered;
    // The number is filled in before the text, so a "%1" inside the text is not taken for a
    // placeholder. The lines "a" and "b" give "1、a" and "2、b".
    for (qsizetype i = 0; i < lines.size(); ++i)
        numbered << QString("%1、%2").arg(i + 1).arg(lines[i].trimmed()) + (breakEach ? kLineBreak : "");
    return numbered.join(breakEach ? "" : kLineBreak);
}

std::optional<MarkRow> FindMarkRow(const Rect& plot, float barX, QPoint pos)
{
    // A negative barX means that the bar is outside the window.
    if (barX < 0 || std::abs(pos.x() - barX) > kIconSize / 2.0F || !plot.Contains(pos))
        return std::nullopt;
    // The rows are tested from the bottom edge up. With a plot from 0 to 200, y from 183 on is the
    // ex-rights row, 166 to 182 the memo row, and 0 to 15 the information row.
    if (pos.y() >= plot.bottom - kMarkRowHeight)
        return MarkRow::ExRights;
    if (pos.y() >= plot.bottom - 2 * kMarkRowHeight)
        return MarkRow::Memo;
    return pos.y() < plot.top + kIconSize ? std::optional(MarkRow::Information) : std::nullopt;
}

std::optional<int> FindMarkedBar(const KLineDataSet& set, int index, std::uint16_t flags)
{
    const auto marked = [&](int at) {
        const KLineRecord* bar = set.At(at);
        return bar && bar->marks && (bar->flags & flags);
    };
    // The bar itself has precedence. After it the scan runs from left to right, so the leftmost
    // marked neighbour is taken even if another one is nearer.
    if (marked(index))
        return index;
    for (int at = index - kMarkReach; at < index + kMarkReach; ++at) {
        if (marked(at))
            return at;
    }
    return std::nullopt;
}

} // namespace kav
