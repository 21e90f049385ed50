#include "bars/frame_bars.h"

#include "bars/page_tabs.h"
#include "bars/status/index_dialog.h"
#include "bars/status/index_tickers.h"
#include "bars/status/status_bar.h"
#include "bars/tool_bar.h"
#include "formula/records/channels.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

namespace kav {
namespace {

constexpr char kSection[] = "工具条";
constexpr char kLayoutKey[] = "布局";
constexpr char kMainToolBarKey[] = "主工具条";
/// The window style that the main tool bar keeps under its key; the visible bit is 0x10000000.
constexpr int kMainToolBarStyle = 0x50002FB4;
constexpr int kVisibleStyle = 0x10000000;
/// Long enough for the command that an input has posted to have run.
constexpr std::chrono::milliseconds kUpdateDelay{60};

} // namespace

FrameBars::FrameBars(QMainWindow& window, std::function<QWidget*()> commandOrigin)
    : m_window(window), m_origin([&window, commandOrigin] {
          QWidget* origin = commandOrigin();
          return origin ? origin : &window;
      }),
      m_menuBar(new CMenuBar(window, m_origin)), m_mainToolBar(new CFlatToolBar(ToolBarId::Main, m_origin, &window)),
      m_drawingToolBar(new CFlatToolBar(ToolBarId::Drawing, m_origin, &window)), m_pageTabs(new CTabManagerWnd),
      m_statusBar(new CStatusBarWnd(&window))
{
    auto* tabRow = new QToolBar("页面管理条", &window);
    m_pageTabRow = tabRow;
    tabRow->setObjectName("PageTabs");
    tabRow->setMovable(false);
    m_pageTabItem = tabRow->addWidget(m_pageTabs);
    tabRow->layout()->setContentsMargins({});

    window.setContextMenuPolicy(Qt::NoContextMenu); // Qt's own would switch the bars behind our back
    window.setMenuBar(m_menuBar);
    window.addToolBar(m_mainToolBar);
    window.addToolBarBreak();
    window.addToolBar(tabRow);
    window.addToolBar(Qt::LeftToolBarArea, m_drawingToolBar);
    window.setStatusBar(m_statusBar);
    window.restoreState(QByteArray::fromBase64(GetProfileString(kSection, kLayoutKey).toLatin1()));

    // The main tool bar starts hidden, whatever its style says; its switch keeps the style word up to date.
    AddSwitch(Command::MainToolBar, m_mainToolBar, false, [](bool shown) {
        const int style = GetProfileInt(kSection, kMainToolBarKey, kMainToolBarStyle);
        WriteProfileInt(kSection, kMainToolBarKey, shown ? style | kVisibleStyle : style & ~kVisibleStyle);
    });
    AddRememberedSwitch(Command::DrawingToolBar, m_drawingToolBar, "画线工具条", false);
    // Its menu item carries no check mark.
    AddRememberedSwitch(Command::PageTabBar, tabRow, "页面管理条", true, false);
    AddRememberedSwitch(Command::StatusBar, m_statusBar, "状态条", true);
    ApplyVisibility();
    ConnectStatusBar();
    m_pageTabs->ShowTabGroup();

    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(kUpdateDelay);
    m_updateTimer.callOnTimeout(this, &FrameBars::UpdateCommands);
    m_updateTimer.start();
    qApp->installEventFilter(this);
}

void FrameBars::ConnectStatusBar()
{
    connect(m_statusBar, &CStatusBarWnd::MenuRequested, m_menuBar, &CMenuBar::PopUpAbove);
    connect(m_statusBar, &CStatusBarWnd::MarketGroupChanged, m_menuBar, &CMenuBar::ApplyMarketMenu);
    Add(Command::NewsTicker,
        {.run = [this] { m_statusBar->ShowTicker(!m_statusBar->IsTickerShown()); },
         // The ticker scrolls in the status bar: without the bar there is nothing to switch.
         .enabled = [this] { return m_statusBar->isVisibleTo(&m_window); },
         .checked = [this] { return m_statusBar->isVisibleTo(&m_window) && m_statusBar->IsTickerShown(); },
         .available = [this] { return m_statusBar->GetTickerWindow() != nullptr; }});
    Add(Command::IndexBarSettings, {.run = [this] {
            IndexTickers& tickers = m_statusBar->Tickers();
            if (CDlgIndexUserDef(tickers.IndexSet(), nullptr, nullptr, nullptr, &m_window).DoModal() ==
                DialogResult::Ok) {
                tickers.RequestQuotes();
                tickers.update();
            }
        }});
    connect(&m_statusBar->Tickers(), &IndexTickers::Activated, this, [this](const StockCode& index) {
        SendDragData(m_origin(), DragKind::Stock, DragDataInfo::ForStock(index));
    });
}

CTabManagerWnd& FrameBars::RecreatePageTabs()
{
    // The row's item owns the strip that it holds.
    const QPointer<CTabManagerWnd> old = m_pageTabs;
    delete m_pageTabItem;
    delete old.data();
    m_pageTabs = new CTabManagerWnd;
    m_pageTabItem = m_pageTabRow->addWidget(m_pageTabs);
    m_pageTabs->ShowTabGroup();
    return *m_pageTabs;
}

void FrameBars::WatchConnections(CCommDataManager& manager, AnswerDispatcher& dispatcher)
{
    m_statusBar->WatchConnections(manager, dispatcher);
}

void FrameBars::UpdateCommands()
{
    // First, since the main bar has a button for this one.
    m_drawingToolBar->UpdateCommands();
    m_mainToolBar->UpdateCommands();
    ApplyVisibility();
    if (QWidget* origin = m_origin(); origin != m_menuOrigin) {
        m_menuOrigin = origin;
        m_menuBar->HideEmptyMenus();
    }
}

void FrameBars::SetFullScreen(bool on)
{
    m_fullScreen = on;
    ApplyVisibility();
}

void FrameBars::SaveLayout() const
{
    WriteProfileString(kSection, kLayoutKey, m_window.saveState().toBase64());
}

bool FrameBars::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease || type == QEvent::FocusIn)
        m_updateTimer.start();
    // A window repaints when answers change what a page shows, such as the rows of a ranking that come after
    // the page opened, and so what it can do. Steady repaints must not put the pass off for ever.
    else if (type == QEvent::UpdateRequest && !m_updateTimer.isActive())
        m_updateTimer.start();
    return false;
}

