#include "app/application.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "bars/frame_bars.h"
#include "bars/main_menu.h"
#include "bars/tool_bar.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_table.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tools/market/sample_writer.h"
#include "uikit/support/menu.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"
#include "views/pages/finance_view.h"
#include "views/pages/split_unit.h"
#include "views/view_id.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <set>

namespace kav {
namespace {

constexpr MarketType kMarketGroups[] = {kGroupDomestic, kGroupHongKong, kGroupFutures, kGroupForeign, kGroupForex};

// Commands whose run cannot be shown here: the exit, a browser started outside, and two questions that stay open
// until they are answered (their own tests answer them). That they are answered on the route is still checked.
const std::set<CommandId> kNotRun{Command::Exit, Command::HomePage, Command::HelpTopics, Command::ConnectInfoService};

// Shift+Enter on the intraday and K-line charts sends its command to the page, and nothing in the program gives it
// an action: the key is taken and does nothing.
const std::set<CommandId> kSentWithoutAction{Command::ShiftEnter};

// Commands that a key sends and that stay disabled until the user has set up what they start: "{" on the menu page
// and Ctrl or Shift with F12 start the eleventh outside program, which the programs page allows and the menu, with
// its ten items, does not list.
const std::set<CommandId> kRefusedWhileUnset{Command::LastExternProgram};
// Commands that a key sends for the page's stock, disabled on a page that has none: F10 and the wizard's "10" ask
// for the company's web page, and F10 in a grid for the company information.
const std::set<CommandId> kRefusedWithoutStock{Command::StockInfoPage, Command::StockInfo};

/// A command as the user meets it: where it is offered and the widget that sends it.
struct Offer {
    QString where;
    CommandId command;
    QPointer<QWidget> origin;
};

/// Counts of what the walk went through, for the record of the test.
struct Walked {
    int menus = 0;
    int items = 0;
    int toolBars = 0;
    int buttons = 0;
    int contextMenus = 0;
    int keys = 0;
    int wizardChoices = 0;
    int gone = 0;
    std::set<CommandId> sentWithoutAction;
    /// Items of the main menus that the route leaves out on this page: hidden by their handler, or unanswered.
    std::set<CommandId> hidden;
    std::set<CommandId> unanswered;
    /// Every command that an item of the main menus names.
    std::set<CommandId> menuCommands;
};

/// A page of the walk, and how to bring it to the front again after a command or a key took the user elsewhere.
struct WalkPage {
    std::string name;
    std::function<bool()> open;
};

/// The commands sent while it lives: those that nothing took, and those that the route held disabled, asked as a
/// menu would ask before the command runs (a disabled command is taken and does nothing).
struct SentCommands {
    SentCommands()
        : m_dropped(SetDroppedCommandObserver,
                    [this](QWidget* origin, CommandId id) { dropped.emplace_back(origin, id); }),
          m_probe(SetSentCommandObserver, [this](QWidget* origin, CommandId id) {
              CommandState state{.id = id};
              if (QueryCommand(origin, state) && !(state.visible && state.enabled))
                  refused.emplace_back(origin, id);
          })
    {}

