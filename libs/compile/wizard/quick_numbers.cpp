/*
 * Supplies the wizard's number and period entries, some as a list made ahead and some worked out
 * from the typed text. ListQuickKeys joins the fixed tables with numbers for the user's blocks,
 * while FindTimedRanking and FindPeriod answer for one text that the list does not hold. Both of
 * these look into the same tables, one to borrow a title and the other to avoid a second entry for
 * a listed word.
 */
#include "libs/compile/wizard/quick_numbers.h"

#include "foundation/blocks/block_files.h"

#include <QRegularExpression>

namespace kav {
namespace {

// With eight numbered blocks the keys run from 51 to 58, a range that kQuickNumbers leaves free.
constexpr int kFirstBlockNumber = 51;
constexpr int kNumberedBlocks = 8;

using Entry = std::pair<const char*, const char*>;

// The keys are texts and not numbers, because "1" and "01" open different pages. FindTimedRanking
// needs the entries "80" to "86" and "89" for its titles.
constexpr Entry kQuickNumbers[] = {
    {"0", "主菜单"},
    {"1", "上证A股"},
    {"2", "上证B股"},
    {"3", "深证A股"},
    {"4", "深证B股"},
    {"5", "上证债券"},
    {"6", "深证债券"},
    {"7", "深证基金"},
    {"9", "中小板"},
    {"01", "成交明细"},
    {"02", "分价表"},
    {"03", "上证大盘"},
    {"04", "深证大盘"},
    {"05", "分时/K线切换"},
    {"06", "自选股"},
    {"07", "个股全景"},
    {"08", "切换分析周期"},
    {"09", "画线工具"},
    {"10", "个股资料"},
    {"15", "交易所信息"},
    {"31", "板块指数排名"},
    {"60", "沪深A股涨幅排名"},
    {"61", "上证A股涨幅排名"},
    {"62", "上证B股涨幅排名"},
    {"63", "深证A股涨幅排名"},
    {"64", "深证B股涨幅排名"},
    {"65", "上证债券涨幅排名"},
    {"66", "深证债券涨幅排名"},
    {"67", "上证基金涨幅排名"},
    {"68", "深证基金涨幅排名"},
    {"69", "中小板涨幅排名"},
    {"71", "上证信息"},
    {"72", "深证信息"},
    {"73", "券商信息1"},
    {"74", "券商信息2"},
    {"75", "财经信息"},
    {"76", "紧急公告"},
    {"603", "创业板涨幅排名"},
    {"604", "三板涨幅排名"},
    {"80", "沪深A股综合排名"},
    {"81", "上证A股综合排名"},
    {"82", "上证B股综合排名"},
    {"83", "深证A股综合排名"},
    {"84", "深证B股综合排名"},
    {"85", "上证债券综合排名"},
    {"86", "深证债券综合排名"},
    {"87", "深证基金综合排名"},
    {"89", "中小板综合排名"},
    {"803", "创业板综合排名"},
};

// The words must be in capitals, as FindPeriod compares them with the typed text in capitals.
constexpr Entry kPeriods[] = {{"D1", "日线"},      {"D7", "周线"},    {"D30", "月线"},     {"M0", "分笔线"},
                              {"M1", "1分钟线"},   {"M5", "5分钟线"}, {"M15", "15分钟线"}, {"M30", "30分钟线"},
                              {"M60", "60分钟线"}, {"S10", "10秒线"}};

} // namespace

std::vector<WizardChoice> ListQuickKeys()
{
    std::vector<WizardChoice> choices;
    for (const auto& [number, title] : kQuickNumbers)
        choices.push_back({number, title, DragKind::Stock, DragDataInfo::ForText(number)});
    int number = kFirstBlockNumber;
    // With fewer than eight blocks mid() gives just those there are. The third block gets 53.
    for (const QString& block : BlockListOp(BlockListKind::User).mid(0, kNumberedBlocks)) {
        const QString key = QString::number(number++);
        choices.push_back({key, block, DragKind::Stock, DragDataInfo::ForText(key)});
    }
    for (const auto& [word, title] : kPeriods)
        choices.push_back({word, title, DragKind::Period, DragDataInfo::ForText(word)});
    return choices;
}

std::optional<WizardChoice> FindTimedRanking(const QString& typed)
{
    // A text of another length, or one that is not a number, becomes 0 and fails the range check
    // below.
    const int number = typed.size() == 4 ? typed.toInt() : 0;
    if (number < 8000 || number > 8999 || (number >= 8700 && number < 8900))
        return std::nullopt;
    // The result is used without a check for the end, which holds only while each prefix that
    // passes the range has its entry in the table. "8105" finds "81" and gets the title
    // "上证A股综合排名(5分钟)".
    const Entry* ranking = std::ranges::find(kQuickNumbers, typed.left(2), &Entry::first);
    return WizardChoice{typed, QString("%1(%2分钟)").arg(ranking->second).arg(number % 100), DragKind::Stock,
                        DragDataInfo::ForText(typed)};
}

std::optional<WizardChoice> FindPeriod(const QString& typed)
{
    // The count runs from 1 to 999 without a leading zero, so "M05" is no period.
    static const QRegularExpression kPeriodWord("^([DMS])([1-9][0-9]{0,2})$",
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kPeriodWord.match(typed);
    const QString word = typed.toUpper();
    // A listed word is left to ListQuickKeys, which gives "D7" its own title; otherwise it would
    // show up twice.
    if (!match.hasMatch() || std::ranges::find(kPeriods, word, &Entry::first) != std::end(kPeriods))
        return std::nullopt;
    // "m2" becomes the word "M2" with the title "多周期: 2分钟线".
    const char* unit = word[0] == 'D' ? "日线" : word[0] == 'M' ? "分钟线" : "秒线";
    return WizardChoice{word, "多周期: " + match.captured(2) + unit, DragKind::Period, DragDataInfo::ForText(word)};
}

} // namespace kav
