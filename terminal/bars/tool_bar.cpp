#include "bars/tool_bar.h"

#include "bars/tool_bar_customize.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "platform/gui/commands.h"
#include "platform/gui/menu_model.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <optional>

namespace kav {
namespace {

constexpr QSize kIconSize{18, 18};
constexpr QSize kLargeIconSize{24, 24};
constexpr char kSection[] = "工具条";
constexpr char kTextOptionKey[] = "文字选项";
constexpr char kLayoutValue[] = "Standard Tool Bar";
constexpr QSize kButtonSize{24, 24};

/// Without a command it is a separator. The pictures are the cells of the bar's strip, in the order of the
/// buttons.
struct Button {
    CommandId command = 0;
    const char* tip = nullptr;
    const char* label = nullptr; ///< shown beside the icon
};

constexpr Button kMainButtons[] = {
    {Command::Back, "返回"},
    {},
    {Command::CustomStockQuotes, "自选报价", "自选"},
    {Command::ShanghaiShenzhenQuotes, "沪深报价", "沪深"},
    {Command::HongKongQuotes, "港股报价", "港股"},
    {Command::FuturesQuotes, "期货报价", "期货"},
    {Command::ForeignQuotes, "外盘报价", "外盘"},
    {Command::ForexQuotes, "外汇报价", "外汇"},
    {Command::AHComparison, "AH对照", "AH"},
    {},
    {Command::TrendPage, "分时走势图", "分时"},
    {Command::TechPage, "技术分析", "K线"},
    {Command::MultiStockChart, "多股票组合", "多股"},
    {Command::StockInfoPage, "个股资料", "资料"},
    {},
    {Command::PeriodMenu, "分析周期", "周期"},
    {Command::TrendIndicators, "趋势指标", "趋势"},
    {Command::SwingIndicators, "摆动指标", "摆动"},
    {Command::VolumeIndicators, "量仓指标", "量仓"},
    {Command::FormulaManager, "公式管理", "公式"},
    {Command::DrawingToolBar, "画线工具条", "画线"},
    {},
    {Command::PanLeft, "分析图左移"},
    {Command::PanRight, "分析图右移"},
    {Command::ShrinkChart, "分析图缩小"},
    {Command::ExpandChart, "分析图放大"},
    // The chart's upper and lower parts, each pressed together or drawn apart vertically.
    {Command::PanLeft + 4, "上方垂直压缩"},
    {Command::PanLeft + 5, "上方垂直放大"},
    {Command::PanLeft + 6, "下方垂直压缩"},
    {Command::LastPan, "下方垂直放大"},
    {},
    {Command::SmallerFont, "窗口字体缩小"},
    {Command::LargerFont, "窗口字体放大"},
};

/// In the order of their commands, from `Command::FirstLineTool` on.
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
    CommandId command = Command::FirstLineTool;
    for (const char* tip : kLineTools)
        buttons.push_back({command++, tip});
    buttons.insert(buttons.end(), {{},
                                   {Command::SaveDrawings, "保存画线"},
                                   {Command::RevertDrawings, "恢复保存的画线"},
                                   {Command::DeleteDrawing, "删除画线"},
                                   {Command::DeleteAllDrawings, "清除所有画线"},
                                   {Command::ListDrawings, "画线列表"}});
    return buttons;
}

CommandId CommandOf(const QAction* action)
{
    return action->data().toInt();
}

ToolBarLayout DefaultLayoutOf(ToolBarId id)
{
    ToolBarLayout layout;
    for (const Button& button : ButtonsOf(id))
        layout.push_back(button.command);
    return layout;
}

QString LayoutSection(ToolBarId id)
{
    return QString("%1%2").arg(kSection).arg(int(id));
}

/// The layout kept in the profile, without the commands that the bar has no button for; nothing when none is kept.
std::optional<ToolBarLayout> StoredLayoutOf(ToolBarId id)
{
    const QString stored = GetProfileString(LayoutSection(id), kLayoutValue);
    if (stored.isEmpty())
        return std::nullopt;
    const ToolBarLayout known = DefaultLayoutOf(id);
    ToolBarLayout layout;
    for (const QString& number : stored.split(',')) {
        bool ok = false;
        const CommandId command = number.trimmed().toInt(&ok);
        if (ok && (command == 0 || std::ranges::count(known, command) > 0))
            layout.push_back(command);
    }
    return layout;
}

} // namespace

