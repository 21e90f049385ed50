#include "bars/tool_bar.h"

#include "bars/commands.h"
#include "platform/gui/commands.h"
#include "views/commands.h"

#include <QIcon>

#include <algorithm>

namespace kav {
namespace {

constexpr QSize kIconSize{18, 18};

/// Without a command it is a separator.
struct Button {
    CommandId command = 0;
    const char* icon = nullptr;
    const char* tip = nullptr;
    const char* label = nullptr; ///< shown beside the icon
};

constexpr Button kMainButtons[] = {
    {PageCommand::Back, "back", "返回"},
    {},
    {BarCommand::CustomStockQuotes, "star", "自选报价", "自选"},
    {BarCommand::ShanghaiShenzhenQuotes, "table", "沪深报价", "沪深"},
    {BarCommand::HongKongQuotes, "tower", "港股报价", "港股"},
    {BarCommand::FuturesQuotes, "barrel", "期货报价", "期货"},
    {BarCommand::ForeignQuotes, "globe", "外盘报价", "外盘"},
    {BarCommand::ForexQuotes, "exchange", "外汇报价", "外汇"},
    {BarCommand::AHComparison, "compare", "AH对照", "AH"},
    {},
    {PageCommand::TrendPage, "trend", "分时走势图", "分时"},
    {PageCommand::TechPage, "candles", "技术分析", "K线"},
    {PageCommand::MultiStockChart, "panes", "多股票组合", "多股"},
    {PageCommand::StockInfoPage, "info", "个股资料", "资料"},
    {},
    {BarCommand::PeriodMenu, "clock", "分析周期", "周期"},
    {BarCommand::TrendIndicators, "rise", "趋势指标", "趋势"},
    {BarCommand::SwingIndicators, "swing", "摆动指标", "摆动"},
    {BarCommand::VolumeIndicators, "volume", "量仓指标", "量仓"},
    {PageCommand::FormulaManager, "formula", "公式管理", "公式"},
    {BarCommand::DrawingToolBar, "pencil", "画线工具条", "画线"},
    {},
    {BarCommand::PanLeft, "left", "分析图左移"},
    {BarCommand::PanRight, "right", "分析图右移"},
    {BarCommand::ShrinkChart, "zoom_out", "分析图缩小"},
    {BarCommand::ExpandChart, "zoom_in", "分析图放大"},
    {},
    {BarCommand::SmallerFont, "font_down", "窗口字体缩小"},
    {BarCommand::LargerFont, "font_up", "窗口字体放大"},
};

/// In the order of their commands, from `PageCommand::FirstLineTool` on.
constexpr std::pair<const char*, const char*> kLineTools[] = {
    {"pointer", "选择"},
    {"speed_lines", "阻速线"},
    {"gann", "上下甘线"},
    {"segment", "线段"},
    {"line", "直线"},
    {"parallel", "平行线"},
    {"golden", "黄金分割线"},
    {"bands", "波段线"},
    {"percent", "百分比线"},
    {"regression", "线性回归"},
    {"regression_band", "线性回归带"},
    {"channel", "回归通道"},
    {"cycles", "周期线"},
    {"fibonacci", "费波拉契线"},
    {"rectangle", "矩形"},
    {"arc", "圆弧"},
    {"arcs", "半圆弧"},
    {"text", "文本"},
    {"up", "上箭头"},
    {"down", "下箭头"},
};

std::vector<Button> ButtonsOf(ToolBarId id)
{
    if (id == ToolBarId::Main)
        return {std::begin(kMainButtons), std::end(kMainButtons)};
    std::vector<Button> buttons;
    CommandId command = PageCommand::FirstLineTool;
    for (const auto& [icon, tip] : kLineTools)
        buttons.push_back({command++, icon, tip});
    buttons.insert(buttons.end(), {{},
                                   {PageCommand::SaveDrawings, "save", "保存画线"},
                                   {PageCommand::RevertDrawings, "back", "恢复保存的画线"},
                                   {PageCommand::DeleteDrawing, "erase", "删除画线"},
                                   {PageCommand::DeleteAllDrawings, "bin", "删除所有画线"}});
    return buttons;
}

CommandId CommandOf(const QAction* action)
{
    return action->data().toInt();
}

} // namespace

CFlatToolBar::CFlatToolBar(ToolBarId id, CommandOrigin origin, QWidget* parent)
    : QToolBar(id == ToolBarId::Main ? "主工具条" : "画线工具条", parent), m_origin(std::move(origin))
{
    setObjectName(QString("ToolBar%1").arg(int(id)));
    setIconSize(kIconSize);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const Button& button : ButtonsOf(id)) {
        if (button.command == 0) {
            addSeparator();
            continue;
        }
        QAction* action = addAction(QIcon(QString(":/kav/bars/%1.svg").arg(button.icon)), button.tip);
        action->setData(button.command);
        action->setToolTip(button.tip);
        action->setIconText(button.label);
        // A button of low priority shows no text beside its icon.
        action->setPriority(button.label ? QAction::NormalPriority : QAction::LowPriority);
    }
    connect(this, &QToolBar::actionTriggered, this, &CFlatToolBar::Run);
}

void CFlatToolBar::UpdateCommands()
{
    QWidget* origin = m_origin();
    QAction* separator = nullptr; // the one that the next shown button needs
    bool anyShown = false;
    std::vector<QAction*> shown;
    for (QAction* action : actions()) {
        CommandState state{.id = CommandOf(action), .text = action->text()};
        if (action->isSeparator()) {
            separator = anyShown ? action : nullptr;
        } else if (QueryCommand(origin, state) && state.visible) {
            action->setEnabled(state.enabled);
            action->setCheckable(state.checked.has_value());
            action->setChecked(state.checked.value_or(false));
            shown.insert(shown.end(), {std::exchange(separator, nullptr), action});
            anyShown = true;
        }
    }
    for (QAction* action : actions())
        action->setVisible(std::ranges::count(shown, action) > 0);
}

bool CFlatToolBar::HasButtons() const
{
    return std::ranges::any_of(actions(), &QAction::isVisible);
}

int CFlatToolBar::CommandToIndex(CommandId command) const
{
    const QList<QAction*> buttons = actions();
    const auto found = std::ranges::find(buttons, command, CommandOf);
    return found == buttons.end() ? -1 : int(found - buttons.begin());
}

void CFlatToolBar::Run(QAction* button)
{
    PostCommand(m_origin(), CommandOf(button));
}

} // namespace kav
