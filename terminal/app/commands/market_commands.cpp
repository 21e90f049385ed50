#include "app/commands/choice_list.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "app/pages/quick_pages.h"
#include "bars/frame_bars.h"
#include "bars/main_menu.h"
#include "bars/status/status_bar.h"
#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/index_market.h"
#include "foundation/system/run_log.h"
#include "infoservice/theme/pyr_page.h"
#include "infoview/pages/view_info.h"
#include "reports/ranking_menu.h"
#include "views/config/page_config.h"
#include "views/page/cut_page.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/pages/menu_page.h"
#include "views/pages/right_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace kav {
namespace {

constexpr int kFirstRankingNumber = 60;

struct GroupReport {
    CommandId command;
    MarketType preferredMarket;
};

constexpr GroupReport kGroupReports[] = {
    {Command::ShanghaiShenzhenQuotes, kMarketShanghai},
    {Command::HongKongQuotes, 0x2100},
    {Command::FuturesQuotes, 0x4200},
    {Command::ForeignQuotes, 0x5000},
    {Command::ForexQuotes, 0x8100},
};

/// The first sub-type after the indices that lists anything, or the only one.
std::optional<MarketType> FirstListedSubtype(const MarketTable* table)
{
    const std::size_t first = table && table->Subtypes().size() > 1 ? 1 : 0;
    for (std::size_t i = first; table && i < table->Subtypes().size(); ++i) {
        if (table->Subtypes()[i].count > 0)
            return table->Subtypes()[i].type;
    }
    return std::nullopt;
}

/// The table of a group's quote report: the preferred market's, else the group's first.
const MarketTable* FindGroupReportTable(MarketType preferredMarket)
{
    if (const MarketTable* table = FindMarketTableExact(preferredMarket))
        return table;
    const std::vector<MarketTable*> tables = CollectGroupTables(GetMarketGroup(preferredMarket));
    return tables.empty() ? nullptr : tables.front();
}

bool GroupListsStocks(MarketType group)
{
    return std::ranges::any_of(CollectGroupTables(group),
                               [](const MarketTable* table) { return table->GetStockCount() > 0; });
}

/// The quote report of a market group, from the tool bar's market buttons.
void OpenGroupReport(CQXChildFrame& frame, MarketType preferredMarket)
{
    constexpr const char* kSource = ".\\QXChildFrame";
    const MarketTable* table = FindGroupReportTable(preferredMarket);
    // A table of one sub-type names no report of its own: the press is logged and nothing opens.
    const std::optional<MarketType> listed =
        table && table->Subtypes().size() > 1 ? FirstListedSubtype(table) : std::nullopt;
    if (!listed) {
        LogError(log_module::kProgram, kSource, "出错了");
        return;
    }
    const MarketType market = *listed;
    const MarketType group = GetMarketGroup(preferredMarket);
    frame.MainFrame().Bars().StatusBar().SetMarketGroup(group);
    // The page in front keeps its kind and market; the six integers of what it showed go.
    if (CViewCutPage* page = frame.GetCurrentCutPage(); page && !page->HasReportHost()) {
        PageParam cleared = page->GetPageParam();
        cleared.marketTypes.fill(0);
        page->SetPageParam(cleared);
    }
    const int command = table->FindSubtypeValue(market);
    if (group == kGroupForex)
        LogError(log_module::kProgram, kSource, QString("打开外汇ID %1").arg(command));
    // The report goes the way of the market's own menu command, which the table keeps; a sub-type without one shows
    // its report at once.
    if (command <= 0 || !frame.MainFrame().RouteCommand(command))
        frame.GetCurrentCutPage()->OpenPage(MakeMarketPage(market));
}

void AddReport(CommandMap& commands, CommandId id, CQXChildFrame& frame,
               std::function<std::optional<MarketType>()> find)
{
    const auto open = [&frame, find] {
        const MarketType market = *find();
        frame.MainFrame().Bars().StatusBar().SetMarketGroup(GetMarketGroup(market));
        frame.GetCurrentCutPage()->OpenPage(MakeMarketPage(market));
    };
    commands.Add(id, {.run = open, .enabled = [find] { return find().has_value(); }});
}

/// The market command that the market's table keeps for the sub-type, run as its menu item would be; -1 where the
/// market has none.
int StoredMarketCommand(std::optional<MarketType> market)
{
    const MarketTable* table = market ? FindMarketTableExact(GetMarketKey(*market)) : nullptr;
    return table ? table->FindSubtypeValue(*market) : -1;
}

void AddStoredMarketCommand(CommandMap& commands, CommandId id, CQXChildFrame& frame,
                            std::function<std::optional<MarketType>()> market)
{
    // Offered whether or not the market keeps a command: pressed where it keeps none, nothing happens. All but the
    // growth boards' stand in ranges that are offered only with a cut page in front.
    const bool needsPage = id != Command::HongKongGrowthBoard && id != Command::GrowthBoardQuotes;
    // The report commands of a table run through the frame's block commands, the big-font quote refreshing the grid
    // after; the growth boards and the funds send the command to the page in front.
    const bool reportCommand = id == Command::BigFontQuote || id == Command::HongKongWarrants ||
                               id == Command::HongKongBullBear || id == Command::OpenEndFunds;
    CommandMap::Handler handler{
        .run =
            [&frame, market, reportCommand, id] {
                const int command = StoredMarketCommand(market());
                if (command <= 0)
                    return;
                if (!reportCommand) {
                    frame.MainFrame().RouteCommand(command);
                    return;
                }
                frame.OnBlockCommand(command);
                if (CViewCutPage* page = frame.GetCurrentCutPage(); page && id == Command::BigFontQuote)
                    page->RefreshReportGrid();
            },
        .enabled = [&frame, needsPage] { return !needsPage || frame.GetCurrentCutPage() != nullptr; }};
    // The big-font quote is ticked while the page shows it.
    constexpr quint32 kBigFontFlag = 0x100000;
    if (id == Command::BigFontQuote) {
        handler.checked = [&frame] {
            const CViewCutPage* page = frame.GetCurrentCutPage();
            return page && (page->GetPageParam().flags & kBigFontFlag) != 0;
        };
    }
    commands.Add(id, std::move(handler));
}

std::optional<MarketType> MarketOfRecord(const char* code, MarketType market)
{
    const StockRecord* record = FindStockRecord(code, market);
    return record ? std::optional(record->stockCode.marketType) : std::nullopt;
}

/// The link commands that show a market through the command its table keeps.
void AddStoredMarketCommands(CommandMap& commands, CQXChildFrame& frame)
{
    constexpr std::pair<CommandId, MarketType> kTables[] = {
        {Command::BigFontQuote, kMarketIndexFutures}, // 期货大字报价
        {Command::HongKongWarrants, 0x2100},          // 港股权证即时行情
        {Command::HongKongBullBear, 0x2200},          // 港股牛熊证行情
        {Command::ShanghaiFunds, 0x1104},             // 上证基金: the fourth sub-type of Shanghai
        {Command::ShenzhenFunds, 0x1204},             // 深证基金
        {Command::OpenEndFunds, kMarketOpenFund},     // 开放式基金
    };
    for (const auto& [id, market] : kTables)
        AddStoredMarketCommand(commands, id, frame, [market] { return std::optional(market); });

    AddStoredMarketCommand(commands, Command::HongKongGrowthBoard, frame,
                           [] { return MarketOfRecord("H08003", 0x2200); }); // 港股创业板
    AddStoredMarketCommand(commands, Command::GrowthBoardQuotes, frame,
                           [] { return MarketOfRecord("300001", kMarketShenzhenGrowthBoard); }); // 创业板报价
}

/// The user's page "我的页面" that 42008 opened; it comes to the front, and goes when it is in front already.
void ToggleMyPage(CQXChildFrame& frame)
{
    static QPointer<CQXChildFrame> myPage;
    CQXDocManager& pages = frame.MainFrame().Pages();
    if (myPage) {
        if (myPage != pages.GetActiveChildFrame())
            pages.Activate(*myPage);
        else if (pages.CanClose())
            // Later: the command may be running in the very page that goes.
            QMetaObject::invokeMethod(
                &frame.MainFrame(),
                [main = &frame.MainFrame()] {
                    if (myPage)
                        main->ClosePage(*myPage);
                },
                Qt::QueuedConnection);
        return;
    }
    const CViewCutPage* from = frame.GetCurrentCutPage();
    const StockRecord* stock = from ? from->GetCurrentStock() : nullptr;
    if (!stock)
        return;
    const StockRecord shown = *stock;
    CQXChildFrame* page = pages.OpenUserPage("我的页面");
    CViewCutPage* view = page ? page->GetCurrentCutPage() : nullptr;
    if (!view || qobject_cast<CViewRight*>(view))
        return;
    // The page keeps its own kind for the stock: the price-volume table has a built-in page of its own, and would take
    // the user away from this one.
    view->SetPageStock(shown);

    myPage = page;
}

/// The page in front gets the key F6 of the custom stocks; a browser page in front goes first, later, as the command
/// may run in that very page.
void ShowCustomStockQuotes(CMainFrame& main)
{
    const auto pressF6 = [](CMainFrame& window) {
        CQXChildFrame* active = window.Pages().GetActiveChildFrame();
        if (CViewCutPage* page = active ? active->GetCurrentCutPage() : nullptr) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
            QApplication::sendEvent(page, &press);
        }
    };
    CQXChildFrame* active = main.Pages().GetActiveChildFrame();
    const auto* info = active ? dynamic_cast<const CViewInfo*>(active->GetCurrentCutPage()) : nullptr;
    if (!info || info->GetMode() != CViewInfo::Mode::Browser || !main.Pages().CanClose()) {
        pressF6(main);
        return;
    }
    QMetaObject::invokeMethod(
        &main,
        [window = QPointer(&main), browser = QPointer(active), pressF6] {
            if (!window)
                return;
            if (browser)
                window->ClosePage(*browser);
            pressF6(*window);
        },
        Qt::QueuedConnection);
}

