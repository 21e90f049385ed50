/*
 * Builds the context menus of a chart figure as lists of items that carry a command, a check mark
 * where a current choice is known, and in one case a callback. The menu for a figure depends on
 * its role: an overlay gets its own list, while the rest share the title menu, which differs
 * between the main chart and an indicator. State is read while the list is built, so check marks
 * and enabled flags show the figure as it was then.
 */
#include "chart/figure/figure_menus.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/kline_data_set.h"
#include "chart/objects/line_tool.h"
#include "foundation/commands/command_id.h"

#include <QPointer>

namespace kav {
namespace {

MenuItem Choice(const QString& text, CommandId command, bool chosen)
{
    return {.text = text, .command = command, .checked = chosen, .radio = true};
}

/// The five kinds 28724-28728 of both menus; only the main chart's marks the present one among them.
MenuItems ChartKindItems(std::optional<ChartKind> current)
{
    static constexpr std::pair<const char*, ChartKind> kKinds[] = {
        {"Ｋ线图", ChartKind::Candles}, {"收盘价线", ChartKind::CloseLine}, {"美国线", ChartKind::Bars},
        {"宝塔线", ChartKind::Tower},   {"压缩线", ChartKind::EquiVolume},
    };
    MenuItems items;
    // The value of a ChartKind doubles as its command id, so the enumerators and the menu commands
    // have to stay equal. Without a current kind the items are plain, with neither a radio group
    // nor a check mark.
    for (const auto& [text, kind] : kKinds) {
        if (current)
            items.push_back(Choice(text, static_cast<CommandId>(kind), kind == *current));
        else
            items.push_back({text, static_cast<CommandId>(kind)});
    }
    return items;
}

CommandId CurrentScaleCommand(const CFigurePainter& painter)
{
    // The axis mode alone does not tell plain from percentage scale; in the default case the
    // ShowValues style decides between them. One command comes back in any case, so BuildScaleMenu
    // checks exactly one of its scales.
    switch (painter.GetAxisMode()) {
    case AxisMode::Log10: return Command::ProportionalScale;
    case AxisMode::NaturalLog: return Command::LogarithmicScale;
    case AxisMode::GoldenSection: return Command::GoldenSectionScale;
    case AxisMode::Quarters: return Command::EqualDivisionScale;
    default: return painter.TestStyle(PainterStyle::ShowValues) ? Command::PlainScale : Command::PercentScale;
    }
}

} // namespace

MenuItems BuildScaleMenu(const CDrawTechKLine& figure)
{
    static constexpr std::pair<const char*, CommandId> kScales[] = {
        {"普通K线", Command::PlainScale},        {"百分比线", Command::PercentScale},
        {"等比K线", Command::ProportionalScale}, {"等分K线", Command::EqualDivisionScale},
        {"对数K线", Command::LogarithmicScale},  {"黄金分割K线", Command::GoldenSectionScale},
    };
    MenuItems menu;
    for (const auto& [text, command] : kScales)
        menu.push_back(Choice(text, command, command == CurrentScaleCommand(*figure.GetPainter())));
    if (const KLineDataSet& set = figure.GetDataSet(); IsForex(set.code.marketType)) {
        // The host may be null, and the item then appears unchecked.
        menu.push_back(
            {.text = "反汇率", .command = Command::InverseRate, .checked = set.host && set.host->IsInverseRate()});
    }
    menu.push_back(Separator());
    menu.push_back(
        {.text = "坐标翻转", .command = Command::FlipScale, .checked = figure.TestFigureFlag(FigureFlag::Flipped)});
    return menu;
}

MenuItems BuildFigurePeriodMenu()
{
    // One period at a time: a choice of one.
    const auto of = [](const QString& text, Period period) {
        // The command is found by offset: Minute1 gives FirstPeriod itself, and a later period
        // lies as far beyond it as it lies beyond Minute1. The period commands must therefore be
        // numbered in the order of the Period values.
        return MenuItem{.text = text,
                        .command = Command::FirstPeriod + static_cast<int>(period) - static_cast<int>(Period::Minute1),
                        .radio = true};
    };
    return {
        {"分时走势\tF5", Command::TrendPage},
        Separator(),
        {"TICK图(&0)", Command::TickChart},
        of("1分钟图(&1)", Period::Minute1),
        of("5分钟图(&5)", Period::Minute5),
        of("15分钟图(&Q)", Period::Minute15),
        of("30分钟图(&3)", Period::Minute30),
        of("60分钟图(&6)", Period::Minute60),
        Separator(),
        of("日线图(&D)", Period::Day),
        of("周线图(&W)", Period::Week),
        of("月线图(&M)", Period::Month),
        Separator(),
        of("多周期图(&K)", Period::Multi),
    };
}

namespace {

MenuItem CopyDataItem()
{
    return {"复制数据", Command::CopyData};
}

MenuItems MainChartMenu(const CTechAnalysisObj& indicator)
{
    // The point-and-figure columns stand outside the radio group of the five bar kinds.
    MenuItems menu = ChartKindItems(indicator.GetChartKind());
    // When the columns are the present kind, none of the five radio items matches and the menu
    // opens without a check mark.
    menu.insert(menu.end(), {{"圈叉线", static_cast<CommandId>(ChartKind::OxColumns)},
                             {"删除", Command::ToggleBars},
                             Separator(),
                             CopyDataItem()});
    return menu;
}

MenuItems IndicatorMenu()
{
    return {
        CopyDataItem(),
        {"删除", Command::DeleteFigure},
        Separator(),
        {"指标用法注释", Command::ShowUsage},
        {"调整指标参数", Command::EditParameters},
        {"修改指标公式", Command::EditFormula},
        {"快速新建公式", Command::NewFormula},
    };
}

} // namespace

MenuItems BuildFigureMenu(const CDrawTechKLine& figure)
{
    // The overlay test comes first, so an overlay gets this menu even if its indicator is a main
    // chart. Its kinds are listed without a current one.
    if (figure.TestStyle(FigureStyle::Overlay)) {
        MenuItems menu{CopyDataItem(), Separator(), {"删除叠加", Command::DeleteFigure}, Separator()};
        std::ranges::copy(ChartKindItems(std::nullopt), std::back_inserter(menu));
        return menu;
    }
    return BuildTitleMenu(figure);
}

MenuItems BuildTitleMenu(const CDrawTechKLine& figure)
{
    const CTechAnalysisObj& indicator = *figure.GetIndicator();
    return indicator.IsMainChart() ? MainChartMenu(indicator) : IndicatorMenu();
}

MenuItems BuildRangeMenu()
{
    return {
        {"放大", Command::ZoomToRange}, {"阶段统计", Command::PhaseStatistics}, {"区间数据复制", Command::CopyRange}};
}

MenuItems BuildLineToolMenu(CQXMinuteFigure& figure)
{
    // The figure may be gone by the time that the menu has closed.
    const auto run = [owner = QPointer(&figure)](FigureCommand command) {
        // The QPointer is copied into the callback and turns null when the figure is destroyed, so
        // a late choice does nothing. The last argument is true for deleting all drawings and
        // false for the other two commands.
        return [owner, command] {
            if (owner)
                owner->OnFigureCommand(owner->View(), command, command == FigureCommand::DeleteAll);
        };
    };
    // May be null when no drawing is active; the properties item is then disabled, while both
    // delete items stay available.
    const CLineTool* tool = figure.GetActiveLineTool();
    return {
        {.text = "属性",
         .command = Command::DrawingProperties,
         .run = run(FigureCommand::Properties),
         .enabled = tool && tool->HasProperties(),
         .isDefault = true},
        Separator(),
        {.text = "删除", .command = Command::DeleteDrawing, .run = run(FigureCommand::Delete)},
        {.text = "全部删除", .command = Command::DeleteAllDrawings, .run = run(FigureCommand::DeleteAll)},
    };
}

} // namespace kav