    std::vector<std::pair<QPointer<QWidget>, CommandId>> dropped;
    std::vector<std::pair<QPointer<QWidget>, CommandId>> refused;

private:
    ScopedHook<DroppedCommandObserver> m_dropped;
    ScopedHook<SentCommandObserver> m_probe;
};

struct KeyPress {
    int key;
    Qt::KeyboardModifiers modifiers;
};

QString KeyName(const KeyPress& press)
{
    return QKeySequence(QKeyCombination(press.modifiers, Qt::Key(press.key))).toString();
}

/// The whole terminal on a small market, without a server, with every command that nobody took written down.
/// A page of the walk: one of a kind in the frame of the report, or the page of a view in a frame of its own. On a
/// chart, Shift+Enter sends its command and the chart has a menu of its own.
struct PageSpec {
    const char* name;
    PageParam param;
    int viewId = 0;
    bool chart = false;
    /// The command of the menus that fills the page of that view; without it the page comes up empty.
    CommandId opener = 0;
    /// What the user does on the page to fill it, through the page's own menus.
    bool (*fill)(CQXChildFrame& page) = nullptr;
};

void PrintTo(const PageSpec& spec, std::ostream* out)
{
    *out << spec.name;
}

constexpr StockCode kStock{0x1101, "600000"};

/// The units of a split page that are not cut, in the order of the page.
std::vector<CQXSplitViewBase*> SplitLeaves(CQXChildFrame& page)
{
    std::vector<CQXSplitViewBase*> leaves;
    for (CQXSplitViewBase* unit : page.findChildren<CQXSplitViewBase*>()) {
        if (!unit->GetCut())
            leaves.push_back(unit);
    }
    return leaves;
}

/// Four units, as the unit menu makes them: the page cut in two, each half again, and in them an intraday chart, a
/// K-line, the trades and a quote report.
bool FillSplitPage(CQXChildFrame& page)
{
    std::vector<CQXSplitViewBase*> units = SplitLeaves(page);
    if (units.size() != 1 || !SendCommand(units.front(), Command::InsertRight))
        return false;
    for (CQXSplitViewBase* half : SplitLeaves(page)) {
        if (!SendCommand(half, Command::InsertBelow))
            return false;
    }
    units = SplitLeaves(page);
    constexpr CommandId kContent[] = {40533, 40536, 40584, 40531};
    if (units.size() != std::size(kContent))
        return false;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (!SendCommand(units[i], kContent[i]) || !units[i]->GetInnerView())
            return false;
    }
    return true;
}

/// The finance figures of three years, as the server answers the page's question for them.
bool FillFinanceFigures(CQXChildFrame& page)
{
    auto* view = dynamic_cast<CQXGraphicFinanceView*>(page.GetCurrentCutPage());
    if (!view || !view->GetCurrentStock())
        return false;
    std::vector<FinanceRecord> years;
    for (const int date : {20231231, 20241231, 20251231}) {
        FinanceRecord record;
        record.tag = date;
        for (std::size_t field = 0; field < record.values.size(); ++field)
            record.values[field] = float(field + 1) * float(years.size() + 1);
        years.push_back(record);
    }
    const RequestHead head{.type = RequestType::FinanceHistory,
                           .requestId = view->GetRequestId(),
                           .owner = view->GetOwnerValue(),
                           .stock = StockCode::FromRecord(view->GetCurrentStock())};
    view->OnCommData({.code = CommEventCode::Data, .data = BuildRecordList(head, years)});
    return view->GetRecords().size() == years.size();
}

const PageSpec kPages[] = {
    {"Report", {}, ViewId::Report},
    {"Intraday", {.kind = PageKind::StockTrend, .stock = kStock}, 0, true},
    {"KLine", {.kind = PageKind::StockKLine, .stock = kStock}, 0, true},
    {"Trades", {.kind = PageKind::TradeDetail, .stock = kStock}},
    {"HongKongKLine", {.kind = PageKind::StockKLine, .stock = {kMarketHongKongMain, "00001"}}, 0, true},
    {"FuturesIntraday", {.kind = PageKind::StockTrend, .stock = {0x4100, "a2511"}}, 0, true},
    {"IndexIntraday", {.kind = PageKind::ShanghaiTrend, .stock = {0x1100, "1A0001"}}},
    {"StarField", {.kind = PageKind::StarField, .stock = kStock}},
    {"GannSquare", {.kind = PageKind::Gann, .stock = kStock}},
    {"CompanyInformation", {.kind = PageKind::Information, .flags = 96, .stock = kStock}},
    {"MainMenuPage", {}, ViewId::MainMenu, false, Command::MainMenuPage},
    {"DataSearch", {}, ViewId::Search, false, Command::DataSearch},
    {"MultiChart", {}, ViewId::MultiChart, false, Command::MultiStockChart},
    {"SplitPage", {}, ViewId::SplitPage, false, 0, FillSplitPage},
    {"AnalysisReports", {}, ViewId::ReportAnalysis, false, Command::IndicatorSortReport},
    {"FinanceFigures", {}, ViewId::FinanceFigures, false, Command::FinanceFigures, FillFinanceFigures},
    {"AHReport", {}, ViewId::ReportAH, false, Command::AHComparison},
    {"HotBlocks", {}, ViewId::HotBlocks, false, Command::HotBlockPage},
    {"Comparison", {}, ViewId::Compare, false, Command::CompareStocks},
};

class CommandWalk : public testing::TestWithParam<PageSpec> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSampleMarket({.shareCount = 20, .dayCount = 40}));
        RemoveFile(GetSettingFile("Communication.ini"));
        m_app = std::make_unique<CCorvelApp>();
        ASSERT_TRUE(m_app->InitInstance({}) && QTest::qWaitForWindowActive(&Window()));
        // Dialogs, questions and menus that a command or a key opens are closed as soon as they show.
        m_dismiss.callOnTimeout([this] {
            QWidget* popup = QApplication::activePopupWidget();
            if (auto* menu = qobject_cast<QMenu*>(popup); menu && m_readPopup)
                m_readPopup(*menu);
            for (QWidget* window : {popup, QApplication::activeModalWidget()}) {
                if (window)
                    test::DismissWindow(*window);
            }
        });
    }

    void TearDown() override
    {
        m_dismiss.stop();
        m_app.reset();
        ProcessEvents();
        DestroyAllMarketTables();
    }

    CMainFrame& Window() const { return m_app->MainFrame(); }
    CQXChildFrame& Page() const { return *Window().Pages().GetActiveChildFrame(); }
    CViewCutPage& View() const { return *Page().GetCurrentCutPage(); }
    /// Where the menu bar, the tool bars and the accelerators start a command: the pane that the user turned to.
    QWidget* Origin() const { return View().GetCommandPage(); }

    static bool IsOffered(QWidget* origin, CommandId command)
    {
        CommandState state{.id = command};
        return QueryCommand(origin, state) && state.visible && state.enabled;
    }

    /// The main menus of every market group, as the menu bar fills them before they open.
    void CollectMainMenus(std::vector<Offer>& offers)
    {
        QWidget* origin = Origin();
        const std::function<void(const MenuItems&, const QString&)> walk = [&](const MenuItems& items,
                                                                               const QString& path) {
            ++m_walked.menus;
            for (const MenuItem& item : items) {
                if (!item.children.empty()) {
                    walk(item.children, path + "/" + item.text);
                } else if (!item.IsSeparator()) {
                    ++m_walked.items;
                    if (item.enabled && !item.run)
                        offers.push_back({path + "/" + item.text, item.command, origin});
                }
            }
        };
        const std::function<void(const MenuItems&)> note = [&](const MenuItems& items) {
            for (const MenuItem& item : items) {
                note(item.children);
                if (!item.children.empty() || item.IsSeparator() || item.run)
                    continue;
                m_walked.menuCommands.insert(item.command);
                CommandState state{.id = item.command};
                if (!QueryCommand(origin, state))
                    m_walked.unanswered.insert(item.command);
                else if (!state.visible)
                    m_walked.hidden.insert(item.command);
            }
        };
        for (MarketType group : kMarketGroups) {
            note(BuildMainMenu(group));
            for (const MenuItem& menu : ResolveMenu(BuildMainMenu(group), origin))
                walk(menu.children, QString("菜单 %1: %2").arg(group, 0, 16).arg(menu.text));
        }
    }

    /// Every button that the tool bars can hold, customised in or not.
    void CollectToolBars(std::vector<Offer>& offers)
    {
        QWidget* origin = Origin();
        for (const CFlatToolBar* bar : Window().findChildren<CFlatToolBar*>()) {
            ++m_walked.toolBars;
            for (CommandId command : bar->GetButtonCommands()) {
                ++m_walked.buttons;
                if (IsOffered(origin, command))
                    offers.push_back(
                        {"工具栏 " + bar->windowTitle() + ": " + bar->GetButtonText(command), command, origin});
            }
        }
    }

    /// Right clicks over every widget of the page, each menu that comes up read as the user sees it.
    void CollectContextMenus(std::vector<Offer>& offers)
    {
        std::set<QStringList> seen;
        const std::function<void(const QMenu&, QWidget*, const QString&, QStringList&, std::vector<Offer>&)> read =
            [&](const QMenu& menu, QWidget* origin, const QString& path, QStringList& texts,
                std::vector<Offer>& found) {
                for (const QAction* action : menu.actions()) {
                    if (action->isSeparator() || !action->isVisible())
                        continue;
                    texts << action->text();
                    if (action->menu()) {
                        read(*action->menu(), origin, path + "/" + action->text(), texts, found);
                    } else if (action->isEnabled() && action->data().toInt() != 0) {
                        found.push_back({path + "/" + action->text(), CommandId(action->data().toInt()), origin});
                    }
                }
            };
        QString clickedClass;
        // A menu that its caller runs to the end (a choice among the control's own entries) is closed on the timer;
        // it sends no command.
        m_readPopup = [&](QMenu& menu) {
            if (qobject_cast<CWekMenu*>(&menu))
                return;
            QStringList texts{clickedClass};
            std::vector<Offer> found;
            read(menu, menu.parentWidget(), "右键 " + clickedClass, texts, found);
            if (seen.insert(texts).second) {
                ++m_walked.contextMenus;
                m_walked.items += int(texts.size()) - 1;
                offers.insert(offers.end(), found.begin(), found.end());
            }
        };
        const auto takeMenu = [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return false;
            m_readPopup(*menu);
            menu->close();
            ProcessEvents();
            return true;
        };
        std::vector<QPointer<QWidget>> widgets;
        for (QWidget* widget : Page().findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->width() >= 8 && widget->height() >= 8 && !qobject_cast<QMenu*>(widget))
                widgets.emplace_back(widget);
        }
        m_dismiss.start(5);
        for (const QPointer<QWidget>& widget : widgets) {
            for (int row = 1; row <= 3 && widget; ++row) {
                for (int column = 1; column <= 3 && widget; ++column) {
                    clickedClass = widget->metaObject()->className();
                    const QPoint at(widget->width() * column / 4, widget->height() * row / 4);
                    QTest::mouseClick(widget, Qt::RightButton, {}, at);
                    if (!widget || takeMenu())
                        continue;
                    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
                    QApplication::sendEvent(widget, &event);
                    if (widget)
                        takeMenu();
                }
            }
        }
        m_dismiss.stop();
        m_readPopup = nullptr;
    }

    /// Offers each command where it was offered, with the page put back first; a command may lead anywhere.
    void RunOffers(const WalkPage& page, const std::vector<Offer>& offers)
    {
        std::set<std::pair<QWidget*, CommandId>> done;
        for (const Offer& offer : offers) {
            if (!done.insert({offer.origin.data(), offer.command}).second)
                continue;
            m_dismiss.start(5);
            page.open();
            ProcessEvents();
            m_dismiss.stop();
            QWidget* origin = offer.origin ? offer.origin.data() : Origin();
            // A command before it may have closed what the entry stood for, such as a page of the window list.
            if (!IsOffered(origin, offer.command)) {
                ++m_walked.gone;
                continue;
            }
            if (kNotRun.contains(offer.command))
                continue;
            m_dismiss.start(5);
            const bool taken = SendCommand(origin, offer.command);
            ProcessEvents();
            m_dismiss.stop();
            EXPECT_TRUE(taken) << PageName(page) << ": " << offer.where.toStdString() << " (" << offer.command
                               << ") is offered and nothing takes it";
        }
    }

    /// Every key that a key table of the program names, on the page, with its modifiers. A command that a key sends
    /// and nobody takes is a fault, unless it is the command of an accelerator that the page does not offer.
    void PressKeys(const WalkPage& page)
    {
        const std::vector<Accelerator> accelerators = GetAccelerators();
        std::vector<KeyPress> presses;
        for (const Accelerator& accelerator : accelerators)
            presses.push_back({accelerator.keys.key(), accelerator.keys.keyboardModifiers()});
        const int keys[] = {Qt::Key_F1,       Qt::Key_F2,        Qt::Key_F3,       Qt::Key_F4,     Qt::Key_F5,
                            Qt::Key_F6,       Qt::Key_F7,        Qt::Key_F8,       Qt::Key_F9,     Qt::Key_F10,
                            Qt::Key_F11,      Qt::Key_F12,       Qt::Key_Escape,   Qt::Key_Return, Qt::Key_Enter,
                            Qt::Key_Insert,   Qt::Key_Delete,    Qt::Key_Home,     Qt::Key_End,    Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_Up,        Qt::Key_Down,     Qt::Key_Left,   Qt::Key_Right,
                            Qt::Key_Space,    Qt::Key_Backspace, Qt::Key_Asterisk, Qt::Key_Slash,  Qt::Key_Period,
                            Qt::Key_Minus,    Qt::Key_Plus,      Qt::Key_BraceLeft};
        for (int key : keys) {
            for (Qt::KeyboardModifiers modifiers :
                 {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier},
                  Qt::KeyboardModifiers{Qt::ControlModifier}, Qt::KeyboardModifiers{Qt::AltModifier}})
                presses.push_back({key, modifiers});
        }
        for (const KeyPress& press : presses) {
            m_dismiss.start(5);
            page.open();
            ProcessEvents();
            m_dismiss.stop();
            const SentCommands sent;
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &View();
            m_dismiss.start(5);
            QTest::keyClick(focus, Qt::Key(press.key), press.modifiers);
            ProcessEvents();
            m_dismiss.stop();
            ++m_walked.keys;
            const auto accelerator = std::ranges::find_if(accelerators, [&](const Accelerator& entry) {
                return entry.keys == QKeyCombination(press.modifiers, Qt::Key(press.key));
            });
            // The menus show an accelerator's command disabled where the page does not offer it.
            CheckSent(page, sent, "the key " + KeyName(press).toStdString(), [&](CommandId command) {
                return accelerator != accelerators.end() && accelerator->command == command;
            });
        }
    }

    /// The keyboard wizard's list while it is open: it comes up over the window when a page gets a character.
    QTreeWidget* WizardList() const
    {
        for (QTreeWidget* list : Window().findChildren<QTreeWidget*>()) {
            if (list->isVisible() && list->parentWidget() &&
                qstrcmp(list->parentWidget()->metaObject()->className(), "kav::KeyboardWizard") == 0)
                return list;
        }
        return nullptr;
    }

    /// The wizard comes up only in the active window: a command before may have hidden it (to the tray), or a window
    /// that a key or a command opened may have taken the activation with it when it closed.
    void ActivateWindow() const
    {
        if (!Window().isActiveWindow()) {
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            Window().show();
            Window().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        }
    }

    /// What the keyboard wizard offers for each first character of its numbers, periods and indicators, read from
    /// its list as the user sees it. Stocks, whose codes have five characters or more, are left to the stock tests.
    std::vector<QString> CollectWizardKeys(const WalkPage& page)
    {
        std::vector<QString> keys;
        for (const QChar first : QStringLiteral("0123456789DMS")) {
            m_dismiss.start(5);
            page.open();
            ProcessEvents();
            m_dismiss.stop();
            ActivateWindow();
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &View();
            QTest::keyClicks(focus, QString(first));
            ProcessEvents();
            QTreeWidget* list = WizardList();
            if (!list)
                continue;
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                const QString key = list->topLevelItem(row)->text(0);
                const bool typable = std::ranges::all_of(key, [](QChar c) { return c.isDigit() || c.isUpper(); });
                if (typable && key.size() < 5 && std::ranges::find(keys, key) == keys.end())
                    keys.push_back(key);
            }
            QTest::keyClick(list->parentWidget()->focusWidget(), Qt::Key_Escape);
            ProcessEvents();
        }
        return keys;
    }

    /// Each choice of the wizard typed on the page and taken with Enter, as the user takes it.
    void ChooseInWizard(const WalkPage& page, const std::vector<QString>& keys)
    {
        for (const QString& key : keys) {
            m_dismiss.start(5);
            page.open();
            ProcessEvents();
            m_dismiss.stop();
            ActivateWindow();
            const SentCommands sent;
            m_dismiss.start(5);
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : &View(), key.left(1));
            ProcessEvents();
            if (QTreeWidget* list = WizardList()) {
                ++m_walked.wizardChoices;
                QWidget* edit = list->parentWidget()->focusWidget();
                QTest::keyClicks(edit, key.mid(1));
                QTest::keyClick(edit, Qt::Key_Return);
                ProcessEvents();
            }
            m_dismiss.stop();
            // A choice that names a command of the menus is disabled where the menu shows it disabled.
            CheckSent(page, sent, "the wizard's " + key.toStdString(),
                      [this](CommandId command) { return m_walked.menuCommands.contains(command); });
        }
    }

    /// Commands that nothing took, or that the route held disabled, are faults, except where the user has not yet
    /// set up what they start and where the menus show the command disabled too.
    void CheckSent(const WalkPage& page, const SentCommands& sent, const std::string& what,
                   const std::function<bool(CommandId)>& isMenuAccelerator)
    {
        for (const auto& [origin, command] : sent.dropped) {
            const bool unoffered = isMenuAccelerator(command) && !(origin && IsOffered(origin, command));
            if (kSentWithoutAction.contains(command))
                m_walked.sentWithoutAction.insert(command);
            if (unoffered || kSentWithoutAction.contains(command))
                continue;
            ADD_FAILURE() << PageName(page) << ": " << what << " sends " << command << " and nothing takes it";
        }
        for (const auto& [origin, command] : sent.refused) {
            if (isMenuAccelerator(command) || kRefusedWhileUnset.contains(command) ||
                (kRefusedWithoutStock.contains(command) && !View().GetCurrentStock()))
                continue;
            ADD_FAILURE() << PageName(page) << ": " << what << " sends " << command
                          << ", which is disabled there, so it does nothing";
        }
    }

    static const std::string& PageName(const WalkPage& page) { return page.name; }

    /// A page of that kind in the frame of the report.
    WalkPage PageOfKind(const std::string& name, const PageParam& param)
    {
        return {name, [this, param] {
                    if (PageFrame* report = Page().GetViewById(ViewId::Report, true))
                        report->ActivateFrame();
                    return View().OpenPage(param);
                }};
    }

    /// The page that shows that view, in a frame of its own, back at what it showed first.
    WalkPage PageOfView(const std::string& name, int viewId)
    {
        auto first = std::make_shared<std::optional<PageParam>>();
        return {name, [this, viewId, first] {
                    PageFrame* frame = Page().GetViewById(viewId, true);
                    if (!frame)
                        return false;
                    frame->ActivateFrame();
                    ProcessEvents();
                    if (Page().GetFrameViewId() != viewId)
                        return false;
                    if (!*first)
                        *first = View().GetPageParam();
                    else if (View().GetPageParam() != **first)
                        View().OpenPage(**first);
                    return true;
                }};
    }

    TempHome m_home;
    std::unique_ptr<CCorvelApp> m_app;
    QTimer m_dismiss;
    std::function<void(QMenu&)> m_readPopup; ///< while the context menus are read
    Walked m_walked;
};