std::vector<const StockRecord*> HongKongIndices()
{
    const MarketTable* table = FindMarketTableExact(kMarketHongKongIndex);
    return table ? table->Records() : std::vector<const StockRecord*>();
}

void AddHongKongIndices(CommandMap& commands, CQXChildFrame& frame, CViewCutPage& view)
{
    const auto names = [] {
        QStringList texts;
        for (const StockRecord* index : HongKongIndices())
            texts += index->GetName();
        return texts;
    };
    // Without the index table the menu keeps its entry; a table without indices shows "无".
    const auto build = [names] {
        if (!FindMarketTableExact(kMarketHongKongIndex))
            return MenuItems{{.text = "港股指数", .run = [] {}, .enabled = false}};
        const QStringList texts = names();
        if (texts.isEmpty())
            return MenuItems{{.text = "无", .run = [] {}, .enabled = false}};
        MenuItems items;
        for (int index = 0; index < texts.size() && index <= Command::LastHongKongIndex - Command::FirstHongKongIndex;
             ++index)
            items.push_back(
                {.text = QString(texts[index]).replace('&', "&&"), .command = Command::FirstHongKongIndex + index});
        return items;
    };
    AddChoiceList(commands, {.placeholder = Command::HongKongIndexList,
                             .first = Command::FirstHongKongIndex,
                             .last = Command::LastHongKongIndex,
                             .texts = names,
                             // The index opens as a stock handed to this frame does.
                             .choose =
                                 [&frame](int index) {
                                     const std::vector<const StockRecord*> indices = HongKongIndices();
                                     if (index < std::ssize(indices))
                                         SendDragData(&frame, DragKind::Stock,
                                                      DragDataInfo::ForStock(indices[index]->stockCode));
                                 },
                             .build = build});

    const auto hangSeng = [] { return FindStockRecord("HSI", kMarketHongKongIndex); };
    commands.Add(Command::HangSengIndex,
                 {.run = [&view, hangSeng] { view.Switcher().SwitchChartPage(hangSeng(), Command::TrendPage); },
                  .enabled = [hangSeng] { return hangSeng() != nullptr; }});
}

} // namespace

