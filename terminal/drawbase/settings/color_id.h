#pragma once

#include "drawbase/export.h"

#include <cstdint>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The colour items. The numbers are stored in colour schemes and column definitions.
enum class ColorId : std::int16_t {
    None = -1,
    MenuPageText = 2,               ///< 菜单页文本
    MenuPageTitle = 3,              ///< 菜单页标题
    Background = 4,                 ///< 背景
    FixedText = 5,                  ///< 固定文本
    NameText = 6,                   ///< 名称文本
    CodeText = 7,                   ///< 代码文本
    FigureTopTitle = 8,             ///< 图元内顶部标题文本
    Up = 9,                         ///< 上涨
    Down = 10,                      ///< 下跌
    Flat = 11,                      ///< 平盘
    TotalVolume = 12,               ///< 总手;手数
    CurrentVolume = 13,             ///< 现手
    Amount = 14,                    ///< 成交额
    DateTime = 15,                  ///< 日期/时间
    BidAskDifference = 16,          ///< 买卖差值
    HorizontalLine = 17,            ///< 横线
    VerticalLine = 18,              ///< 竖线
    TrendGridHorizontal = 19,       ///< 分时图，网格横线
    TrendGridVertical = 20,         ///< 分时图，网格竖线
    FigureBorder = 21,              ///< 图形边框线
    AxisTick = 22,                  ///< 图形坐标刻度线
    KLineXAxisText = 23,            ///< 日线横坐标文本
    KLineYAxisText = 24,            ///< 日线纵坐标文本
    VolumeAxisText = 25,            ///< 成交量纵坐标文本
    VolumeRatioAxisText = 26,       ///< 量比纵坐标文本
    BuySellPowerAxisText = 27,      ///< 买卖力道纵坐标文本
    AdlAxisText = 28,               ///< ＡＤＬ纵坐标文本
    BullBearAxisText = 29,          ///< 多空纵坐标文本
    TrendPriceLine = 30,            ///< 分时图, 价格线
    TrendMiddleLine = 31,           ///< 分时图, 中间横线
    AverageLine = 32,               ///< 均线
    VolumeDown = 33,                ///< 成交量跌
    VolumeUp = 34,                  ///< 成交量涨
    VolumeRatioLine = 35,           ///< 量比指标
    AdlLine = 36,                   ///< ＡＤＬ指标线
    BullBearLine = 37,              ///< 多空指标线
    BuyPower = 38,                  ///< 买卖力道之买量
    SellPower = 39,                 ///< 买卖力道之卖量
    KLineTopLine = 40,              ///< 日线顶部横线
    CandleUpLine = 41,              ///< 上涨线(阳线)
    CandleDownLine = 42,            ///< 下跌线(阴线)
    CandleUpFill = 43,              ///< 上涨填充(阳线)
    CandleDownFill = 44,            ///< 下跌填充(阴线)
    FigureTitle = 46,               ///< 图形标题
    FigureBackground = 47,          ///< 图形背景
    TabBackground = 48,             ///< Tab背景
    TabText = 49,                   ///< Tab文本
    TabActiveBackground = 50,       ///< Tab击活背景
    TabActiveText = 51,             ///< Tab击活文本
    TabBorder = 52,                 ///< Tab边框
    TabScrollButtons = 53,          ///< Tab左右滚动条
    MoveMarkBackground = 54,        ///< 移动标记背景
    CursorLine = 55,                ///< 移动光标线
    ParamEditBackground = 56,       ///< 参数修改背景
    DialogBackground = 57,          ///< 对话框背景
    DialogText = 58,                ///< 对话框前景
    DialogLabelBackground = 59,     ///< 对话框静态文本背景
    DialogLabelText = 60,           ///< 对话框静态文本前景
    EditBackground = 61,            ///< 编辑框背景
    EditText = 62,                  ///< 编辑框前景
    ListBoxBackground = 63,         ///< 列表框背景
    ListBoxText = 64,               ///< 列表框前景
    ScrollBarBackground = 65,       ///< 滚动条背景
    ScrollBarForeground = 66,       ///< 滚动条前景
    ButtonBackground = 67,          ///< 按钮背景
    ButtonText = 68,                ///< 按钮前景
    TreeBackground = 69,            ///< 列表树背景
    TreeText = 70,                  ///< 列表树前景
    ListBackground = 71,            ///< 列表控件背景
    ListText = 72,                  ///< 列表控件前景
    TabMenuBackground = 73,         ///< Tab菜单背景
    TabMenuText = 74,               ///< Tab菜单前景
    StatusBarText = 75,             ///< 状态条文本
    ProgressBar = 76,               ///< 进 度 条
    TickerText = 77,                ///< 跑马灯文本
    ReportRowLine = 78,             ///< 报表横线
    ReportColumnLine = 79,          ///< 报表竖线
    CostDistribution = 80,          ///< 成本分布
    FlameMountain = 81,             ///< 火焰山
    Activity = 82,                  ///< 活跃度
    InfoBackground = 83,            ///< 资讯背景颜色
    InfoText = 84,                  ///< 资讯前景颜色
    InfoTitleBackground = 85,       ///< 资讯标题背景颜色
    InfoTitleText = 86,             ///< 资讯标题前景颜色
    KLineGridHorizontal = 87,       ///< 日线图，网格横线
    KLineGridVertical = 88,         ///< 日线图，网格竖线
    HighlightBackground = 89,       ///< 加亮背景颜色
    HighlightText = 90,             ///< 加亮前景颜色
    MainTitleLine = 91,             ///< 主标题线条
    MainTitleFill = 92,             ///< 主标题文本填充
    MainTitleText = 93,             ///< 主标题条主文本
    MainTitleSubText = 94,          ///< 主标题条副文本
    ReportDescending = 95,          ///< 报表降序加亮
    ReportAscending = 96,           ///< 报表升序加亮
    IndicatorLine1 = 97,            ///< 缺省指标线1
    IndicatorLine2 = 98,            ///< 缺省指标线2
    IndicatorLine3 = 99,            ///< 缺省指标线3
    IndicatorLine4 = 100,           ///< 缺省指标线4
    IndicatorLine5 = 101,           ///< 缺省指标线5
    IndicatorLine6 = 102,           ///< 缺省指标线6
    IndicatorLine7 = 103,           ///< 缺省指标线7
    IndicatorLine8 = 104,           ///< 缺省指标线8
    IndicatorLine9 = 105,           ///< 缺省指标线9
    IndicatorLine10 = 106,          ///< 缺省指标线10
    IndicatorLine11 = 107,          ///< 缺省指标线11
    IndicatorLine12 = 108,          ///< 缺省指标线12
    IndicatorLine13 = 109,          ///< 缺省指标线13
    IndicatorLine14 = 110,          ///< 缺省指标线14
    IndicatorLine15 = 111,          ///< 缺省指标线15
    IndicatorLine16 = 112,          ///< 缺省指标线16
    IndicatorLine17 = 113,          ///< 缺省指标线17
    IndicatorLine18 = 114,          ///< 缺省指标线18
    IndicatorLine19 = 115,          ///< 缺省指标线19
    IndicatorLine20 = 116,          ///< 缺省指标线20
    IndicatorLine21 = 117,          ///< 缺省指标线21
    IndicatorLine22 = 118,          ///< 缺省指标线22
    IndicatorLine23 = 119,          ///< 缺省指标线23
    StatusBarBackground = 120,      ///< 状态条背景
    TipTitleBackground = 121,       ///< tip提示标题背景
    TipTitleText = 122,             ///< tip提示标题前景
    TipBackground = 123,            ///< tip提示文本背景
    TipText = 124,                  ///< tip提示文本前景
    ReportHeaderText = 125,         ///< 报表表头文本
    ReportFixedText = 126,          ///< 报表固定文本
    ReportCellText = 127,           ///< 报表动态文本
    ReportTitleText = 128,          ///< 报表标题条文本
    HkBidTitleBackground = 129,     ///< 港股买盘标题背景
    HkAskTitleBackground = 130,     ///< 港股卖盘标题背景
    HkRelatedTitleBackground = 131, ///< 港股相关证券标题背景
    HkRelatedTitleText = 132,       ///< 港股相关证券标题前景
    PageArrowEnabled = 133,         ///< 可翻页箭头色
    PageArrowDisabled = 134,        ///< 不可翻页箭头色
    SplitterBorder = 135,           ///< 拆分边框色
    BrokerName1 = 136,              ///< 经纪名色一
    BrokerName2 = 137,              ///< 经纪名色二
    BrokerName3 = 138,              ///< 经纪名色三
    ReportPromptBackground = 139,   ///< 报表动态提示背景颜色
    ReportPromptText = 140,         ///< 报表动态提示前景颜色
    CallAuctionBackground = 141,    ///< 集合竞价背景颜色
    BigOrderNetAxisText = 142,      ///< 分时大单净量纵坐标文本
    BigOrderNetLine = 143,          ///< 分时大单净量指标线
    BigOrderAmountAxisText = 144,   ///< 分时大单金额纵坐标文本
    BigOrderAmountLine = 145,       ///< 分时大单金额指标线
    RetailCountAxisText = 146,      ///< 分时散户数量纵坐标文本
    RetailCountLine = 147,          ///< 分时散户数量指标线
    TrendGridHorizontal1 = 148,     ///< 分时图新，网格横线一
    TrendGridHorizontal2 = 149,     ///< 分时图新，网格横线二
    TrendGridHorizontal3 = 150,     ///< 分时图新，网格横线三
    TrendGridVertical1 = 151,       ///< 分时图新，网格竖线一
    TrendGridVertical2 = 152,       ///< 分时图新，网格竖线二
    OuterFrameBackground = 153,     ///< DiroDodir外框架背景
    OuterFrameEdge = 154,           ///< DiroDodir外框架边
    QuoteRowLine1 = 155,            ///< 新报价横线一
    QuoteRowLine2 = 156,            ///< 新报价横线二
    QuoteColumnLine1 = 157,         ///< 新报价竖线一
    QuoteColumnLine2 = 158,         ///< 新报价竖线二
    CallAuctionLine1 = 159,         ///< 集合竞价横线一
    CallAuctionLine2 = 160,         ///< 集合竞价横线二
};

/// One more than the highest colour id.
inline constexpr int kColorIdLimit = 161;
/// How many default indicator line colours there are, from ColorId::IndicatorLine1 on.
inline constexpr int kLineColorCount = 23;

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
