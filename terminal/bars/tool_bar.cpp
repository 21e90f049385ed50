#include "bars/tool_bar.h"

#include "bars/commands.h"
#include "bars/main_menu.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/host_tables.h"
#include "formula/records/channels.h"
#include "foundation/data_paths.h"
#include "platform/gui/commands.h"
#include "platform/ini.h"
#include "uikit/buttons/drop_menu_button.h"
#include "uikit/support/menu.h"
#include "views/commands.h"

#include <QAction>

#include <algorithm>
#include <map>

namespace kav {
namespace {

constexpr QSize kIconSize{18, 18};
constexpr QSize kButtonSize{24, 24};

/// Without a command it is a separator. The pictures are the cells of the bar's strip, in the order of the
/// buttons.
struct Button {
    CommandId command = 0;
    const char* tip = nullptr;
    const char* label = nullptr; ///< shown beside the icon
};

constexpr Button kMainButtons[] = {
    {PageCommand::Back, "返回"},
    {},
    {BarCommand::CustomStockQuotes, "自选报价", "自选"},
    {BarCommand::ShanghaiShenzhenQuotes, "沪深报价", "沪深"},
    {BarCommand::HongKongQuotes, "港股报价", "港股"},
    {BarCommand::FuturesQuotes, "期货报价", "期货"},
    {BarCommand::ForeignQuotes, "外盘报价", "外盘"},
    {BarCommand::ForexQuotes, "外汇报价", "外汇"},
    {BarCommand::AHComparison, "AH对照", "AH"},
    {},
    {PageCommand::TrendPage, "分时走势图", "分时"},
    {PageCommand::TechPage, "技术分析", "K线"},
    {PageCommand::MultiStockChart, "多股票组合", "多股"},
    {PageCommand::StockInfoPage, "个股资料", "资料"},
    {},
    {BarCommand::PeriodMenu, "分析周期", "周期"},
    {BarCommand::TrendIndicators, "趋势指标", "趋势"},
    {BarCommand::SwingIndicators, "摆动指标", "摆动"},
    {BarCommand::VolumeIndicators, "量仓指标", "量仓"},
    {PageCommand::FormulaManager, "公式管理", "公式"},
    {BarCommand::DrawingToolBar, "画线工具条", "画线"},
    {},
    {BarCommand::PanLeft, "分析图左移"},
    {BarCommand::PanRight, "分析图右移"},
    {BarCommand::ShrinkChart, "分析图缩小"},
    {BarCommand::ExpandChart, "分析图放大"},
    {},
    {BarCommand::SmallerFont, "窗口字体缩小"},
    {BarCommand::LargerFont, "窗口字体放大"},
};

/// In the order of their commands, from `PageCommand::FirstLineTool` on.
constexpr const char* kLineTools[] = {
    "选择",   "阻速线",   "上下甘线", "线段",       "直线",     "平行线", "黄金分割线",
    "波段线", "百分比线", "线性回归", "线性回归带", "回归通道", "周期线", "费波拉契线",
    "矩形",   "圆弧",     "半圆弧",   "文本",       "上箭头",   "下箭头",
};

std::vector<Button> ButtonsOf(ToolBarId id)
{
    if (id == ToolBarId::Main)
        return {std::begin(kMainButtons), std::end(kMainButtons)};
    std::vector<Button> buttons;
    CommandId command = PageCommand::FirstLineTool;
    for (const char* tip : kLineTools)
        buttons.push_back({command++, tip});
    buttons.insert(buttons.end(), {{},
                                   {PageCommand::SaveDrawings, "保存画线"},
                                   {PageCommand::RevertDrawings, "恢复保存的画线"},
                                   {PageCommand::DeleteDrawing, "删除画线"},
                                   {PageCommand::DeleteAllDrawings, "删除所有画线"}});
    return buttons;
}

/// Their buttons drop the menu of the command under them.
bool DropsMenu(CommandId command)
{
    return command >= BarCommand::TrendIndicators && command <= BarCommand::PeriodMenu;
}

/// The "TechList.ini" section of an indicator menu.
const char* IndicatorListOf(CommandId command)
{
    switch (command) {
    case BarCommand::TrendIndicators: return "趋势指标";
    case BarCommand::SwingIndicators: return "摆动指标";
    case BarCommand::VolumeIndicators: return "量仓指标";
    default: return nullptr;
    }
}

CommandId CommandOf(const QAction* action)
{
    return action->data().toInt();
}

} // namespace

CFlatToolBar::CFlatToolBar(ToolBarId id, CommandOrigin origin, QWidget* parent)
    : CCommandToolBarCtrl(parent), m_origin(std::move(origin))
{
    setWindowTitle(id == ToolBarId::Main ? "主工具条" : "画线工具条");
    setObjectName(QString("ToolBar%1").arg(int(id)));
    // These bars dock and float, and the window keeps where the user put them.
    setMovable(true);
    setFloatable(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    const std::vector<Button> buttons = ButtonsOf(id);
    std::map<int, QString> texts;
    for (const Button& button : buttons) {
        if (button.command != 0) {
            GetCommandIds().push_back(button.command);
            texts[button.command] = QString("%1\n%2").arg(button.tip, button.label ? button.label : button.tip);
        }
    }
    SetCommandTexts(std::move(texts));
    LoadButtons(id == ToolBarId::Main ? ":/kav/strips/main_tool_bar.svg" : ":/kav/strips/drawing_tool_bar.svg",
                kIconSize, kButtonSize);

    const QList<QAction*> loaded = actions();
    qsizetype next = 0;
    for (const Button& button : buttons) {
        if (button.command == 0) {
            insertSeparator(loaded.value(next));
            continue;
        }
        QAction* action = loaded.at(next++);
        if (DropsMenu(button.command)) {
            AddDropButton(action, button.label, button.tip);
            continue;
        }
        action->setIconText(button.label);
        // A button of low priority shows no text beside its icon.
        action->setPriority(button.label ? QAction::NormalPriority : QAction::LowPriority);
    }
    connect(this, &CCommandToolBarCtrl::SendCommand, this, [this](int command) { PostCommand(m_origin(), command); });
    if (id == ToolBarId::Main) {
        CDropMenuButton::SetMenuBuilder([bar = QPointer(this)](int command, CWekMenu& menu) {
            if (bar)
                bar->FillDropMenu(command, menu);
        });
    }
}

void CFlatToolBar::AddDropButton(QAction* button, const char* label, const char* tip)
{
    const CommandId command = CommandOf(button);
    auto* drop = new CDropMenuButton(command, label, this);
    drop->setToolTip(tip);
    drop->setIcon(button->icon());
    drop->setIconSize(iconSize());
    drop->setMinimumHeight(kButtonSize.height());
    QAction* holder = insertWidget(button, drop);
    holder->setData(command);
    holder->setText(button->text());
    removeAction(button);
    delete button;
    connect(drop, &CDropMenuButton::MenuChosen, this,
            [this, command](int chosen, const QString&) { RunDropMenuItem(command, chosen); });
}

void CFlatToolBar::FillDropMenu(CommandId command, CWekMenu& menu)
{
    QWidget* origin = m_origin();
    if (const char* list = IndicatorListOf(command)) {
        // Only the indicators that the formula library has; the item's number is its place in the list.
        m_listedIndicators.clear();
        for (const IniDocument::Entry& entry : IniFile(GetSettingFile("TechList.ini")).Entries(list)) {
            if (entry.value.isEmpty() || !GetHostTables().FindFormula(FormulaKind::Tech, entry.key))
                continue;
            m_listedIndicators.push_back(entry.key);
            menu.AppendMenu(int(m_listedIndicators.size()), entry.key + '\t' + entry.value);
        }
        return;
    }
    if (command != BarCommand::PeriodMenu)
        return;
    const auto* view = dynamic_cast<const CQXView*>(origin);
    const StockRecord* stock = view ? view->GetCurrentStock() : nullptr;
    for (const MenuItem& item : BuildPeriodMenu(stock ? GetMarketGroup(stock->stockCode.marketType) : kGroupDomestic)) {
        CommandState state{.id = item.command, .text = item.text};
        if (!QueryCommand(origin, state) || !state.visible)
            continue;
        QAction* entry = menu.AppendMenu(item.command, item.text);
        entry->setEnabled(state.enabled);
        if (state.checked)
            menu.CheckMenuItem(item.command, *state.checked);
    }
}

void CFlatToolBar::RunDropMenuItem(CommandId button, int chosen)
{
    if (button == BarCommand::PeriodMenu) {
        PostCommand(m_origin(), chosen);
        return;
    }
    if (chosen < 1 || chosen > int(m_listedIndicators.size()))
        return;
    if (const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, m_listedIndicators[chosen - 1]))
        SendDragFormula(m_origin(), *formula);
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

} // namespace kav