std::optional<MenuItems> BuildFuturesMarketList()
{
    const MarketTable* futures = FindMarketTable(kGroupFutures);
    if (!futures)
        return std::nullopt;
    const std::vector<MarketSubtype>& subtypes = futures->Subtypes();
    if (subtypes.empty())
        return MenuItems{{.text = "服务端不支持期货数据源", .run = [] {}, .enabled = false}};
    const QStringList categories = ReadProfileSection("@期货特别分类@", GetBlockDefinitionPath(false));
    MenuItems items;
    bool listed = false;
    for (std::size_t index = 1; index < subtypes.size(); ++index) {
        const MarketSubtype& subtype = subtypes[index];
        if (subtype.name.isEmpty())
            continue;
        const int code =
            CPublicData::FindMarketCode(std::uint16_t(GetMarketKey(subtype.type)), std::uint16_t(subtype.type & 0xF));
        items.push_back({.text = subtype.name, .command = CommandId(code)});
        listed = true;
    }
    if (listed)
        items.push_back(Separator());
    items.push_back({.text = subtypes.front().name, .command = Command::FirstFuturesMarket});
    if (listed)
        items.push_back(Separator());
    // The categories are numbered on from the market commands of the sub-types.
    for (int index = 0; index < categories.size(); ++index)
        items.push_back({.text = categories[index],
                         .command = CommandId(Command::FirstFuturesMarket + int(subtypes.size()) + index)});
    if (!categories.isEmpty())
        items.push_back(Separator());
    return items;
}

