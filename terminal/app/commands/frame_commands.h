#pragma once

#include "app/export.h"

#include "foundation/markets/market_type.h"
#include "platform/gui/menu_model.h"

#include <QStringList>

#include <optional>

// The commands that the page views leave to the frames, one file for each topic. Each registers a command's behaviour
// together with its state; a command that nothing registers is not shown.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class AnswerDispatcher;
class CCommConnection;
class CMainFrame;
class CommandMap;
struct CommandState;
class CQXChildFrame;
class CQXDocManager;

// Those that act on one page.

/// The quote reports and rankings of the tool bar and the quote menu.
void AddMarketCommands(CommandMap& commands, CQXChildFrame& frame);
/// Indicators, ex-rights adjustment, chart keys and the right-hand column.
void AddChartCommands(CommandMap& commands, CQXChildFrame& frame);
/// The futures market list: the futures sub-types from the second on that have a name, the whole market under the
/// first one's name, then the user's futures categories ("@期货特别分类@" of the user's block definitions), each
/// part after a separator. Nothing without the futures table; a table without sub-types says so in one entry.
std::optional<MenuItems> BuildFuturesMarketList();
/// The sub-types of every market group: Shanghai and Shenzhen, Hong Kong and the futures each begin a column when the
/// group before listed anything; the foreign markets share the futures column when there are futures, and the forex
/// follow them.
MenuItems BuildMarketList();
/// The sub-types of the Hong Kong main board that are not index lists, a separator, then those of the growth board,
/// each with a name and stocks; nothing unless both boards have a table. They stand for the state's menu item.
void BuildHkMarketMenu(CommandState& state);
/// The same for Shanghai, but for the sub-types of bit 0x40, and Shenzhen, but for the exchanges' own index lists
/// (sub-types 0 and 0xE); "无" when neither lists any.
void BuildHsMarketMenu(CommandState& state);
/// The user's rankings stand for the state's menu item.
void ShowRankingMenuForUpdate(CommandState& state);
/// Appends the sub-types of the Hong Kong main and growth boards that have a name and stocks; nothing when either
/// board's table is missing.
void AppendHkSubtypeItems(MenuItems& menu);
/// The popup of an indicator list of "TechList.ini" (28775 趋势指标, 28776 摆动指标, else 量仓指标), its entries
/// numbered from 1; 30049 gives the Hong Kong sub-types instead.
void BuildIndicatorMenu(CQXChildFrame& frame, MenuItems& menu, CommandId id);
/// The items that stand for 28879 (a separator and up to nine colour templates, 28880 on) or 28878 (up to ten font
/// templates, 28890 on), the current template of each kind checked.
MenuItems BuildStyleTemplateMenu(CommandId id);
/// The period popup of the tool bar (28778) and of the chart (29252): the minute, day, week and month bars, the
/// multi-period chart and the tick chart; the 180-minute bars only for a forex stock's group.
MenuItems BuildPeriodPopupMenu(MarketType group);
/// The forum: the link "Velkar论坛" of the information tree, else the program's forum address, in the browser.
void OpenForumPage();
/// The online help: the information tree's link "网上帮助", else the one that [system] "网上帮助" names, else the
/// program's help address; run as a link of the page in front.
void OpenOnlineHelp(CMainFrame& frame);
/// The text of its item: the name that [system] "网上帮助" gives, set in by two or three blanks.
void OnUpdateOnlineHelp(CommandState& state);
/// A report that is turning its pages by itself goes on at the interval now set.
void RestartReportPaging(CQXChildFrame& frame);
/// With the program's page-turning switch on, the page in front turns its pages: a chart by its own timer, a report by
/// the frame's. An answer that reaches the page calls it.
void KeepAutoPageTurning(CQXChildFrame& frame);
/// Adding the current stock to the custom stocks, and removing it.
void AddCustomStockCommands(CommandMap& commands, CQXChildFrame& frame);
/// The block windows: choosing a stock, the block manager, block calculations, the blocks of a stock.
void AddBlockCommands(CommandMap& commands, CQXChildFrame& frame);
/// The calculators and statistics windows of the tool menu.
void AddCalculatorCommands(CommandMap& commands, CQXChildFrame& frame);
/// The frame's own commands of its range that no menu topic above holds: the information tree, the settings sheet at
/// a page, the data-search and main-menu pages and the password page.
void AddFrameRangeCommands(CommandMap& commands, CQXChildFrame& frame);

// Those of the whole program.

/// Opening, saving, listing and closing pages.
void AddPageCommands(CommandMap& commands, CMainFrame& frame);
/// The entries of the user-page list of the main menu: "%i、%s\t%s" (number, name, hot key) for each user page
/// that shows in the main menu.
QStringList BuildUserPageMenu();
/// The entries of the window list: "%i、[%s]%s" with the two parts of a page's title around its "-", else "%i、%s"
/// with the page's name.
QStringList BuildWindowListMenu(const CQXDocManager& pages);
/// Font size, colour and font schemes, page styles, and the settings sheet.
void AddStyleCommands(CommandMap& commands, CMainFrame& frame);
void AddConnectionCommands(CommandMap& commands, CMainFrame& frame, AnswerDispatcher& dispatcher);
/// Nothing for a missing connection or one that has its link. With `apply`: the window for servers, account and
/// proxy, and once the user saved, the start page anew and the kind of the last initialisation step connected with the
/// new settings, while the timers bring up the others. Without: the connection tries its server, and the status bar
/// shows the attempt when no link could even be begun.
void ConnectQuoteConnection(CMainFrame& frame, bool apply, CCommConnection* connection);
/// The quote connection with the settings that the user saves in that window; without a site section to read, it
/// connects again as it was.
void ReconnectQuoteConnection(CMainFrame& frame);
/// The formula library's windows, help, tips and links.
void AddToolCommands(CommandMap& commands, CMainFrame& frame);
/// The menu 选股: the picking windows, the system test and the analysis reports.
void AddAnalysisCommands(CommandMap& commands, CMainFrame& frame);
/// The period ranking over two yyyymmdd dates (0: those that it kept), which runs the interval report it is set to.
/// With `takeReportRange` an interval report in front hands the dialog its range first.
void RunPeriodRanking(CMainFrame& frame, int beginDate, int endDate, bool takeReportRange = false);
/// The link lists of the information menu.
void AddInfoCommands(CommandMap& commands, CMainFrame& frame);
/// The data download and maintenance windows of the tool menu.
void AddDataCommands(CommandMap& commands, CMainFrame& frame);
/// The menu 预警系统: the market radar's switch, settings and list.
void AddAlarmCommands(CommandMap& commands, CMainFrame& frame);

} // namespace kav
KAV_APP_END_EXPORTS