CFlatToolBar::CFlatToolBar(ToolBarId id, CommandOrigin origin, QWidget* parent)
    : CCommandToolBarCtrl(parent), m_id(id), m_origin(std::move(origin))
{
    setWindowTitle(id == ToolBarId::Main ? "主工具条" : "画线工具条");
    setObjectName(QString("ToolBar%1").arg(int(id)));
    // These bars dock and float, and the window keeps where the user put them.
    setMovable(true);
    setFloatable(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(kIconSize);

    m_textOption = static_cast<ToolBarText>(
        std::clamp(GetProfileInt(kSection, kTextOptionKey, int(ToolBarText::SelectiveRight)), 0, 2));
    ApplyTextOption();
    OfferHiddenButtonsInAMenu();
    m_pendingLayout = StoredLayoutOf(m_id).value_or(DefaultLayoutOf(m_id));
}

int CFlatToolBar::SendCommand(int commandId)
{
    // To the page, after the press; the indicator and period buttons send theirs too: the page shows their menus at
    // the cursor.
    PostCommand(m_origin(), commandId);
    return 1;
}

void CFlatToolBar::setVisible(bool visible)
{
    if (visible)
        MakeButtons();
    CCommandToolBarCtrl::setVisible(visible);
}

void CFlatToolBar::MakeButtons() const
{
    // A bar that starts hidden makes its buttons and cuts their icons from the strip when it is first shown or
    // asked about them, not at the start of the program.
    if (m_made)
        return;
    auto& self = const_cast<CFlatToolBar&>(*this);
    self.m_made = true;
    self.PutButtons();
    self.m_pendingLayout.clear();
}

void CFlatToolBar::PutButtons()
{
    const std::vector<Button> buttons = ButtonsOf(m_id);
    std::map<int, QString> texts;
    for (const Button& button : buttons) {
        if (button.command != 0) {
            GetCommandIds().push_back(button.command);
            texts[button.command] = QString("%1\n%2").arg(button.tip, button.label ? button.label : button.tip);
        }
    }
    SetCommandTexts(std::move(texts));
    const QSize iconSizeChosen = iconSize();
    // The bar itself stands already; this gives it its number and its buttons, which a strip that cannot be read
    // leaves without pictures.
    CreateBar(static_cast<int>(m_id),
              m_id == ToolBarId::Main ? ":/kav/strips/main_tool_bar.svg" : ":/kav/strips/drawing_tool_bar.svg",
              kIconSize, kButtonSize);
    setIconSize(iconSizeChosen);

    const QList<QAction*> loaded = actions();
    qsizetype next = 0;
    for (const Button& button : buttons) {
        if (button.command == 0) {
            insertSeparator(loaded.value(next));
            continue;
        }
        QAction* action = loaded.at(next++);
        action->setIconText(button.label);
        // A button of low priority shows no text beside its icon.
        action->setPriority(button.label ? QAction::NormalPriority : QAction::LowPriority);
    }
    for (QAction* action : actions()) {
        if (!action->isSeparator())
            m_buttons[CommandOf(action)] = action;
    }
    m_defaultLayout = GetLayout();
    RestoreState();
    ApplyTextOption();
    // What the handlers said of the buttons while the bar had none.
    if (m_updated)
        UpdateCommands();
}

void CFlatToolBar::OfferHiddenButtonsInAMenu()
{
    // The window would widen the bar over the page and leave it so; the buttons that did not fit come in a menu.
    m_more = findChild<QToolButton*>("qt_toolbar_ext_button");
    if (m_more)
        m_more->installEventFilter(this);
}

bool CFlatToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_more ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
         event->type() != QEvent::MouseButtonDblClick))
        return CCommandToolBarCtrl::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        QMenu menu(this);
        for (QAction* action : HiddenButtons())
            menu.addAction(action);
        if (!menu.isEmpty())
            menu.exec(m_more->mapToGlobal(QPoint(m_more->width(), 0)));
    }
    return true;
}

QList<QAction*> CFlatToolBar::HiddenButtons() const
{
    MakeButtons();
    QList<QAction*> hidden;
    for (QAction* action : actions()) {
        const QWidget* button = widgetForAction(action);
        if (!action->isSeparator() && action->isVisible() && button && !button->isVisible())
            hidden << action;
    }
    return hidden;
}

