#pragma once

#include "views/export.h"

#include "platform/gui/menu_model.h"

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// The commands that the page views carry out or put into their menus. A range is named by its two ends.
namespace PageCommand {
enum : CommandId {
    ToggleNews = 10492,

    // Markets, blocks and rankings; see ResolveMarketPage.
    FirstMarket = 26202,
    LastMarket = 27933,
    FirstUserBlock = 26237,
    OrderBookDetail = 26233, ///< the order books of a day, page kind 104
    FirstSystemBlock = 26265,
    FirstBlockIndexType = 27209, ///< "热门板块报价表": the sub-types of the block market, up to 27219
    RemoveFromBlock = 27194,
    CompositeRanking = 27331,
    BigFont = 27332,

    FirstPanelCommand = 28413,
    ToggleRightPanel = 28414,
    LastPanelCommand = 28463,
    FirstIndexView = 28465, ///< page kind 16
    ShanghaiLeadView = 28467,
    ShenzhenLeadView = 28476,
    LastIndexView = 28483,
    StockInfoPage = 28705,
    FirstFigureCommand = 28713,
    CandleChart = 28724,
    CloseLineChart = 28725,
    LastFigureCommand = 28751,
    FirstCommonIndicator = 28827,
    LastCommonIndicator = 28856,
    FirstIndicatorLayout = 28858,
    LastIndicatorLayout = 28877,
    Trade = 28912,
    FirstMaGroup = 29233,
    LastMaGroup = 29243,
    NoMaGroup = 29244,

    AutoPageDown = 29803,
    FirstPeriod = 29844, ///< one minute
    MultiPeriod = 29852,
    LastPeriod = 29853,
    MultiStockChart = 29856,
    MultiPeriodChart = 29857,
    SingleDayTrend = 29858,
    ChooseIndicator = 29862,
    ChooseStock = 29878,
    AdjustForward = 29935,
    AdjustBackward = 29936,
    AdjustNone = 29938,
    FirstMultiDayTrend = 29947,
    LastMultiDayTrend = 29957,
    PanChart = 29981,
    RemoveCustomStock = 29997,
    AddCustomStock = 29998,
    FormulaManager = 30006,
    Back = 30009,
    TechPage = 30012,
    TrendPage = 30013,
    StockInfo = 30014,
    StarField = 30024,
    /// The star field's own: its two column pairs and its axis options; the unit takes them.
    FirstStarFieldCommand = 29179,
    LastStarFieldCommand = 29231,
    StarFieldOptions = 29232,
    TickChart = 30038,
    FirstGannChart = 30074,
    LastGannChart = 30079,
    /// The parameter dialog of the Gann chart shown.
    GannParameters = 30080,
    /// The finance figure page of the stock.
    FinanceFigures = 30648,
    ZoomIn = 30042,
    ZoomOut = 30043,
    BatchAddToBlock = 30039,
    DeleteCustomStock = 30044,
    BlocksOfStock = 30045,
    /// The dialog that adds the current stock to a block.
    AddToBlock = 29995,
    /// The statistics of a stretch of the current stock's data.
    IntervalStatistics = 30065,
    ImportBlock = 30066,

    FirstLineTool = 30081,
    LastLineTool = 30100,
    ListDrawings = 30101,
    DeleteAllDrawings = 30102,
    DrawingProperties = 30103,
    DuplicateDrawing = 30104,
    DeleteDrawing = 30105,
    SaveDrawings = 30106,
    RevertDrawings = 30107,

    FirstRightTab = 40000,
    LastRightTab = 40051,
    WorldIndexReport = 42001,
    AllHongKongReport = 42156,
    TradeDetail = 42465,
    PlainTrend = 42466,
    VolumeRatioTrend = 42467,
    BuySellForceTrend = 42468,
    OpenInterestTrend = 42469,
    PriceTable = 42470,
    ToggleTrendLink = 42472,
    BigOrderVolumeTrend = 42473,
    BigOrderAmountTrend = 42474,
    RetailCountTrend = 42475,
    BigOrderBbdTrend = 42479,

    PrintSetup = 57606,
    Print = 57607,
    PrintDirect = 57608,
    PrintPreview = 57609,
};
} // namespace PageCommand

} // namespace kav
KAV_VIEWS_END_EXPORTS
