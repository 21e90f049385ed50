#include "bars/main_menu.h"

#include "bars/commands.h"
#include "foundation/codes/code_table.h"
#include "views/commands.h"
#include "views/page/market_commands.h"
#include "views/page/page_menus.h"

#include <QStringList>

namespace kav {
namespace {

using namespace BarCommand;
namespace Page = PageCommand;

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
        {{"新建(&N)", NewPage},
         {"打开/删除(&O)...", OpenOrDeletePage},
         {"保存(&S)", SavePage},
         {"另存为(&A)...", SavePageAs},
         {"关闭当前页面\tCtrl+F4", ClosePage}},
        {{"打开页面文件(&F)...\tCtrl+O", OpenPageFile},
         {"页面文件另存为(&E)...", SavePageFileAs},
         SubMenu("最近的页面文件", {{"无", RecentPageFiles}})},
        {SubMenu("已打开的页面", {{"无", WindowList}}), SubMenu("页面风格", {{"无", PageStyleList}}),
         SubMenu("色彩/字体风格",
                 {{"已设定的色彩/字体风格", SchemeList}, Separator(), {"已设定的色彩/字体风格", FontSchemeList}})},
        {SubMenu("工具条", {{"主工具条", MainToolBar},
                            {"画线工具条\tCtrl+X", DrawingToolBar},
                            {"页面管理条", PageTabBar},
                            {"状态条", StatusBar},
                            {"跑马灯", NewsTicker}}),
         {"全屏显示\tALT+ENTER", FullScreen},
         {"窗口字体放大", LargerFont},
         {"窗口字体缩小", SmallerFont}},
        {{"打印(&P)...", Page::Print}, {"打印预览(&V)", Page::PrintPreview}},
        {{"退出(&X)", Exit}},
    });
}

MenuItems GroupQuoteItems(MarketType group)
{
    switch (group) {
    case kGroupHongKong:
        return {{"所有港股", AllHongKongStocks},
                {"恒生指数(HSI)", HangSengIndex},
                SubMenu("港股指数", {{"港股指数", HongKongIndexList}}),
                {"港股权证即时行情", 42167},
                {"港股牛熊证行情", 42168},
                {"港股创业板", 42201},
                {"AH对照", AHComparison},
                {"港股经纪追踪...", BrokerTracking},
                {"港股期权...", OptionBoard}};
    case kGroupFutures: return {{"股指期货行情报价", IndexFuturesQuotes}, {"期货大字报价", 42110}};
    case kGroupForeign:
    case kGroupForex: return {{"全球股指报价", WorldIndexes}};
    default:
        return {{"沪深A股涨幅排名", FirstChangeRanking},
                {"中小企业涨幅排名", 42043},
                {"三板证劵涨幅排名", 42045},
                {"综合排名", Page::CompositeRanking},
                {"创业板报价", GrowthBoardQuotes},
                {"创业板涨幅排名", 42203},
                {"创业板综合排名", 42204},
                {"创业板动态", 42206},
                {"上证基金", 42251},
                {"深证基金", 42252},
                {"Kavlo开放式基金", 42253},
                {"基金首页", 42257},
                {"当日行业资金流入", 42016},
                {"资金连续流出个股", 42046},
                {"沪深300报价表", 42033},
                {"创投概念股", 42205},
                {"国际关键指数", 42070},
                {"短线机会", 42072},
                {"AH对照", AHComparison},
                SubMenu("板块与资金", {{"热门板块报价表", Page::FirstBlockIndexType},
                                       {"热点板块", HotBlockPage},
                                       {"板块热点追踪", SectorHotSpots},
                                       {"DDE当日资金动向  201", DdeMoneyFlow}}),
                {"今日题材", TodayThemes},
                {"明星观点", StarViewpoints}};
    }
}

