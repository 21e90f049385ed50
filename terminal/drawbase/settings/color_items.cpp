/*
 * Builds the default set of colour items from a constant table. A row holds either a fixed colour
 * or a reference to a role of the desktop palette, together with its name, its listed flag and an
 * optional pen. DefaultColorItems walks the table and lets Resolve turn each colour into a
 * concrete one at the time of the call. Rows tied to the desktop therefore depend on whether a GUI
 * application object exists by then, while the others come out the same every time.
 */
#include "drawbase/settings/color_items.h"

#include <QGuiApplication>
#include <QPalette>

#include <variant>

namespace kav {
namespace {

using enum ColorId;

// These two names stand for the listed flag in the rows, where a bare true or false between a
// colour and a pen style would be hard to read.
constexpr bool kListed = true;
constexpr bool kInternal = false;
// The pen styles are cast to int once here, because a row's pen style field must also be able to
// hold ColorProperty::kNoPen.
constexpr int kSolid = static_cast<int>(PenStyle::Solid);
constexpr int kDotted = static_cast<int>(PenStyle::Dot);

// A colour that cannot be written into the constant table, since the palette is known only at run
// time. The row stores the palette role, and Resolve looks it up later.
struct DesktopColor {
    QPalette::ColorRole role;
    // Stands in when no GUI application exists, so the item still gets a usable colour.
    Color withoutDesktop;
};

// Shared by the dialog background, the dialog label background and the status bar background, so
// these three follow the same palette role and the same substitute.
constexpr DesktopColor kButtonFace{QPalette::Button, Rgb(239, 239, 239)};
constexpr DesktopColor kButtonText{QPalette::ButtonText, kBlack};
// The tip title and the tip body share this background and the text colour below, so they look
// alike until a scheme sets them apart.
constexpr DesktopColor kTipBase{QPalette::ToolTipBase, Rgb(255, 255, 220)};
constexpr DesktopColor kTipText{QPalette::ToolTipText, kBlack};

// One default item. The two pen fields come last and have defaults, so a row for a plain colour
// can stop after the listed flag.
struct Row {
    ColorId id;
    const char* name;
    // The type of the initialiser picks the alternative: Rgb(...) gives a fixed colour, and one of
    // the DesktopColor constants gives a palette reference.
    std::variant<Color, DesktopColor> color;
    bool listed;
    // A row without a pen keeps kNoPen and width 0. That differs from a row that names a style
    // with width 0, such as AdlLine with kSolid and 0, which does have a pen style.
    int penStyle = ColorProperty::kNoPen;
    int penWidth = 0;
};

// The rows follow the order of the ids, but a row's position is not its id. Ids start at 2 and 45
// is not used, so Background (4) sits at index 2, FigureTitle (46) at index 43 and
// CallAuctionLine2 (160) at index 157. Find an item by its id field, never by its index. A new
// ColorId needs a row here to get a default, and the ids themselves must stay as they are because
// they are stored in colour schemes and column definitions.
constexpr Row kRows[] = {
    {MenuPageText, "菜单页文本", Rgb(255, 255, 0), kInternal},
    {MenuPageTitle, "菜单页标题", Rgb(0, 255, 255), kInternal},
    {Background, "背景", Rgb(23, 24, 25), kListed},
    {FixedText, "固定文本", Rgb(229, 229, 229), kListed},
    {NameText, "名称文本", Rgb(255, 255, 0), kListed},
    {CodeText, "代码文本", Rgb(255, 255, 0), kListed},
    {FigureTopTitle, "图元内顶部标题文本", Rgb(255, 255, 0), kInternal},
    {Up, "上涨", Rgb(255, 60, 60), kListed},
    {Down, "下跌", Rgb(0, 230, 0), kListed},
    {Flat, "平盘", Rgb(255, 255, 255), kListed},
    {TotalVolume, "总手;手数", Rgb(196, 196, 0), kListed},
    {CurrentVolume, "现手", Rgb(196, 196, 0), kListed},
    {Amount, "成交额", Rgb(196, 196, 0), kListed},
    {DateTime, "日期/时间", Rgb(255, 255, 255), kListed},
    {BidAskDifference, "买卖差值", Rgb(255, 84, 255), kListed},
    {HorizontalLine, "横线", Rgb(128, 0, 0), kListed},
    {VerticalLine, "竖线", Rgb(128, 0, 0), kListed},
    {TrendGridHorizontal, "分时图，网格横线", Rgb(128, 0, 0), kListed, kSolid, 1},
    {TrendGridVertical, "分时图，网格竖线", Rgb(128, 0, 0), kListed},
    {FigureBorder, "图形边框线", Rgb(128, 0, 0), kListed, kSolid, 1},
    {AxisTick, "图形坐标刻度线", Rgb(128, 0, 0), kListed, kSolid, 1},
    {KLineXAxisText, "日线横坐标文本", Rgb(168, 0, 0), kListed},
    {KLineYAxisText, "日线纵坐标文本", Rgb(168, 0, 0), kListed},
    {VolumeAxisText, "成交量纵坐标文本", Rgb(204, 204, 0), kListed},
    {VolumeRatioAxisText, "量比纵坐标文本", Rgb(204, 204, 0), kListed},
    {BuySellPowerAxisText, "买卖力道纵坐标文本", Rgb(204, 204, 0), kListed},
    {AdlAxisText, "ＡＤＬ纵坐标文本", Rgb(204, 204, 0), kListed},
    {BullBearAxisText, "多空纵坐标文本", Rgb(204, 204, 0), kListed},
    {TrendPriceLine, "分时图, 价格线", Rgb(255, 255, 255), kListed},
    {TrendMiddleLine, "分时图, 中间横线", Rgb(128, 0, 0), kListed, kSolid, 2},
    {AverageLine, "均线", Rgb(255, 255, 84), kListed},
    {VolumeDown, "成交量跌", Rgb(0, 255, 255), kListed},
    {VolumeUp, "成交量涨", Rgb(255, 255, 84), kListed},
    {VolumeRatioLine, "量比指标", Rgb(255, 255, 255), kListed},
    {AdlLine, "ＡＤＬ指标线", Rgb(255, 255, 255), kListed, kSolid, 0},
    {BullBearLine, "多空指标线", Rgb(255, 255, 255), kListed, kSolid, 0},
    {BuyPower, "买卖力道之买量", Rgb(255, 255, 255), kListed},
    {SellPower, "买卖力道之卖量", Rgb(255, 255, 84), kListed},
    {KLineTopLine, "日线顶部横线", Rgb(168, 0, 0), kListed},
    {CandleUpLine, "上涨线(阳线)", Rgb(255, 60, 60), kListed},
    {CandleDownLine, "下跌线(阴线)", Rgb(0, 255, 230), kListed},
    {CandleUpFill, "上涨填充(阳线)", Rgb(0, 0, 0), kListed},
    {CandleDownFill, "下跌填充(阴线)", Rgb(0, 255, 230), kListed},
    {FigureTitle, "图形标题", Rgb(0, 192, 192), kInternal},
    {FigureBackground, "图形背景", Rgb(23, 24, 25), kInternal},
    {TabBackground, "Tab背景", Rgb(0, 0, 0), kListed},
    {TabText, "Tab文本", Rgb(229, 229, 229), kListed},
    {TabActiveBackground, "Tab击活背景", Rgb(0, 0, 0), kListed},
    {TabActiveText, "Tab击活文本", Rgb(255, 60, 60), kListed},
    {TabBorder, "Tab边框", Rgb(128, 0, 0), kListed, kSolid, 1},
    {TabScrollButtons, "Tab左右滚动条", Rgb(128, 0, 0), kListed},
    {MoveMarkBackground, "移动标记背景", Rgb(10, 36, 106), kInternal},
    {CursorLine, "移动光标线", Rgb(128, 128, 128), kListed, kSolid, 1},
    {ParamEditBackground, "参数修改背景", Rgb(192, 192, 192), kListed},
    {DialogBackground, "对话框背景", kButtonFace, kInternal},
    {DialogText, "对话框前景", kButtonText, kInternal},
    {DialogLabelBackground, "对话框静态文本背景", kButtonFace, kInternal},
    {DialogLabelText, "对话框静态文本前景", kButtonText, kInternal},
    {EditBackground, "编辑框背景", Rgb(255, 255, 255), kInternal},
    {EditText, "编辑框前景", kButtonText, kInternal},
    {ListBoxBackground, "列表框背景", Rgb(255, 255, 255), kInternal},
    {ListBoxText, "列表框前景", kButtonText, kInternal},
    {ScrollBarBackground, "滚动条背景", Rgb(0, 0, 0), kListed},
    {ScrollBarForeground, "滚动条前景", Rgb(128, 0, 0), kListed},
    {ButtonBackground, "按钮背景", Rgb(255, 255, 255), kInternal},
    {ButtonText, "按钮前景", kButtonText, kInternal},
    {TreeBackground, "列表树背景", Rgb(255, 255, 255), kInternal},
    {TreeText, "列表树前景", kButtonText, kInternal},
    {ListBackground, "列表控件背景", Rgb(255, 255, 255), kInternal},
    {ListText, "列表控件前景", kButtonText, kInternal},
    {TabMenuBackground, "Tab菜单背景", Rgb(0, 0, 255), kListed},
    {TabMenuText, "Tab菜单前景", Rgb(255, 255, 255), kListed},
    {StatusBarText, "状态条文本", Rgb(0, 0, 0), kListed},
    {ProgressBar, "进 度 条", Rgb(255, 128, 0), kListed},
    {TickerText, "跑马灯文本", Rgb(255, 84, 255), kInternal},
    {ReportRowLine, "报表横线", Rgb(128, 0, 0), kListed, kSolid, 1},
    {ReportColumnLine, "报表竖线", Rgb(128, 0, 0), kListed, kSolid, 1},
    {CostDistribution, "成本分布", Rgb(32, 32, 32), kListed},
    {FlameMountain, "火焰山", Rgb(255, 0, 0), kListed},
    {Activity, "活跃度", Rgb(0, 0, 255), kListed},
    {InfoBackground, "资讯背景颜色", Rgb(0, 0, 0), kListed},
    {InfoText, "资讯前景颜色", Rgb(255, 255, 0), kListed},
    {InfoTitleBackground, "资讯标题背景颜色", Rgb(0, 128, 0), kInternal},
    {InfoTitleText, "资讯标题前景颜色", Rgb(0, 255, 0), kInternal},
    {KLineGridHorizontal, "日线图，网格横线", Rgb(168, 0, 0), kListed, kDotted, 0},
    {KLineGridVertical, "日线图，网格竖线", Rgb(168, 0, 0), kListed, kDotted, 0},
    {HighlightBackground, "加亮背景颜色", Rgb(13, 38, 63), kListed, kDotted, 0},
    {HighlightText, "加亮前景颜色", Rgb(255, 255, 0), kListed, kDotted, 0},
    {MainTitleLine, "主标题线条", Rgb(192, 192, 192), kListed, kDotted, 1},
    {MainTitleFill, "主标题文本填充", Rgb(212, 208, 200), kListed},
    {MainTitleText, "主标题条主文本", Rgb(255, 0, 0), kListed},
    {MainTitleSubText, "主标题条副文本", Rgb(0, 0, 255), kListed},
    {ReportDescending, "报表降序加亮", Rgb(0, 0, 0), kListed},
    {ReportAscending, "报表升序加亮", Rgb(0, 0, 0), kListed},
    {IndicatorLine1, "缺省指标线1", Rgb(255, 255, 255), kListed, kSolid, 1},
    {IndicatorLine2, "缺省指标线2", Rgb(234, 234, 0), kListed, kSolid, 1},
    {IndicatorLine3, "缺省指标线3", Rgb(174, 0, 174), kListed, kSolid, 1},
    {IndicatorLine4, "缺省指标线4", Rgb(0, 255, 255), kListed, kSolid, 1},
    {IndicatorLine5, "缺省指标线5", Rgb(0, 0, 255), kListed, kSolid, 1},
    {IndicatorLine6, "缺省指标线6", Rgb(0, 255, 0), kListed, kSolid, 1},
    {IndicatorLine7, "缺省指标线7", Rgb(128, 128, 128), kListed, kSolid, 1},
    {IndicatorLine8, "缺省指标线8", Rgb(128, 128, 0), kListed, kSolid, 1},
    {IndicatorLine9, "缺省指标线9", Rgb(128, 0, 0), kListed, kSolid, 1},
    {IndicatorLine10, "缺省指标线10", Rgb(0, 128, 128), kListed, kSolid, 1},
    {IndicatorLine11, "缺省指标线11", Rgb(0, 0, 128), kListed, kSolid, 1},
    {IndicatorLine12, "缺省指标线12", Rgb(0, 128, 0), kListed, kSolid, 1},
    {IndicatorLine13, "缺省指标线13", Rgb(0, 0, 255), kListed, kSolid, 1},
    {IndicatorLine14, "缺省指标线14", Rgb(123, 123, 192), kListed, kSolid, 1},
    {IndicatorLine15, "缺省指标线15", Rgb(102, 102, 102), kListed, kSolid, 1},
    {IndicatorLine16, "缺省指标线16", Rgb(255, 0, 0), kListed, kSolid, 1},
    {IndicatorLine17, "缺省指标线17", Rgb(255, 173, 91), kListed, kSolid, 1},
    {IndicatorLine18, "缺省指标线18", Rgb(50, 205, 50), kListed, kSolid, 1},
    {IndicatorLine19, "缺省指标线19", Rgb(60, 179, 113), kListed, kSolid, 1},
    {IndicatorLine20, "缺省指标线20", Rgb(255, 255, 0), kListed, kSolid, 1},
    {IndicatorLine21, "缺省指标线21", Rgb(0, 255, 0), kListed, kSolid, 1},
    {IndicatorLine22, "缺省指标线22", Rgb(104, 131, 139), kListed, kSolid, 1},
    {IndicatorLine23, "缺省指标线23", Rgb(255, 255, 255), kListed, kSolid, 1},
    {StatusBarBackground, "状态条背景", kButtonFace, kListed},
    {TipTitleBackground, "tip提示标题背景", kTipBase, kListed},
    {TipTitleText, "tip提示标题前景", kTipText, kListed},
    {TipBackground, "tip提示文本背景", kTipBase, kListed},
    {TipText, "tip提示文本前景", kTipText, kListed},
    {ReportHeaderText, "报表表头文本", Rgb(229, 229, 229), kListed},
    {ReportFixedText, "报表固定文本", Rgb(229, 229, 229), kListed},
    {ReportCellText, "报表动态文本", Rgb(229, 229, 229), kListed},
    {ReportTitleText, "报表标题条文本", Rgb(255, 255, 0), kListed},
    {HkBidTitleBackground, "港股买盘标题背景", Rgb(192, 0, 0), kListed},
    {HkAskTitleBackground, "港股卖盘标题背景", Rgb(128, 128, 255), kListed},
    {HkRelatedTitleBackground, "港股相关证券标题背景", Rgb(128, 128, 225), kListed},
    {HkRelatedTitleText, "港股相关证券标题前景", Rgb(0, 0, 225), kListed},
    {PageArrowEnabled, "可翻页箭头色", Rgb(255, 0, 0), kListed},
    {PageArrowDisabled, "不可翻页箭头色", Rgb(118, 118, 118), kListed},
    {SplitterBorder, "拆分边框色", Rgb(128, 0, 0), kListed, kSolid, 1},
    {BrokerName1, "经纪名色一", Rgb(0, 0, 0), kListed},
    {BrokerName2, "经纪名色二", Rgb(0, 0, 255), kListed},
    {BrokerName3, "经纪名色三", Rgb(255, 0, 0), kListed},
    {ReportPromptBackground, "报表动态提示背景颜色", Rgb(0, 0, 0), kListed},
    {ReportPromptText, "报表动态提示前景颜色", Rgb(255, 255, 0), kListed},
    {CallAuctionBackground, "集合竞价背景颜色", Rgb(0, 0, 128), kListed},
    {BigOrderNetAxisText, "分时大单净量纵坐标文本", Rgb(255, 0, 0), kListed},
    {BigOrderNetLine, "分时大单净量指标线", Rgb(255, 80, 90), kListed},
    {BigOrderAmountAxisText, "分时大单金额纵坐标文本", Rgb(255, 0, 0), kListed},
    {BigOrderAmountLine, "分时大单金额指标线", Rgb(255, 255, 0), kListed},
    {RetailCountAxisText, "分时散户数量纵坐标文本", Rgb(255, 0, 0), kListed},
    {RetailCountLine, "分时散户数量指标线", Rgb(0, 255, 0), kListed},
    {TrendGridHorizontal1, "分时图新，网格横线一", Rgb(18, 18, 19), kListed, kSolid, 1},
    {TrendGridHorizontal2, "分时图新，网格横线二", Rgb(30, 30, 31), kListed, kSolid, 1},
    {TrendGridHorizontal3, "分时图新，网格横线三", Rgb(45, 45, 45), kListed, kSolid, 2},
    {TrendGridVertical1, "分时图新，网格竖线一", Rgb(30, 31, 32), kListed, kSolid, 1},
    {TrendGridVertical2, "分时图新，网格竖线二", Rgb(17, 18, 19), kListed, kSolid, 1},
    {OuterFrameBackground, "DiroDodir外框架背景", Rgb(31, 32, 34), kListed, kSolid, 1},
    {OuterFrameEdge, "DiroDodir外框架边", Rgb(40, 41, 43), kListed, kSolid, 1},
    {QuoteRowLine1, "新报价横线一", Rgb(10, 10, 10), kListed, kSolid, 1},
    {QuoteRowLine2, "新报价横线二", Rgb(55, 55, 55), kListed, kSolid, 1},
    {QuoteColumnLine1, "新报价竖线一", Rgb(66, 66, 66), kListed, kSolid, 1},
    {QuoteColumnLine2, "新报价竖线二", Rgb(0, 0, 0), kListed, kSolid, 1},
    {CallAuctionLine1, "集合竞价横线一", Rgb(25, 25, 26), kListed, kSolid, 1},
    {CallAuctionLine2, "集合竞价横线二", Rgb(37, 37, 38), kListed, kSolid, 1},
};

// Turns either form of a row's colour into a plain colour. For StatusBarBackground that is the
// palette's button colour in a GUI program and Rgb(239, 239, 239) otherwise; for Background it is
// Rgb(23, 24, 25) in both.
Color Resolve(const std::variant<Color, DesktopColor>& color)
{
    const auto* desktop = std::get_if<DesktopColor>(&color);
    if (!desktop)
        return std::get<Color>(color);
    // The cast gives null both when no application object exists yet and when it is a plain
    // QCoreApplication, as in a console program. The palette belongs to the GUI application, so
    // both cases take the substitute.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return desktop->withoutDesktop;
    // Read afresh on each call, so a changed desktop palette shows in the next set of defaults but
    // not in items built earlier.
    return QGuiApplication::palette().color(desktop->role);
}

} // namespace

// Gives a new vector on each call, which the caller may change without affecting the table. Call
// it after the QGuiApplication has been created if the desktop colours matter; items built before
// that hold the substitutes.
std::vector<ColorProperty> DefaultColorItems()
{
    std::vector<ColorProperty> items;
    items.reserve(std::size(kRows));
    // The initialiser is positional and follows the field order of ColorProperty, which differs
    // from that of Row: the pen comes before the name here and after the listed flag there. The
    // Background row, for example, becomes id 4, Rgb(23, 24, 25), kNoPen, width 0, its name and
    // true. A field moved in either struct has to be checked against this line.
    for (const Row& row : kRows)
        items.push_back({row.id, Resolve(row.color), row.penStyle, row.penWidth, row.name, row.listed});
    return items;
}

} // namespace kav