MenuItems BuildMarketList()
{
    MenuItems items;
    const int domestic = AppendMarketMenuItems(items, kGroupDomestic, false, true, true);
    const int hongKong = AppendMarketMenuItems(items, kGroupHongKong, domestic > 0, true, true);
    const int futures = AppendMarketMenuItems(items, kGroupFutures, hongKong > 0, true, true);
    AppendMarketMenuItems(items, kGroupForeign, futures == 0, false, true);
    AppendMarketMenuItems(items, kGroupForex, false, true, true);
    return items;
}

namespace {

/// A sub-type that the lists of Shanghai and Shenzhen leave out of the Shenzhen table: a domestic type of an
/// exchange whose sub-type is the exchange's own index list (0) or 0xE.
bool IsLeftOutOfShenzhenList(MarketType type)
{
    const bool domestic = type >= kGroupDomestic && type <= 0x1FFF;
    const int exchange = (type >> 8) & 0xF;
    const int subtype = type & 0xF;
    return domestic && exchange != 0 && (subtype == 0 || subtype == 0xE);
}

/// An entry of a sub-type list: its name and the market command that the code table keeps for it.
MenuItem SubtypeItem(const MarketTable& table, const MarketSubtype& subtype)
{
    const int code =
        CPublicData::FindMarketCode(std::uint16_t(table.GetMarketType()), std::uint16_t(subtype.type & 0xF));
    return {.text = subtype.name, .command = CommandId(code)};
}

bool IsListedSubtype(const MarketSubtype& subtype)
{
    return !subtype.name.isEmpty() && subtype.count > 0;
}

} // namespace

void BuildHkMarketMenu(CommandState& state)
{
    MenuItems items;
    const MarketTable* main = FindMarketTableExact(kMarketHongKongMain);
    const MarketTable* growth = FindMarketTableExact(kMarketHongKongGrowth);
    if (main && growth && main->Subtypes().size() + growth->Subtypes().size() > 0) {
        for (const MarketSubtype& subtype : main->Subtypes()) {
            if (IsListedSubtype(subtype) && !IsIndexMarket(subtype.type))
                items.push_back(SubtypeItem(*main, subtype));
        }
        items.push_back(Separator());
        for (const MarketSubtype& subtype : growth->Subtypes()) {
            if (IsListedSubtype(subtype))
                items.push_back(SubtypeItem(*growth, subtype));
        }
    }
    state.replacement = std::move(items);
}

void BuildHsMarketMenu(CommandState& state)
{
    constexpr MarketType kLeftOutBit = 0x40;
    MenuItems items;
    const MarketTable* shanghai = FindMarketTableExact(kMarketShanghai);
    const MarketTable* shenzhen = FindMarketTableExact(kMarketShenzhen);
    if (shanghai && shenzhen && shanghai->Subtypes().size() + shenzhen->Subtypes().size() > 0) {
        for (const MarketSubtype& subtype : shanghai->Subtypes()) {
            if (IsListedSubtype(subtype) && !IsIndexMarket(subtype.type) && !(subtype.type & kLeftOutBit))
                items.push_back(SubtypeItem(*shanghai, subtype));
        }
        if (!items.empty())
            items.push_back(Separator());
        for (const MarketSubtype& subtype : shenzhen->Subtypes()) {
            if (IsListedSubtype(subtype) && !IsLeftOutOfShenzhenList(subtype.type))
                items.push_back(SubtypeItem(*shenzhen, subtype));
        }
    }
    if (std::ranges::none_of(items, [](const MenuItem& item) { return !item.IsSeparator(); }))
        items = {{.text = "无", .run = [] {}, .enabled = false}}; // says that there is nothing
    state.replacement = std::move(items);
}

void ShowRankingMenuForUpdate(CommandState& state)
{
    state.replacement = BuildRankingMenu();
}