ToolBarLayout CFlatToolBar::GetLayout() const
{
    MakeButtons();
    ToolBarLayout layout;
    for (const QAction* action : actions())
        layout.push_back(action->isSeparator() ? 0 : CommandOf(action));
    return layout;
}

void CFlatToolBar::SetLayout(const ToolBarLayout& layout)
{
    MakeButtons();
    for (QAction* action : actions()) {
        removeAction(action);
        if (action->isSeparator())
            action->deleteLater();
    }
    for (CommandId command : layout) {
        if (command == 0) {
            addSeparator();
        } else if (const auto found = m_buttons.find(command);
                   found != m_buttons.end() && !actions().contains(found->second)) {
            AddButton(found->second);
        }
    }
}

QAction* CFlatToolBar::AddButton(QAction* button)
{
    addAction(button);
    return button;
}

std::vector<CommandId> CFlatToolBar::GetButtonCommands() const
{
    MakeButtons();
    std::vector<CommandId> commands;
    std::ranges::copy_if(m_defaultLayout, std::back_inserter(commands), [](CommandId id) { return id != 0; });
    return commands;
}

QIcon CFlatToolBar::GetButtonIcon(CommandId command) const
{
    MakeButtons();
    const auto found = m_buttons.find(command);
    return found == m_buttons.end() ? QIcon() : found->second->icon();
}

QString CFlatToolBar::GetButtonText(CommandId command) const
{
    MakeButtons();
    const auto found = m_buttons.find(command);
    if (found == m_buttons.end())
        return {};
    const QString tip = found->second->text();
    const QString label = found->second->iconText();
    return label.isEmpty() || label == tip ? tip : QString("%1 (%2)").arg(tip, label);
}

void CFlatToolBar::SetTextOption(ToolBarText option, bool redraw)
{
    m_textOption = option;
    WriteProfileInt(kSection, kTextOptionKey, int(option));
    if (redraw)
        ApplyTextOption();
}

void CFlatToolBar::SetIconOption(int option, bool redraw)
{
    m_iconOption = option != 0;
    if (redraw)
        setIconSize(m_iconOption ? kLargeIconSize : kIconSize);
}

void CFlatToolBar::ApplyTextOption()
{
    switch (m_textOption) {
    case ToolBarText::UnderIcons: setToolButtonStyle(Qt::ToolButtonTextUnderIcon); break;
    case ToolBarText::SelectiveRight: setToolButtonStyle(Qt::ToolButtonTextBesideIcon); break;
    case ToolBarText::None: setToolButtonStyle(Qt::ToolButtonIconOnly); break;
    }
    FitTexts();
}

void CFlatToolBar::resizeEvent(QResizeEvent* event)
{
    CCommandToolBarCtrl::resizeEvent(event);
    FitTexts();
}

int CFlatToolBar::TextsWidth() const
{
    // Each button is sized as it would be with its text beside the icon, from the same figures whichever way the
    // buttons are shown now, so that one width of the bar gives one answer; the bar's own size hint would count the
    // hidden buttons too.
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    int needed = margins.left() + margins.right() + style()->pixelMetric(QStyle::PM_ToolBarHandleExtent);
    for (QAction* action : actions()) {
        QWidget* widget = widgetForAction(action);
        if (!action->isVisible() || !widget)
            continue;
        needed += layout()->spacing();
        const auto* button = qobject_cast<const QToolButton*>(widget);
        if (action->isSeparator() || !button) {
            needed += widget->sizeHint().width();
            continue;
        }
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.subControls = QStyle::SC_ToolButton;
        option.iconSize = button->iconSize();
        option.icon = action->icon();
        option.text = action->iconText();
        option.arrowType = button->arrowType();
        if (button->autoRaise())
            option.state |= QStyle::State_AutoRaise;
        if (button->menu() || action->menu())
            option.features |= QStyleOptionToolButton::HasMenu;
        const bool split = button->popupMode() == QToolButton::MenuButtonPopup;
        if (split) {
            option.features |= QStyleOptionToolButton::MenuButtonPopup;
            option.subControls |= QStyle::SC_ToolButtonMenu;
        }
        // A button of low priority, or without a text, shows its icon alone.
        const bool label = action->priority() >= QAction::NormalPriority && !option.text.isEmpty();
        option.toolButtonStyle = label ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
        const QFontMetrics metrics = button->fontMetrics();
        QSize size = option.iconSize;
        if (label) {
            const QSize text =
                metrics.size(Qt::TextShowMnemonic, option.text) + QSize(2 * metrics.horizontalAdvance(QChar(' ')), 0);
            size = QSize(size.width() + 4 + text.width(), std::max(size.height(), text.height()));
        }
        option.rect.setSize(size);
        if (split)
            size.rwidth() += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
        needed += style()->sizeFromContents(QStyle::CT_ToolButton, &option, size, button).width();
    }
    return needed;
}