// Every command that a menu of any market group, a tool bar, the page's context menus or a key offers reaches a
// handler.
TEST_P(CommandWalk, EveryOfferedCommandAndEveryKeyReachesAHandler)
{
    const PageSpec& entry = GetParam();
    const WalkPage shown = entry.viewId ? PageOfView(entry.name, entry.viewId) : PageOfKind(entry.name, entry.param);
    // The page filled as the user fills it: a command of the menus sent from a chart of the stock, then what the user
    // does on the page itself.
    QPointer<CQXChildFrame> filled;
    const auto fill = [&] {
        // A page of its own frame takes the stock that the user looked at last.
        if (entry.viewId && entry.viewId != ViewId::Report &&
            !PageOfKind("", {.kind = PageKind::StockKLine, .stock = kStock}).open())
            return false;
        if (entry.opener && !SendCommand(Origin(), entry.opener))
            return false;
        ProcessEvents();
        if (!shown.open())
            return false;
        ProcessEvents();
        if (entry.fill && !entry.fill(Page()))
            return false;
        ProcessEvents();
        filled = &Page();
        return true;
    };
    // A command that closed the page leaves it to be opened again, filled again.
    const WalkPage page{shown.name, [&] {
                            if (!shown.open())
                                return false;
                            return filled == &Page() || !(entry.opener || entry.fill) || fill();
                        }};
    m_dismiss.start(5);
    ASSERT_TRUE(fill()) << PageName(page) << " is not filled";
    m_dismiss.stop();
    ProcessEvents();
    std::vector<Offer> offers;
    CollectMainMenus(offers);
    CollectToolBars(offers);
    CollectContextMenus(offers);
    RunOffers(page, offers);
    PressKeys(page);
    ChooseInWizard(page, CollectWizardKeys(page));
    // Every page takes typed numbers and words through the wizard.
    EXPECT_GT(m_walked.wizardChoices, 0);
    RecordProperty("menus", m_walked.menus);
    RecordProperty("items", m_walked.items);
    RecordProperty("toolBars", m_walked.toolBars);
    RecordProperty("buttons", m_walked.buttons);
    RecordProperty("contextMenus", m_walked.contextMenus);
    RecordProperty("keys", m_walked.keys);
    RecordProperty("wizardChoices", m_walked.wizardChoices);
    std::printf("%s: %d menus with %d items, %d tool bars with %d buttons, %d context menus, %d keys, %d choices of "
                "the wizard; %d entries gone before their turn\n",
                entry.name, m_walked.menus, m_walked.items, m_walked.toolBars, m_walked.buttons, m_walked.contextMenus,
                m_walked.keys, m_walked.wizardChoices, m_walked.gone);
    const auto list = [](const std::set<CommandId>& commands) {
        QStringList numbers;
        for (CommandId command : commands)
            numbers << QString::number(command);
        return numbers.join(' ').toStdString();
    };
    std::printf("%s: left out of the menus: hidden %s; unanswered %s\n", PageName(page).c_str(),
                list(m_walked.hidden).c_str(), list(m_walked.unanswered).c_str());
    EXPECT_GT(m_walked.toolBars, 0);
    // A page that its command or its user filled has a menu of its own.
    if (entry.opener || entry.fill)
        EXPECT_GT(m_walked.contextMenus, 0);
    if (entry.chart) {
        // The walk reached the chart's menu and its Shift+Enter.
        EXPECT_GT(m_walked.contextMenus, 0);
        EXPECT_EQ(m_walked.sentWithoutAction, kSentWithoutAction);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPage, CommandWalk, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<PageSpec>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kav