void AddMarketCommands(CommandMap& commands, CQXChildFrame& frame)
{
    CViewCutPage& view = *frame.GetCurrentCutPage();

    // The stock picker over the report of the custom stocks, of a category or of a block, and the menu page's
    // intraday charts.
    for (const auto& [command, text] :
         {std::pair(Command::PickCustomStockPage, "130;768"), std::pair(Command::PickCategoryPage, "130;256"),
          std::pair(Command::PickBlockPage, "130;512"), std::pair(Command::MenuTrendPage, "96;48"),
          std::pair(Command::MenuBuySellForce, "96;49"), std::pair(Command::MenuVolumeRatio, "96;50")}) {
        commands.Add(command, {.run = [&view, text] { RunMenuPageCommand(view, text); }});
    }

    for (const GroupReport& report : kGroupReports) {
        const MarketType market = report.preferredMarket;
        commands.Add(report.command, {.run = [&frame, market] { OpenGroupReport(frame, market); },
                                      .enabled = [market] { return GroupListsStocks(GetMarketGroup(market)); }});
    }
    AddReport(commands, Command::IndexFuturesQuotes, frame,
              [] { return FirstListedSubtype(FindMarketTableExact(kMarketIndexFutures)); });

    commands.Add(Command::CustomStockQuotes, {.run = [&frame] { ShowCustomStockQuotes(frame.MainFrame()); }});
    commands.AddRange(Command::FirstChangeRanking, Command::LastChangeRanking, {.run = [&view](CommandId id) {
                          if (const auto page =
                                  FillQuickPageParam(kFirstRankingNumber + id - Command::FirstChangeRanking))
                              view.OpenPage(*page);
                      }});
    AddHongKongIndices(commands, frame, view);
    AddStoredMarketCommands(commands, frame);

    // The lists of markets that stand for their menu items each time the menu opens. Without the futures table the
    // futures menu stays as it stands: the futures group's tables.
    commands.Add(Command::FuturesMarketList, {.update = [](CommandState& state) {
                     std::optional<MenuItems> items = BuildFuturesMarketList();
                     state.replacement = items ? std::move(*items) : BuildMarketItems(kGroupFutures);
                 }});
    commands.Add(Command::MarketList, {.update = [](CommandState& state) { state.replacement = BuildMarketList(); }});
    commands.Add(Command::RankingMenuList, {.update = ShowRankingMenuForUpdate});
    commands.Add(Command::DomesticSubtypeList, {.update = BuildHsMarketMenu});
    commands.Add(Command::MyPage, {.run = [&frame] { ToggleMyPage(frame); }});

    // The built-in pages of several panes, and that of the A/H comparison: found or opened, and brought up to date.
    const auto openPage = [&frame](int viewId) {
        return [&frame, viewId] {
            CQXDocManager& pages = frame.MainFrame().Pages();
            const bool existed = pages.FindChildFrameByPageName(ViewIdToPageTypeName(viewId)) != nullptr;
            CQXChildFrame* page = pages.FindViewById(viewId, true);
            if (!page)
                return;
            pages.SwitchTo(*page);
            if (existed)
                page->GetCurrentCutPage()->RequestData();
            else
                page->GetCurrentCutPage()->OpenDefaultPage();
        };
    };
    // The A/H comparison starts again from 600000 of Shanghai with its tab bar, whether it was open or not.
    commands.Add(Command::AHComparison, {.run = [&frame] {
                     CQXDocManager& pages = frame.MainFrame().Pages();
                     if (CQXChildFrame* page = pages.FindViewById(ViewId::ReportAH, true)) {
                         pages.SwitchTo(*page);
                         page->GetCurrentCutPage()->OpenDefaultPage();
                     }
                 }});
    commands.Add(Command::SectorHotSpots, {.run = openPage(ViewId::SectorHotSpots)});
    commands.Add(Command::HotBlockPage, {.run = openPage(ViewId::HotBlocks)});
    // The DDE page comes back to today's money flow of the Shanghai A shares, with the chart of its first row below.
    commands.Add(Command::DdeMoneyFlow, {.run = [&frame] {
                     CQXDocManager& pages = frame.MainFrame().Pages();
                     if (CQXChildFrame* page = pages.FindViewById(ViewId::Dde, true)) {
                         pages.SwitchTo(*page);
                         page->GetCurrentCutPage()->OpenDefaultPage();
                     }
                 }});
    // The theme and viewpoint page, on the tab of the command.
    for (const int command : {int(Command::TodayThemes), int(Command::StarViewpoints)}) {
        commands.Add(command, {.run = [&frame, command, open = openPage(ViewId::Viewpoints)] {
                         open();
                         CQXChildFrame* page = frame.MainFrame().Pages().FindViewById(ViewId::Viewpoints, false);
                         if (auto* view = page ? dynamic_cast<CChildFramePyr*>(page->GetCurrentCutPage()) : nullptr)
                             view->SelectTab(command);
                     }});
    }
}

} // namespace kav