void FrameBars::AddSwitch(CommandId command, QWidget* bar, bool shown, std::function<void(bool)> remember, bool marked)
{
    const std::size_t index = m_bars.size();
    m_bars.push_back({bar, shown});
    const auto toggle = [this, index, remember = std::move(remember)] {
        m_bars[index].wanted = !m_bars[index].wanted;
        remember(m_bars[index].wanted);
        ApplyVisibility();
    };
    Add(command, {.run = toggle,
                  .enabled = [this] { return !m_fullScreen; },
                  .checked = marked ? std::function<bool()>([this, index] { return m_bars[index].wanted; }) : nullptr,
                  .available = [this, bar] { return HasContent(bar); }});
}

void FrameBars::AddRememberedSwitch(CommandId command, QWidget* bar, const QString& profileKey, bool shownAtFirst,
                                    bool marked)
{
    AddSwitch(
        command, bar, GetProfileInt(kSection, profileKey, shownAtFirst) != 0,
        [profileKey](bool shown) { WriteProfileInt(kSection, profileKey, shown); }, marked);
}

bool FrameBars::HasContent(const QWidget* bar) const
{
    return bar != m_drawingToolBar || m_drawingToolBar->HasButtons();
}

void FrameBars::ApplyVisibility()
{
    m_menuBar->setVisible(!m_fullScreen);
    for (const Bar& bar : m_bars)
        bar.widget->setVisible(m_fullScreen ? bar.widget == m_statusBar : bar.wanted && HasContent(bar.widget));
}

} // namespace kav