MenuItems QuoteMenu(MarketType group)
{
    return Join({
        {{"自选报价\tF6", CustomStockQuotes},
         SubMenu("沪深分类", BuildMarketItems(kGroupDomestic)),
         SubMenu("港股分类", BuildMarketItems(kGroupHongKong)),
         SubMenu("期货分类", BuildMarketItems(kGroupFutures)),
         SubMenu("外盘报价", BuildMarketItems(kGroupForeign)),
         SubMenu("外汇分类", BuildMarketItems(kGroupForex)),
         SubMenu("板块股", BuildSystemBlockMenu()),
         SubMenu("自定义板块", BuildUserBlockMenu())},
        GroupQuoteItems(group),
        {{"选择股票...\tCtrl+S", Page::ChooseStock},
         {"加入到自选股\tCtrl+Z", Page::AddCustomStock},
         {"删除自选股", Page::RemoveCustomStock},
         {"加入到板块...", Page::AddToBlock},
         {"所属板块...\tCtrl+R", Page::BlocksOfStock}},
        {{"大字报价", Page::BigFont}, {"自动翻页", Page::AutoPageDown}},
    });
}

MenuItems GroupTrendItems(MarketType group)
{
    switch (group) {
    case kGroupDomestic: return {{"上证领先\tF3", Page::ShanghaiLeadView}, {"深证领先\tF4", Page::ShenzhenLeadView}};
    case kGroupFutures:
        return {{"期货分时走势", FuturesTrend},
                {"期货成交明细", FuturesTrades},
                {"期货价量分布", FuturesPriceTable},
                {"期货技术分析", 42114},
                {"期货TICK走势", 42115}};
    case kGroupForex: return {{"外汇分时走势", ForexTrend}, {"外汇成交明细", ForexTrades}, {"外汇技术分析", 42154}};
    case kGroupHongKong: return {{"港股技术分析", 42171}, {"港股TICK走势", 42172}};
    default: return {};
    }
}

MenuItems TrendMenu(MarketType group)
{
    return Join({
        {{"分时走势图", Page::TrendPage}, SubMenu("多日分时", BuildMultiDayTrendMenu()), {"TICK走势", Page::TickChart}},
        {{"量比指标", Page::VolumeRatioTrend},
         {"买卖力道", Page::BuySellForceTrend},
         {"成交明细\tF1", Page::TradeDetail},
         {"价量分布\tF2", Page::PriceTable},
         {"买卖盘明细\tCtrl+P", Page::OrderBookDetail}},
        GroupTrendItems(group),
        {{"历史回忆", HistoryReplay},
         {"星空图", Page::StarField},
         {"江恩正方", Page::FirstGannChart},
         {"江恩六角", Page::FirstGannChart + 1},
         {"财务图示", Page::FinanceFigures}},
    });
}

MenuItems TechMenu(MarketType group)
{
    return Join({
        {{"技术分析", Page::TechPage},
         SubMenu("分析周期", BuildPeriodMenu(group)),
         SubMenu("复权处理", {{"前复权\tF11", Page::AdjustForward},
                              {"后复权", Page::AdjustBackward},
                              {"除权", Page::AdjustNone},
                              {"高级复权", AdvancedAdjust}})},
        {{"选择指标...\tCtrl+I", Page::ChooseIndicator},
         SubMenu("常用指标", BuildCommonIndicatorMenu()),
         SubMenu("指标图选择", BuildIndicatorLayoutMenu()),
         {"系统指示...", SystemIndication},
         {"叠加股票", OverlayStock},
         {"删除系统指示及股票叠加\tDel", DeleteIndications}},
        {{"双色—多空提示", 42067}, {"波段信号", 42068}, {"波段通道", 42069}},
        {{"多股票组合\tCtrl+M", Page::MultiStockChart},
         {"四股K线", 42002},
         {"多周期组合", Page::MultiPeriodChart},
         {"两股对比", CompareStocks},
         {"区间统计", Page::IntervalStatistics},
         {"未来预测...", FutureForecast},
         {"大单...", MassDataList}},
        {{"公式管理...\tCtrl+F", Page::FormulaManager}, {"公式查找...", FindFormula}},
    });
}

