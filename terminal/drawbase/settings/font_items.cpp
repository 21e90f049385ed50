/*
 * Builds the factory fonts of all font items and derives fonts for chart texts and hyperlinks.
 * DefaultFontItems walks one constant table and passes each row's face, size and flags to
 * CreateFontByName, which also makes the default chart font. MakeLinkFont works the other way
 * round: it takes the stored description of an existing font and alters it.
 */
#include "drawbase/settings/font_items.h"

namespace kav {
namespace {

using enum FontId;
using namespace FontFlag;

constexpr char kSong[] = "宋体";
constexpr char kKai[] = "楷体_GB2312";
constexpr char kArial[] = "Arial";
constexpr char kSystem[] = "System";

constexpr int kDefaultSize = 16;
constexpr int kMaxFaceLength = 31;
constexpr bool kListed = true;
constexpr bool kInternal = false;

struct Row {
    FontId id;
    const char* name;
    const char* face;
    int size;
    unsigned flags;
    bool listed;
};

// The row order is the order of the dialog, not that of the ids: MenuPageTitle (2002) stands
// before IndexBar (2001). An item must therefore be placed by its id and not by its position here.
constexpr Row kRows[] = {
    {MenuPageText, "菜单页文本", kKai, 14, Bold, kInternal},
    {MenuPageTitle, "菜单页标题", kKai, 35, Bold, kInternal},
    {IndexBar, "指数条", kSong, 12, Bold, kListed},
    {FixedText, "固定文本", kSong, 16, Bold, kListed},
    {NameTitle, "名称标题文本", kSong, 16, Bold, kListed},
    {ReportHeader, "报表字段文本", kSong, 16, Bold, kListed},
    {ReportFixed, "报表固定文本", kSong, 16, Bold, kListed},
    {ReportCell, "报表动态文本", kSystem, 16, Bold, kListed},
    {Tab, "Tab标签文本", kSong, 12, Regular, kListed},
    {InfoTab, "F10资讯Tab标签文本", kSong, 14, Regular, kInternal},
    {PageTab, "页面Tab标签文本", kSong, 14, Regular, kInternal},
    {InfoText, "资讯浏览", kSong, 14, Regular, kListed},
    {XAxis, "横向坐标", kArial, 12, Regular, kListed},
    {YAxis, "纵向坐标", kArial, 12, Regular, kListed},
    {ScaleFactor, "放大倍数", kArial, 12, Regular, kInternal},
    {FigureTitle, "图元顶部标题", kArial, 12, Regular, kListed},
    {FigureText, "图元内文本", kArial, 12, Regular, kListed},
    {FloatingWindow, "浮动小窗口文本", kArial, 14, Regular, kInternal},
    {PrintTitle, "打印标题文本", kSong, 14, Regular, kListed},
    {PrintFooter, "打印页脚文本", kSong, 12, Regular, kListed},
    {ReportPrompt, "报表动态提示文本", kArial, 14, Regular, kListed},
    {QuoteCode, "报价代码字体", "system", 16, Bold, kListed},
    {TitleCode, "标题代码字体", "system", 16, Bold, kListed},
    {SideValue, "", kSong, 16, Bold, kInternal},
    {PrintText, "", kSong, 14, Regular, kInternal},
    {TipTitle, "TIP提示标题字体", kArial, 12, Bold, kListed},
    {TipText, "TIP提示文本字体", kArial, 12, Regular, kListed},
    {SideTable, "右边小图表格字体", kSystem, 14, Bold, kListed},
    {ReportBig, "表格大字报价字体", "Courier New", 19, Bold, kInternal},
    {CostDistribution, "成本分布云文本", kSystem, 16, Bold, kListed},
    {HkRanking, "港股龙虎榜字体", kSystem, 16, Bold, kListed},
    {HkOrderBook, "港股买卖盘字体", kSystem, 16, Bold, kListed},
    {ReportHeaderCompact, "PYR报表头文本", kArial, 16, Regular, kListed},
    {ReportRowCompact, "PYR报表行文本", kArial, 14, Regular, kListed},
};
// PrintText is 2033, so kFontCount is 2033 - 2000 + 1 = 34. An id added before PrintText without a
// row stops the build here; a row with a repeated id does not.
static_assert(std::size(kRows) == kFontCount);

} // namespace

std::vector<FontProperty> DefaultFontItems()
{
    std::vector<FontProperty> items;
    items.reserve(std::size(kRows));
    for (const Row& row : kRows)
        items.push_back({row.id, CreateFontByName(row.face, row.size, row.flags), row.name, row.listed});
    return items;
}

Font CreateFontByName(const QString& face, int size, unsigned flags)
{
    // An empty face also drops the requested size and flags. The nested call gets a face that is
    // not empty, so it goes no deeper.
    if (face.isEmpty())
        return CreateFontByName(kSong, kDefaultSize);

    StoredFont font;
    // The sign selects character height: a size of 16 is stored as -16.
    font.height = -size;
    font.weight = flags & Bold ? StoredFont::kBold : StoredFont::kNormal;
    font.italic = flags & Italic;
    font.underline = flags & Underline;
    font.faceName = face.left(kMaxFaceLength);
    return Font(font);
}

const Font& GetDefaultChartFont()
{
    // Never destroyed: a font must not outlive the application object's font database.
    static const auto* font = new Font(CreateFontByName(kKai, 18, Bold));
    return *font;
}

StoredFont MakeLinkFont(StoredFont font)
{
    // Without a height there is nothing to make smaller, so the whole description is replaced, not
    // just the height.
    if (font.height == 0) {
        font = {};
        font.height = kDefaultSize;
        font.weight = StoredFont::kBold;
    }
    // The case is ignored because the table spells this face both "System" and "system".
    if (font.faceName.isEmpty() || font.faceName.compare(kSystem, Qt::CaseInsensitive) == 0) {
        font.faceName = kSong;
        // Width and character set belonged to the replaced face and are not carried over to the
        // new one.
        font.width = 0;
        font.charSet = StoredFont::kDefaultCharSet;
        font.height = -font.height;
    }
    // Moves the height two towards zero whatever its sign: -16 becomes -14 and 16 becomes 14.
    font.height += font.height < 0 ? 2 : -2;
    font.underline = true;
    return font;
}

} // namespace kav
