#pragma once

#include "drawbase/export.h"

#include <QString>

#include <cstdint>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The bits of the first option word. Those that have a setting item are stored with the colour
/// scheme; the others are the state of the running program.
enum class Option : std::uint32_t {
    None = 0,
    HighlightExtremes = 0x1, ///< highest and lowest price labels on a highlight background
    KLineHorizontalGrid = 0x2,
    KLinePeriodSeparators = 0x4,
    TrendVerticalGrid = 0x8,
    TrendHorizontalGrid = 0x10,
    LayoutFromRight = 0x20,   ///< bars are laid out, zoomed and scrolled from the right
    StretchFromBottom = 0x40, ///< a vertical stretch moves the bottom of the scale
    RightPanelShown = 0x80,
    FullScreen = 0x100,
    CursorFollowsMouse = 0x200,
    TrendScaleOnRight = 0x800, ///< values instead of percentages on the right-hand intraday scale
    DragCurves = 0x1000,       ///< a click picks an indicator line
    OverlayStocks = 0x2000,
    DeletableSubCharts = 0x4000,
    VerticalDateText = 0x8000,
    CursorDataTip = 0x10000,
    ExRightsDetailText = 0x20000,
    ExRightsAdjust = 0x40000,   ///< prices are adjusted for ex-rights
    ExRightsBackward = 0x80000, ///< with ExRightsAdjust: backward instead of forward
    ScaleOnRight = 0x100000,    ///< the K-line value scale stands on the right
    CostInMainChart = 0x200000, ///< cost distribution inside the main chart; its tab is hidden
    CostFollowsCursor = 0x400000,
    CostPlain = 0x800000,
    CostFlame = 0x1000000,
    CostActivity = 0x2000000,
    HighlightUpdates = 0x4000000, ///< report cells flash when their quote changes
    HelpMode = 0x10000000,        ///< the next click asks for help
    RightPanelAllowed = 0x20000000,
    HideUnitTitles = 0x40000000,

    CostModes = CostPlain | CostFlame | CostActivity,
};

constexpr Option operator|(Option a, Option b)
{
    return static_cast<Option>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

/// The first option word after start-up, before a colour scheme is applied.
inline constexpr std::uint32_t kDefaultOptionWord = 0x615710FA;

/// The keys of the settings that carry a value text. They are also the ids of the controls that
/// edit them.
enum class SettingKey : std::int32_t {
    AutoPageSeconds = 26165,       ///< 自动换页时间
    RiseSpeedMinutes = 26166,      ///< 涨速比较时间
    NewsKeepDays = 26167,          ///< 公告新闻保存
    BuyFeeRate = 26168,            ///< 买入交易费率
    SellFeeRate = 26169,           ///< 卖出交易费率
    MultiDayCount = 26170,         ///< 多日线天数
    AlarmInterval = 26171,         ///< 预警时间间隔
    MultiMinuteCount = 26172,      ///< 多分钟线5分钟数
    DayDataKeep = 26173,           ///< 日线资料存储
    TickDataKeep = 26174,          ///< 分笔成交存储
    TipMaxLines = 26175,           ///< TIP提示文本显示最大行数
    TipDelay = 26176,              ///< TIP提示自动激活等待时间
    BigOrderThreshold = 26177,     ///< 主力大单门限
    FastestSiteWait = 26178,       ///< 登陆获取最快站点
    DefaultMainChart = 26186,      ///< 默认主图
    MultiChartGrid = 26187,        ///< 多图组合
    QuoteGridLines = 26188,        ///< 报价分析表格线
    ReportGridLines = 26189,       ///< 报表分析表格线
    FinanceGridLines = 26190,      ///< 财务分析系列表格线
    UnfinishedProfitTest = 26191,  ///< 未完成的收益测试
    MultiTrendCount = 26192,       ///< 多分时组合
    MidPriceMethod = 26193,        ///< 中价计算方法
    WindowStyle = 26194,           ///< 窗口风格
    ExRightsInScreening = 26207,   ///< 计算条件选股, 交易系统时权息校正
    ExRightsAdjustsVolume = 26208, ///< 权息校正时调整成交量成交额
    ReadLocalData = 26209,         ///< 自动从本地盘读取数据
    StartAlarmAtLaunch = 26210,    ///< 开机自动启动预警
    PromptOnExit = 26211,          ///< 关闭系统时候显示提示
    UpdateAfterLogin = 26212,      ///< 系统登录连接后自动更新:系统板块/除权数据/财务数据
    PromptOnHide = 26213,          ///< 快速隐藏时候显示提示
    PlainStatusBar = 26214,        ///< 状态栏使用Windows标准风格
    MultiTrendIgnoresGrid = 26215, ///< 多分时组图中，不使用多图组合
    PromptCloseMode = 26217,       ///< 关闭程序，提示关闭方式
    CloseToTray = 26218,           ///< 关闭程序，系统托盘
    HideHotKey = 26228,            ///< 快速隐藏热键
};

enum class SettingKind : std::uint8_t {
    Flag = 1,  ///< stands for one bit of the first option word
    Value = 2, ///< carries a value text
};

/// One system setting.
struct SettingItem {
    QString name;         ///< the label in the settings dialog
    std::int16_t id = -1; ///< 4000 to 4053
    SettingKind kind = SettingKind::Value;
    std::int32_t key = 0; ///< the Option bit of a flag, the SettingKey of a value
    QString text;         ///< the current value; numbers are held as text

    Option Bit() const { return kind == SettingKind::Flag ? static_cast<Option>(key) : Option::None; }
    /// The number that the text starts with; 0 when it starts with none.
    int ToInt() const;
};

/// All setting items with their factory values, in the order the dialogs list them.
const std::vector<SettingItem>& DefaultSettingItems();

/// True when the setting's text and `text` are not empty and begin alike.
bool SameFirstChar(const SettingItem& setting, const QString& text);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
