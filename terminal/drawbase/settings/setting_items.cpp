/*
 * Builds the factory table of system settings and reads single items back. Two helpers fill the
 * same five fields and differ in what the key means: an option bit for a flag, a setting key for a
 * value. The table is built on the first request and then shared by reference. Values are kept as
 * text, so numeric readers go through ToInt and choice lists can be matched on their first
 * character.
 */
#include "drawbase/settings/setting_items.h"

#include "platform/numbers.h"

namespace kav {
namespace {

// The bit is stored as a plain number in the key, so a reader must look at the kind first;
// SettingItem::Bit does that and gives None for a value item.
SettingItem Flag(std::int16_t id, const char* name, Option bit, const char* text)
{
    return {name, id, SettingKind::Flag, static_cast<std::int32_t>(bit), text};
}

// Here the key is a SettingKey, which is also the id of the editing control, so a changed key
// loses its control as well.
SettingItem Value(std::int16_t id, const char* name, SettingKey key, const char* text)
{
    return {name, id, SettingKind::Value, static_cast<std::int32_t>(key), text};
}

} // namespace

// Reads just the number in front, so a choice text can carry its label along: "4,无表格线" gives 4,
// "2*2" gives 2, and "K线" or an empty text gives 0.
int SettingItem::ToInt() const
{
    return LeadingInt(text);
}

const std::vector<SettingItem>& DefaultSettingItems()
{
    // Built once and handed out as const, so a caller that wants to change a text works on its own
    // copy. An id is no index: 4018 is not used, so 4017 stands at position 17 and 4019 at
    // position 18. Look items up by id or key.
    static const std::vector<SettingItem> items = {
        Flag(4000, "分时图, 横坐标", Option::TrendVerticalGrid, "1"),
        Flag(4001, "分时图, 纵坐标", Option::TrendHorizontalGrid, "0"),
        Flag(4002, "日线图, 最大最小值加亮显示", Option::HighlightExtremes, "0"),
        Flag(4003, "日线图, 横坐标", Option::KLineHorizontalGrid, "1"),
        Flag(4004, "日线图, 纵坐标", Option::KLinePeriodSeparators, "1"),
        Flag(4005, "日线图, 从右边开始缩放", Option::LayoutFromRight, "1"),
        Flag(4006, "日线图, 纵向从底部开始缩放", Option::StretchFromBottom, "1"),
        Flag(4007, "分时图, 纵坐标右边显示", Option::TrendScaleOnRight, "0"),
        Flag(4008, "日线图, 曲线任意拖放", Option::DragCurves, ""),
        Flag(4009, "日线图, 不同股票图形叠加", Option::OverlayStocks, ""),
        Flag(4010, "日线图, 可删除副图", Option::DeletableSubCharts, ""),
        Flag(4011, "日线图, 纵向年月日星期显示", Option::VerticalDateText, ""),
        Flag(4012, "日线图, 当前点需要数据提示", Option::CursorDataTip, ""),
        Flag(4013, "日线图, 显示除权详细文本", Option::ExRightsDetailText, ""),
        Flag(4014, "日线图, 自动除权", Option::ExRightsAdjust, ""),
        Flag(4015, "日线图, 向后除权", Option::ExRightsBackward, ""),
        Flag(4016, "日线图, 纵坐标右边显示", Option::ScaleOnRight, "0"),
        Flag(4017, "行情报价, 有行情更新时高亮显示", Option::HighlightUpdates, "1"),
        Value(4019, "自动换页时间", SettingKey::AutoPageSeconds, "1"),
        Value(4020, "涨速比较时间", SettingKey::RiseSpeedMinutes, ""),
        Value(4021, "公告新闻保存", SettingKey::NewsKeepDays, ""),
        Value(4022, "买入交易费率", SettingKey::BuyFeeRate, ""),
        Value(4023, "卖出交易费率", SettingKey::SellFeeRate, ""),
        Value(4024, "多日线天数", SettingKey::MultiDayCount, "10"),
        Value(4025, "主力大单门限", SettingKey::BigOrderThreshold, "500"),
        Value(4026, "登陆获取最快站点", SettingKey::FastestSiteWait, "2"),
        Value(4027, "预警时间间隔", SettingKey::AlarmInterval, ""),
        Value(4028, "多分钟线5分钟数", SettingKey::MultiMinuteCount, "120"),
        Value(4029, "日线资料存储", SettingKey::DayDataKeep, ""),
        Value(4030, "分笔成交存储", SettingKey::TickDataKeep, ""),
        Value(4031, "默认主图", SettingKey::DefaultMainChart, "K线"),
        Value(4032, "多图组合", SettingKey::MultiChartGrid, "2*2"),
        Value(4033, "报价分析表格线", SettingKey::QuoteGridLines, "4,无表格线"),
        Value(4034, "报表分析表格线", SettingKey::ReportGridLines, "4,无表格线"),
        Value(4035, "财务分析系列表格线", SettingKey::FinanceGridLines, "1,横向表格线"),
        Value(4036, "未完成的收益测试", SettingKey::UnfinishedProfitTest, ""),
        Value(4037, "多分时组合", SettingKey::MultiTrendCount, "10"),
        Value(4038, "中价计算方法", SettingKey::MidPriceMethod, ""),
        Value(4039, "计算条件选股, 交易系统时权息校正", SettingKey::ExRightsInScreening, ""),
        Value(4040, "权息校正时调整成交量成交额", SettingKey::ExRightsAdjustsVolume, ""),
        Value(4041, "自动从本地盘读取数据", SettingKey::ReadLocalData, "1"),
        Value(4042, "开机自动启动预警", SettingKey::StartAlarmAtLaunch, "1"),
        Value(4043, "关闭系统时候显示提示", SettingKey::PromptOnExit, "1"),
        Value(4044, "系统登录连接后自动更新:系统板块/除权数据/财务数据", SettingKey::UpdateAfterLogin, "1"),
        Value(4045, "快速隐藏时候显示提示", SettingKey::PromptOnHide, "1"),
        Value(4046, "快速隐藏热键", SettingKey::HideHotKey, "131194"),
        Value(4047, "窗口风格", SettingKey::WindowStyle, "1, 单窗口风格"),
        Value(4048, "TIP提示文本显示最大行数", SettingKey::TipMaxLines, "10"),
        Value(4049, "TIP提示自动激活等待时间", SettingKey::TipDelay, "800"),
        Value(4050, "状态栏使用Windows标准风格", SettingKey::PlainStatusBar, "0"),
        Value(4051, "多分时组图中，不使用多图组合", SettingKey::MultiTrendIgnoresGrid, "1"),
        Value(4052, "关闭程序，提示关闭方式", SettingKey::PromptCloseMode, "1"),
        Value(4053, "关闭程序，系统托盘", SettingKey::CloseToTray, "1"),
    };
    return items;
}

// Meant for texts that their first character tells apart: "4" matches "4,无表格线", but "1" matches
// "10" too. The comparison heeds case.
bool SameFirstChar(const SettingItem& setting, const QString& text)
{
    // The empty test must come first, because front() may not be called on an empty string. An
    // empty setting text needs no test, as startsWith is then false.
    return !text.isEmpty() && setting.text.startsWith(text.front());
}

} // namespace kav