MenuItems ScreeningMenu()
{
    return Join({
        {{"综合选股", ConditionScreening},
         {"策略库选股", StrategyScreening},
         {"系统选股", ServerScreening},
         {"系统测试...", SystemTest}},
        {{"指标排列报表", IndicatorSortReport},
         {"热门板块分析(&R)", HotBlockReport},
         {"联动分析", UniteAnalysis},
         {"强弱分析报表", StrengthReport},
         {"区间分析报表", IntervalReport}},
    });
}

MenuItems AlarmMenu()
{
    return Join({Run(AlarmSwitch, {"预警开关", "预警设置...", "预警列表..."}),
                 Run(ConditionAlarmSwitch, {"条件预警开关", "条件预警设置...", "条件预警列表..."})});
}

MenuItems NewsMenu()
{
    return Join({
        {{"个股资料\tF10", Page::StockInfo}, {"资讯树\tCtrl+F1", InfoTree}, {"浏览器\tCtrl+F10", Browser}},
        {{"无定义", InfoLinkList}, {"无", ExternalLinkList}, {"无", ExternalTradingList}},
        {{"资讯检索(&F)...", InfoSearch},
         {"资讯收藏夹(&S)...", InfoFavourites},
         {"实时解盘(&R)", Commentary},
         {"预约功能申请...", Reservation},
         {"个股研究报告...", ResearchSearch},
         {"连接到资讯...", ConnectInfoService},
         {"更换当前资讯商(&M)", ChooseInfoProvider},
         {"聊天精灵", ChatSpirit}},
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
    return Join({Run(FirstNewsPage, {"股票早新闻", "娱乐早新闻", "宏观经济", "产经报道", "盘面快讯", "股市焦点",
                                     "操盘必读", "内部交易", "新股申购", "大宗交易", "公司新闻", "异动个股", "券商论市",
                                     "行业信息", "期货新闻", "外汇新闻", "上证公告", "深证公告", "股指期货入门"}),
                 {{"研究报告", ResearchReports}, {"指标说明", 42325}},
                 {SubMenu("大盘分析", MarketWebMenu()), SubMenu("个股分析", StockWebMenu()),
                  SubMenu("研究与服务", ResearchWebMenu())}});
}

MenuItems ToolsMenu()
{
    return Join({
        {{"连接主站...", Connect},
         {"断开连接", Disconnect},
         {"断开资讯连接", DisconnectInformation},
         {"通讯设置...", CommSettings}},
        {{"数据下载(&L)...", DownloadData},
         {"数据维护(&M)...", MaintainData},
         {"财务/除权数据...", FinanceData},
         {"数据修正", CorrectData},
         {"重新初始化数据", ReinitialiseData},
         {"导出数据...", ExportData},
         {"导出图表", ExportChart}},
        {{"股市计算器(&C)...", StockCalculator},
         {"期货计算器(&C)...", FuturesCalculator},
         {"浮动盈亏计算器(&U)...", ProfitCalculator},
         {"板块组合计算...", BlockCalculation},
         {"套利分析...", ArbitrageAnalysis},
         {"备忘录...", Memo},
         {"截取屏幕...", ScreenCapture},
         {"更改图标...", ChangeIcon},
         {"rize", ShortTermMonitor}},
        {{"设置自选...", EditCustomStocks},
         {"自选股设置", CustomStockSettings},
         {"同步自定义设置", SyncCustomStocks},
         {"常用板块...", CommonBlocks},
         {"定义画面...", DefineScreens},
         {"字体设置...", FontSettings},
         {"指数条设置...", IndexBarSettings},
         {"系统设置...", SystemSettings}},
    });
}

MenuItems HelpMenu()
{
    return Join({
        {{"帮助主题(&H)", HelpTopics},
         {"说明书", Manual},
         {"每日提示", TipOfTheDay},
         SubMenu("用户服务", {{"请登陆!用户功能限制", ServiceList}}),
         SubMenu("网站服务", Items({{42427, "Kavlo财经资讯网"},
                                    {42418, "Kavlo论坛"},
                                    {42416, "我的专区"},
                                    {42419, "排行榜"},
                                    {42421, "在线客服"},
                                    {42426, "服务邮箱"},
                                    {42439, "指标说明"}}))},
        {{"主页", HomePage}, {"发送反馈意见(&S)", SendFeedback}, {"自动升级(&U)...", UpdateProgram}},
        {{"关于", About}},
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
        SubMenu("交易(&D)",
                {{"委托下单\tF12", PlaceOrder}, {"无", TradingProgramList}, {"外部程序设置(&E)...", ExternalPrograms}}),
        SubMenu("自定义菜单", {{"无", UserPageList}}),
        SubMenu("帮助", HelpMenu()),
    };
}

MenuItems BuildPeriodMenu(MarketType group)
{
    MenuItems items = Run(Page::FirstPeriod, {"1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线", "周线", "月线"});
    items.push_back({"多日线", Page::MultiPeriod});
    if (group == kGroupForex)
        items.push_back({"180分钟线", Page::LastPeriod});
    // One period at a time: a choice of one.
    for (MenuItem& item : items)
        item.radio = true;
    return items;
}

MenuItems BuildMarketItems(MarketType group)
{
    std::vector<MarketTable*> tables = CollectGroupTables(group);
    // The Hong Kong index futures are listed with Hong Kong, not with the futures; the block indices have a menu of
    // their own.
    if (MarketTable* futures = FindMarketTableExact(kMarketHongKongFutures); futures && group == kGroupHongKong)
        tables.push_back(futures);
    const auto leftOut = [group](MarketType type) {
        return group == kGroupFutures &&
               (GetMarketKey(type) == kMarketHongKongFutures || GetMarketKey(type) == kMarketBlockIndex);
    };
    // The foreign markets run on without separators.
    const bool separated = group != kGroupForeign;
    MenuItems items;
    for (const MarketTable* table : tables) {
        MenuItems ofTable;
        for (const MarketSubtype& subtype : table->Subtypes()) {
            if (subtype.commandId > 0 && !leftOut(subtype.type) && !CollectSubtypeRecords(subtype.type).empty())
                ofTable.push_back({subtype.name, subtype.commandId});
        }
        if (separated && !items.empty() && !ofTable.empty())
            items.push_back(Separator());
        items.insert(items.end(), ofTable.begin(), ofTable.end());
    }
    if (tables.empty())
        items.push_back({.text = "无", .run = [] {}, .enabled = false});
    return items;
}

std::vector<Accelerator> GetAccelerators()
{
    std::vector<Accelerator> table{
        {Qt::CTRL | Qt::Key_F, Page::FormulaManager},
        {Qt::CTRL | Qt::Key_I, Page::ChooseIndicator},
        {Qt::CTRL | Qt::Key_S, Page::ChooseStock},
        {Qt::CTRL | Qt::Key_M, Page::MultiStockChart},
        {Qt::CTRL | Qt::Key_R, Page::BlocksOfStock},
        {Qt::CTRL | Qt::Key_X, DrawingToolBar},
        {Qt::CTRL | Qt::Key_Z, Page::AddCustomStock},
        {Qt::ALT | Qt::Key_Z, AddCustomStockAlt},
        {Qt::ALT | Qt::Key_1, Page::SingleDayTrend},
        {Qt::Key_F11, Page::AdjustForward},
        {Qt::ALT | Qt::Key_Return, FullScreen},
        {Qt::ALT | Qt::Key_Enter, FullScreen},
        {Qt::CTRL | Qt::Key_F4, ClosePage},
        {Qt::CTRL | Qt::Key_F1, InfoTree},
        {Qt::CTRL | Qt::Key_F10, Browser},
        {Qt::SHIFT | Qt::Key_F1, ContextHelp},
    };
    for (int days = 2; days <= kMostTrendDays; ++days)
        table.push_back({Qt::ALT | Qt::Key(Qt::Key_0 + days % 10), Page::FirstMultiDayTrend + days - 2});
    return table;
}

} // namespace kav