void CFlatToolBar::FitTexts()
{
    if (m_textOption != ToolBarText::SelectiveRight || orientation() != Qt::Horizontal)
        return;
    const bool texts = toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
    const bool fit = width() >= TextsWidth();
    // Not within the resize that the main window's layout is making.
    if (fit != texts)
        QTimer::singleShot(
            0, this, [this, fit] { setToolButtonStyle(fit ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly); });
}

void CFlatToolBar::OnCustomize()
{
    MakeButtons();
    m_savedLayout = GetLayout();
    CCustomizeDialog dialog(*this, m_textOption, m_iconOption, window());
    // A reset takes the buttons back to where this customisation began and the labels back under the icons.
    connect(&dialog, &CCustomizeDialog::ResetRequested, this, [this, &dialog] {
        OnReset();
        SetTextOption(ToolBarText::UnderIcons);
        dialog.SetTextOption(ToolBarText::UnderIcons);
        dialog.SetIconOption(m_iconOption);
    });
    dialog.DoModal();
    SaveState();
}

void CFlatToolBar::OnReset()
{
    SetLayout(m_savedLayout.empty() ? m_defaultLayout : m_savedLayout);
    UpdateCommands();
}

void CFlatToolBar::SaveState() const
{
    QStringList numbers;
    for (CommandId command : m_made ? GetLayout() : PendingLayout())
        numbers << QString::number(command);
    WriteProfileString(LayoutSection(m_id), kLayoutValue, numbers.join(','));
}

bool CFlatToolBar::RestoreState()
{
    MakeButtons();
    std::optional<ToolBarLayout> layout = StoredLayoutOf(m_id);
    if (!layout)
        return false;
    SetLayout(*layout);
    return true;
}

const ToolBarLayout& CFlatToolBar::PendingLayout() const
{
    return m_pendingLayout;
}

void CFlatToolBar::contextMenuEvent(QContextMenuEvent* event)
{
    ShowMenu({{.text = "自定义...",
               .run =
                   [bar = QPointer(this)] {
                       if (bar)
                           bar->OnCustomize();
                   }}},
             this, event->globalPos());
}

void CFlatToolBar::UpdateCommands()
{
    QWidget* origin = m_origin();
    m_updated = true;
    if (!m_made) {
        // Without buttons the bar only keeps whether it would show any.
        m_anyShown = std::ranges::any_of(PendingLayout(), [origin](CommandId command) {
            CommandState state{.id = command};
            return command != 0 && QueryCommand(origin, state) && state.visible;
        });
        return;
    }
    QAction* separator = nullptr; // the one that the next shown button needs
    bool anyShown = false;
    std::vector<QAction*> shown;
    for (QAction* action : actions()) {
        CommandState state{.id = CommandOf(action), .text = action->text()};
        if (action->isSeparator()) {
            separator = anyShown ? action : nullptr;
        } else if (QueryCommand(origin, state) && state.visible) {
            // A command that describes its state in its text (the save button: there are unsaved drawings) is
            // marked, and tells why in its tip.
            const bool told = state.text != action->text();
            action->setEnabled(state.enabled);
            action->setCheckable(state.checked.has_value() || told);
            action->setChecked(state.checked.value_or(told));
            action->setToolTip(told ? state.text : action->text());
            shown.insert(shown.end(), {std::exchange(separator, nullptr), action});
            anyShown = true;
        }
    }
    for (QAction* action : actions())
        action->setVisible(std::ranges::count(shown, action) > 0);
    FitTexts();
}

bool CFlatToolBar::HasButtons() const
{
    if (!m_made)
        return m_updated ? m_anyShown : !PendingLayout().empty();
    return std::ranges::any_of(actions(), &QAction::isVisible);
}

int CFlatToolBar::CommandToIndex(CommandId command) const
{
    MakeButtons();
    const QList<QAction*> buttons = actions();
    const auto found = std::ranges::find(buttons, command, CommandOf);
    return found == buttons.end() ? -1 : int(found - buttons.begin());
}

} // namespace kav
