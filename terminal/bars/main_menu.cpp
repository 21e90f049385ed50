#include "bars/main_menu.h"

#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "views/page/market_commands.h"
#include "views/page/page_menus.h"

#include <QStringList>

namespace kav {
namespace {

/// The moving-average groups of the chart in front. Where there is none, the entry that says so goes to the page, so
/// that only a page with a chart shows it.
MenuItems MaGroupItems()
{
    MenuItems items = BuildMaGroupMenu();
    for (MenuItem& item : items) {
        if (item.command == Command::NoMaGroup)
            item = {.text = item.text, .command = item.command};
    }
    return items;
}

/// Entries whose commands follow one another.
MenuItems Run(CommandId first, const QStringList& texts)
{
    MenuItems items;
    for (const QString& text : texts)
        items.push_back({text, first++});
    return items;
}

MenuItems Join(std::initializer_list<MenuItems> sections)
{
    MenuItems items;
    for (const MenuItems& section : sections) {
        if (!items.empty())
            items.push_back(Separator());
        items.insert(items.end(), section.begin(), section.end());
    }
    return items;
}

MenuItems PageMenu()
{
    return Join({
        {{"新建(&N)", Command::NewPage},
         {"打开/删除(&O)...", Command::OpenOrDeletePage},
         {"保存(&S)", Command::SavePage},
         {"另存为(&A)...", Command::SavePageAs},
         {"关闭当前页面\tCtrl+F4", Command::ClosePage}},
        {{"打开页面文件(&F)...\tCtrl+O", Command::OpenPageFile},
         {"页面文件另存为(&E)...", Command::SavePageFileAs},
         SubMenu("最近的页面文件", {{"无", Command::RecentPageFiles}})},
        {SubMenu("已打开的页面", {{"无", Command::WindowList}}), SubMenu("页面风格", {{"无", Command::PageStyleList}}),
         SubMenu("色彩/字体风格", {{"已设定的色彩/字体风格", Command::SchemeList},
                                   Separator(),
                                   {"已设定的色彩/字体风格", Command::FontSchemeList}})},
        {SubMenu("工具条", {{"主工具条", Command::MainToolBar},
                            {"画线工具条\tCtrl+X", Command::DrawingToolBar},
                            {"页面管理条", Command::PageTabBar},
                            {"状态条", Command::StatusBar},
                            {"跑马灯", Command::NewsTicker}}),
         {"全屏显示\tALT+ENTER", Command::FullScreen},
         {"窗口字体放大", Command::LargerFont},
         {"窗口字体缩小", Command::SmallerFont}},
        {{"打印(&P)...", Command::Print}, {"打印预览(&V)", Command::PrintPreview}},
        {{"退出(&X)", Command::Exit}},
    });
}

MenuItems GroupQuoteItems(MarketType group)
{
    switch (group) {
    case kGroupHongKong:
        return {{"所有港股", Command::AllHongKongStocks},
                {"恒生指数(HSI)", Command::HangSengIndex},
                SubMenu("港股指数", {{"港股指数", Command::HongKongIndexList}}),
                {"港股权证即时行情", Command::HongKongWarrants},
                {"港股牛熊证行情", Command::HongKongBullBear},
                {"港股创业板", Command::HongKongGrowthBoard},
                {"AH对照", Command::AHComparison},
                {"港股经纪追踪...", Command::BrokerTracking},
                {"港股期权...", Command::OptionBoard}};
    case kGroupFutures:
        return {{"股指期货行情报价", Command::IndexFuturesQuotes}, {"期货大字报价", Command::BigFontQuote}};
    case kGroupForeign:
    case kGroupForex: return {{"全球股指报价", Command::WorldIndexes}};
    default:
        return {{"沪深A股涨幅排名", Command::FirstChangeRanking},
                {"中小企业涨幅排名", Command::LastChangeRanking},
                {"三板证劵涨幅排名", Command::ThirdBoardRanking},
                {"综合排名", Command::CompositeRanking},
                {"创业板报价", Command::GrowthBoardQuotes},
                {"创业板涨幅排名", Command::GrowthBoardRanking},
                {"创业板综合排名", Command::GrowthBoardComposite},
                {"创业板动态", 42206},
                {"上证基金", Command::ShanghaiFunds},
                {"深证基金", Command::ShenzhenFunds},
                {"Kavlo开放式基金", Command::OpenEndFunds},
                {"基金首页", 42257},
                {"当日行业资金流入", 42016},
                {"资金连续流出个股", 42046},
                {"沪深300报价表", Command::Csi300Report},
                {"创投概念股", Command::VentureConcepts},
                {"国际关键指数", Command::WorldKeyIndexes},
                {"短线机会", Command::ShortTermChances},
                {"AH对照", Command::AHComparison},
                SubMenu("板块与资金", {{"热门板块报价表", Command::FirstBlockIndexType},
                                       {"热点板块", Command::HotBlockPage},
                                       {"板块热点追踪", Command::SectorHotSpots},
                                       {"DDE当日资金动向  201", Command::DdeMoneyFlow},
                                       {"拖拉机单监控", Command::TractorOrderMonitor}}),
                {"今日题材", Command::TodayThemes},
                {"明星观点", Command::StarViewpoints}};
    }
}

MenuItems QuoteMenu(MarketType group)
{
    return Join({
        {{"自选报价\tF6", Command::CustomStockQuotes},
         // The page's frame fills the lists of sub-types each time the menu opens.
         SubMenu("沪深分类", {{"无", Command::DomesticSubtypeList}}),
         SubMenu("港股分类", {{"无", Command::HongKongRanking}}),
         SubMenu("期货分类", {{"无", Command::FuturesMarketList}}),
         SubMenu("外盘报价", BuildMarketItems(kGroupForeign)),
         SubMenu("外汇分类", BuildMarketItems(kGroupForex)),
         SubMenu("板块股", BuildSystemBlockMenu()),
         SubMenu("自定义板块", BuildUserBlockMenu()),
         SubMenu("全部市场", {{"无", Command::MarketList}}),
         SubMenu("排名菜单", {{"无", Command::RankingMenuList}})},
        // Each asks for a stock first, then shows the report it belongs to.
        {{"自选股/商品", Command::PickCustomStockPage},
         {"分类股", Command::PickCategoryPage},
         {"板块股/商品", Command::PickBlockPage}},
        GroupQuoteItems(group),
        {{"选择股票...\tCtrl+S", Command::ChooseStock},
         {"加入到自选股\tCtrl+Z", Command::AddCustomStock},
         {"删除自选股", Command::RemoveCustomStock},
         {"加入到板块...", Command::AddToBlock},
         {"所属板块...\tCtrl+R", Command::BlocksOfStock},
         {"板块设置(&B)...", Command::EditCustomStocks}},
        {{"大字报价", Command::BigReportFont}, {"自动翻页", Command::AutoPageDown}},
    });
}

MenuItems GroupTrendItems(MarketType group)
{
    switch (group) {
    case kGroupDomestic:
        return {{"上证领先\tF3", Command::ShanghaiLeadView}, {"深证领先\tF4", Command::ShenzhenLeadView}};
    case kGroupFutures:
        return {{"期货分时走势", Command::FuturesTrend},
                {"成交明细", Command::FuturesTrades},
                {"价量分布", Command::FuturesPriceTable},
                {"期货技术分析", Command::FuturesTechAnalysis},
                {"期货TICK走势", Command::FuturesTick}};
    case kGroupForex:
        return {{"外汇分时走势", Command::ForexTrend},
                {"外汇成交明细", Command::ForexTrades},
                {"外汇技术分析", Command::ForexTechAnalysis}};
    case kGroupHongKong:
        return {{"港股技术分析", Command::HongKongTechAnalysis}, {"港股TICK走势", Command::HongKongTick}};
    default: return {};
    }
}

MenuItems TrendMenu(MarketType group)
{
    return Join({
        {{"分时走势图", Command::TrendPage},
         SubMenu("多日分时", BuildMultiDayTrendMenu()),
         {"TICK走势", Command::TickChart}},
        {{"量比指标", Command::VolumeRatioTrend},
         {"买卖力道", Command::BuySellForceTrend},
         {"成交明细\tF1", Command::TradeDetail},
         {"价量分布\tF2", Command::PriceTable},
         {"买卖盘明细\tCtrl+P", Command::OrderBookDetail}},
        GroupTrendItems(group),
        {{"历史同步回忆\tEnter", Command::HistorySyncReplay},
         {"历史回忆", Command::HistoryReplay},
         {"星空图", Command::StarField},
         {"江恩正方", Command::FirstGannChart},
         {"江恩六角", Command::FirstGannChart + 1},
         {"财务图示", Command::FinanceFigures}},
    });
}

MenuItems TechMenu(MarketType group)
{
    return Join({
        {{"技术分析", Command::TechPage},
         SubMenu("分析周期", BuildPeriodMenu(group)),
         SubMenu("复权处理", {{"前复权\tF11", Command::AdjustForward},
                              {"后复权", Command::AdjustBackward},
                              {"除权", Command::AdjustNone},
                              {"高级复权", Command::AdvancedAdjust}})},
        {{"选择指标...\tCtrl+I", Command::ChooseIndicator},
         {"选择指标", Command::ChooseAnyIndicator},
         {"财务指标切换", Command::ChooseFinanceIndicator},
         SubMenu("常用指标", BuildCommonIndicatorMenu()),
         SubMenu("均线组切换", MaGroupItems()),
         SubMenu("指标图选择", BuildIndicatorLayoutMenu()),
         {"系统指示...", Command::SystemIndication},
         {"交易系统指示", Command::TradingSystemIndication},
         {"五彩K线指示", Command::ColourRuleIndication},
         {"叠加股票", Command::OverlayStock},
         {"删除系统指示及股票叠加\tDel", Command::DeleteIndications}},
        {{"双色—多空提示", Command::BullBearColours},
         {"波段信号", Command::BandSignal},
         {"波段通道", Command::BandChannel}},
        {{"多股票组合\tCtrl+M", Command::MultiStockChart},
         {"四股K线", Command::FirstMultiChartGrid},
         {"多周期组合", Command::MultiPeriodChart},
         {"两股对比", Command::CompareStocks},
         {"区间统计", Command::IntervalStatistics},
         {"未来预测...", Command::FutureForecast},
         {"大单...", Command::MassDataList}},
        {{"公式管理...\tCtrl+F", Command::FormulaManager}, {"公式查找...", Command::FindFormula}},
    });
}

MenuItems ScreeningMenu()
{
    return Join({
        {{"综合选股", Command::ConditionPicking},
         {"策略库选股", Command::StrategyScreening},
         {"系统选股", Command::ServerScreening},
         {"系统测试...", Command::SystemTest}},
        {{"指标排列报表", Command::IndicatorSortReport},
         {"热门板块分析(&R)", Command::Open},
         {"联动分析", Command::UniteAnalysis},
         {"强弱分析报表", Command::StrengthReport},
         {"区间分析报表", Command::IntervalReport}},
    });
}

MenuItems AlarmMenu()
{
    return Join({Run(Command::AlarmSwitch, {"市场雷达开关(&O)", "市场雷达设置...(&S)", "市场雷达列表...(&L)"}),
                 Run(Command::ConditionAlarmSwitch, {"条件预警开关", "条件预警设置...", "条件预警列表..."})});
}

MenuItems NewsMenu()
{
    return Join({
        {{"个股资料\tF10", Command::StockInfo},
         {"资讯树\tCtrl+F1", Command::InfoTree},
         {"浏览器\tCtrl+F10", Command::Browser}},
        {{"无定义", Command::InfoLinkList}, {"无", Command::ExternalLinkList}, {"无", Command::ExternalTradingList}},
        {{"资讯检索(&F)...", Command::InfoSearch},
         {"资讯收藏夹(&S)...", Command::InfoFavourites},
         {"实时解盘(&R)", Command::Commentary},
         {"预约功能申请...", Command::Reservation},
         {"个股研究报告...", Command::ResearchSearch},
         {"连接到资讯...", Command::ConnectInfoService},
         {"更换当前资讯商(&M)", Command::ChooseInfoProvider},
         {"聊天精灵", Command::ChatSpirit}},
    });
}

/// Entries by command, for menus whose commands have gaps.
MenuItems Items(std::initializer_list<std::pair<CommandId, const char*>> entries)
{
    MenuItems items;
    for (const auto& [command, text] : entries)
        items.push_back({text, command});
    return items;
}

/// The web pages of the market: its outlook, money flow, big orders and picks, with its trend line.
MenuItems MarketWebMenu()
{
    return Join({Items({{42336, "大盘趋势参考线"}, {42346, "个股趋势参考线"}}),
                 Items({{42337, "大盘晴雨表"},
                        {42338, "大盘资金流向"},
                        {42339, "资金评盘"},
                        {42342, "主题行业内参"},
                        {42343, "内部交易"},
                        {42344, "大宗交易"},
                        {42345, "异动个股"},
                        {42347, "大单资金追踪"}}),
                 Items({{42350, "BS选股"}, {42351, "底部选股"}, {42352, "高抛低吸选股"}, {42353, "综合指标选股"}}),
                 Items({{42354, "上证大单数据"},
                        {42355, "上证超级大单数据"},
                        {42356, "深圳大单数据"},
                        {42357, "深圳超级大单数据"},
                        {42358, "主力连续净流入个股"},
                        {42359, "主力连续净流出个股"},
                        {42360, "追踪操盘手"}})});
}

/// The same pages in their second version, with the two-colour and band picks.
MenuItems StockWebMenu()
{
    return Join({Items({{42362, "大盘晴雨表"},
                        {42363, "大盘资金流向"},
                        {42364, "资金评盘"},
                        {42367, "主题行业内参"},
                        {42368, "内部交易"},
                        {42369, "大宗交易"},
                        {42370, "异动个股"},
                        {42371, "大单资金追踪"}}),
                 Items({{42374, "双色—多空提示"}, {42375, "波段通道选股"}, {42376, "波段信号选股"}}),
                 Items({{42377, "上证大单数据"},
                        {42378, "上证超级大单数据"},
                        {42379, "深圳大单数据"},
                        {42380, "深圳超级大单数据"},
                        {42381, "主力连续净流入个股"},
                        {42382, "主力连续净流出个股"}})});
}

/// Research on the current stock, the news lists and the services of the tools folder.
MenuItems ResearchWebMenu()
{
    return Join(
        {Items({{42384, "大盘趋势参考线"}, {42385, "大盘晴雨表"}, {42386, "大盘资金流向"}, {42387, "资金评盘"}}),
         Items(
             {{42388, "业绩预测"}, {42389, "主力监控"}, {42390, "投资评级"}, {42391, "估值模型"}, {42393, "公司资料"}}),
         Items({{42392, "内部交易"},
                {42394, "大宗交易"},
                {42397, "操盘必读"},
                {42398, "上证公告"},
                {42409, "深证公告"},
                {42399, "异动个股"},
                {42400, "股市焦点"},
                {42401, "盘面快讯"},
                {42402, "行业信息"},
                {42403, "个股点评"},
                {42404, "宏观经济"}}),
         Items({{42405, "大讲堂"}, {42406, "互动平台"}, {42407, "在线客服"}, {42408, "远程协助"}})});
}

MenuItems FinanceNewsMenu()
{
    return Join({Run(Command::FirstNewsPage,
                     {"股票早新闻", "娱乐早新闻", "宏观经济", "产经报道", "盘面快讯", "股市焦点", "操盘必读",
                      "内部交易", "新股申购", "大宗交易", "公司新闻", "异动个股", "券商论市", "行业信息", "期货新闻",
                      "外汇新闻", "上证公告", "深证公告", "股指期货入门"}),
                 {{"研究报告", Command::ResearchReports}, {"指标说明", 42325}},
                 {SubMenu("大盘分析", MarketWebMenu()), SubMenu("个股分析", StockWebMenu()),
                  SubMenu("研究与服务", ResearchWebMenu())}});
}

MenuItems ToolsMenu()
{
    return Join({
        {{"连接主站...", Command::Connect},
         {"断开连接", Command::Disconnect},
         {"断开资讯连接", Command::DisconnectInformation},
         {"通讯设置...", Command::CommSettings},
         // Shown only where the profile or the settings give the password page's address.
         {"修改密码...", Command::ChangePassword}},
        {{"数据下载(&L)...", Command::DownloadData},
         {"数据维护(&M)...", Command::MaintainData},
         {"财务/除权数据...", Command::FinanceData},
         {"数据修正", Command::CorrectData},
         {"重新初始化数据", Command::ReinitialiseData},
         {"导出数据...", Command::ExportData},
         {"导出图表", Command::ExportChart}},
        {{"股市计算器(&C)...", Command::StockCalculator},
         {"期货计算器(&C)...", Command::FuturesCalculator},
         {"浮动盈亏计算器(&U)...", Command::ProfitCalculator},
         {"板块组合计算(&U)...", Command::BlockCalculation},
         {"套利分析...", Command::ArbitrageAnalysis},
         {"备忘录...", Command::Memo},
         {"截取屏幕...", Command::ScreenCapture},
         {"更改图标...", Command::ChangeIcon},
         {"rize", Command::ShortTermMonitor}},
        {{"设置自选(&B)...", Command::EditCustomStocks},
         {"自选股设置", Command::CustomStockSettings},
         {"同步自定义设置", Command::SyncCustomStocks},
         {"常用板块...", Command::CommonBlocks},
         {"定义画面...", Command::DefineScreens},
         {"字体设置...", Command::FontSettings},
         {"指数条设置...", Command::IndexBarSettings},
         {"系统设置...", Command::SystemSettings}},
    });
}

MenuItems HelpMenu()
{
    return Join({
        {{"帮助主题(&H)", Command::HelpTopics},
         {"网上帮助", Command::OnlineHelp},
         {"说明书", Command::Manual},
         {"每日提示", Command::TipOfTheDay},
         SubMenu("用户服务", {{"请登陆!用户功能限制", Command::ServiceList}}),
         SubMenu("网站服务", Items({{42427, "Kavlo财经资讯网"},
                                    {42418, "Kavlo论坛"},
                                    {42416, "我的专区"},
                                    {42419, "排行榜"},
                                    {42421, "在线客服"},
                                    {42426, "服务邮箱"},
                                    {42439, "指标说明"}}))},
        {{"主页", Command::HomePage},
         {"发送反馈意见(&S)", Command::SendFeedback},
         {"自动升级(&U)...", Command::UpdateProgram}},
        {{"关于", Command::HelpAbout}},
    });
}

} // namespace

MenuItems BuildMainMenu(MarketType group)
{
    return {
        SubMenu("窗口页面", PageMenu()),
        SubMenu("行情报价", QuoteMenu(group)),
        SubMenu("即时分析", TrendMenu(group)),
        SubMenu("技术分析", TechMenu(group)),
        SubMenu("选股", ScreeningMenu()),
        SubMenu("预警系统", AlarmMenu()),
        SubMenu("新闻资讯(&I)", NewsMenu()),
        SubMenu("财经资讯(&I)", FinanceNewsMenu()),
        SubMenu("系统工具", ToolsMenu()),
        SubMenu("交易(&D)", {{"委托下单\tF12", Command::PlaceOrder},
                             {"无", Command::FirstExternProgram},
                             {"外部程序设置(&E)...", Command::ExternalPrograms}}),
        SubMenu("自定义菜单", {{"无", Command::UserPageList}}),
        SubMenu("帮助", HelpMenu()),
    };
}

MenuItems BuildPeriodMenu(MarketType group)
{
    MenuItems items =
        Run(Command::FirstPeriod, {"1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线", "周线", "月线"});
    items.push_back({"多日线", Command::MultiPeriod});
    if (group == kGroupForex)
        items.push_back({"180分钟线", Command::LastPeriod});
    // One period at a time: a choice of one.
    for (MenuItem& item : items)
        item.radio = true;
    return items;
}

int AppendMarketMenuItems(MenuItems& menu, MarketType group, bool breakFirst, bool separators, bool leadSeparator)
{
    constexpr int kMaxNameLength = 20;
    std::vector<MarketTable*> tables = CollectGroupTables(group);
    // The Hong Kong index futures are listed with Hong Kong, not with the futures; the block indices have a menu of
    // their own.
    if (MarketTable* futures = FindMarketTableExact(kMarketHongKongFutures); futures && group == kGroupHongKong)
        tables.push_back(futures);
    if (tables.empty()) {
        menu.push_back({.text = "无", .run = [] {}, .enabled = false}); // says that there is nothing
        return 0;
    }
    const auto leftOut = [group](MarketType type) {
        return group == kGroupFutures &&
               (GetMarketKey(type) == kMarketHongKongFutures || GetMarketKey(type) == kMarketBlockIndex);
    };
    int added = 0;
    if (leadSeparator && !breakFirst) {
        menu.push_back(Separator());
        ++added;
    }
    bool sinceSeparator = false;
    for (std::size_t index = 0; index < tables.size(); ++index) {
        for (const MarketSubtype& subtype : tables[index]->Subtypes()) {
            // An entry needs its own command: one without would stand as a separator.
            if (subtype.name.isEmpty() || subtype.commandId <= 0 || leftOut(subtype.type) ||
                !HasSubtypeRecords(subtype.type))
                continue;
            MenuItem item{subtype.name.left(kMaxNameLength), subtype.commandId};
            item.columnBreak = breakFirst && added == 0;
            menu.push_back(std::move(item));
            ++added;
            sinceSeparator = true;
        }
        if (separators && sinceSeparator && index + 1 < tables.size()) {
            menu.push_back(Separator());
            ++added;
            sinceSeparator = false;
        }
    }
    return added;
}

MenuItems BuildMarketItems(MarketType group)
{
    // The foreign markets run on without separators.
    MenuItems items;
    AppendMarketMenuItems(items, group, false, group != kGroupForeign, false);
    return items;
}

std::vector<Accelerator> GetAccelerators()
{
    std::vector<Accelerator> table{
        {Qt::CTRL | Qt::Key_F, Command::FormulaManager},  {Qt::CTRL | Qt::Key_I, Command::ChooseIndicator},
        {Qt::CTRL | Qt::Key_S, Command::ChooseStock},     {Qt::CTRL | Qt::Key_M, Command::MultiStockChart},
        {Qt::CTRL | Qt::Key_R, Command::BlocksOfStock},   {Qt::CTRL | Qt::Key_X, Command::DrawingToolBar},
        {Qt::CTRL | Qt::Key_Z, Command::AddCustomStock},  {Qt::ALT | Qt::Key_Z, Command::AddCustomStockAlt},
        {Qt::ALT | Qt::Key_1, Command::SingleDayTrend},   {Qt::Key_F11, Command::AdjustForward},
        {Qt::ALT | Qt::Key_Return, Command::FullScreen},  {Qt::ALT | Qt::Key_Enter, Command::FullScreen},
        {Qt::CTRL | Qt::Key_F4, Command::ClosePage},      {Qt::CTRL | Qt::Key_F1, Command::InfoTree},
        {Qt::CTRL | Qt::Key_F10, Command::Browser},       {Qt::SHIFT | Qt::Key_F1, Command::ContextHelp},
        {Qt::CTRL | Qt::Key_P, Command::OrderBookDetail},
    };
    for (int days = 2; days <= kMostTrendDays; ++days)
        table.push_back({Qt::ALT | Qt::Key(Qt::Key_0 + days % 10), Command::FirstMultiDayTrend + days - 2});
    return table;
}

} // namespace kav
