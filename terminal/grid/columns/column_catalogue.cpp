/*
 * Builds the factory set of grid columns, grouped by id range, before any user settings are
 * applied. MakeFactoryColumnGroups walks the title table, passes each id and title through
 * FactoryDef and files the result in the group whose range holds the id; the formula columns are
 * then numbered in a loop. FactoryDef starts from the GridColumnDef defaults and swaps in an
 * exception where one covers the id. The finance field names are a separate table with its own
 * lookup.
 */
#include "grid/columns/column_registry.h"

#include <QStringList>

namespace kav {
namespace {

/// The titles of consecutive ids, separated by "|".
struct TitleRun {
    ColumnId firstId;
    const char* titles;
};

// A title's id is firstId plus its position, so 现价 in the first run is 10047 + 2 = 10049,
// Column::Last. Inserting or removing a title shifts the later ids of its run. The entries
// "11080|11081" hold two positions so that 成交 lands on 11082.
constexpr TitleRun kTitles[] = {
    {10047, "名称|开盘|现价|涨跌|总手|现手|最高|最低"},
    {10055, "买入|卖出|涨幅%|代码|昨收|量比|委买价|委买量"},
    {10063, "委卖价|委卖量|内盘|外盘|金额|涨速|均价|振幅"},
    {10071, "委比|委差|序号|指标排序数据项|雷|标记|倒数价|DDX"},
    {10079, "大单净额|DDY|DDZ|3日DDX|5日DDX|历史回忆(PageUp前一日 PageDown后一日)|20日DDX|连续飘红"},
    {10087, "5日飘红|10日飘红|3日DDY|5日DDY|10日DDY|20日DDY|3日净额|5日净额"},
    {10095, "10日净额|20日净额"},
    {10102, "买一价|买一量|买二价|买二量|买三价|买三量|买四价|买四量"},
    {10110, "买五价|买五量|卖一价|卖一量|卖二价|卖二量|卖三价|卖三量"},
    {10118, "卖四价|卖四量|卖五价|卖五量|换手率|5日均量|市盈率|成交方向"},
    {10126, "净值|应计利息"},
    {10152, "商品代码|商品名称|开盘|昨收盘|最高|最低|买价|卖价"},
    {10160, "买量|卖量"},
    {10170, "最新价|成交量|持仓量|结算价|市场|现量|总持仓|涨跌"},
    {10178, "涨幅%|现结算|昨结算|IO差|持仓差|现开仓|现平仓|前结价"},
    {10186, "史最高|史最低|涨停板|跌停板|涨跌值2|涨跌幅2"},
    {11000, "时间|成交价|涨跌值|买入价|卖出价|现手|实际笔数|总持"},
    {11008, "开平仓"},
    {11020, "时间|涨跌|开盘|最高|最低|收盘|成交量|5价"},
    {11028, "5量"},
    {11040, "时间|指数|涨跌值|涨跌幅|上涨家数|下跌家数|累计成交值|成交值"},
    {11048, "累计成交量|成交量|平盘家数"},
    {11066, "成交价|分手|内 盘|分手比%|外 盘"},
    {11080, "11080|11081|成交|卖买1|卖买2|卖买3|卖买4|卖买5"},
    {11090, "日期|送股|配股|配价|红利"},
    {11151, "总股本(万)|国家股|发起人法人股|法人股|B股|H股|流通A股|职工股"},
    {11159, "A2转配股"},
    {11172, "总资产(千)|流动资产|固定资产|无形资产|长期投资|流动负债|长期负债|资本公积金"},
    {11180, "每股公积金(元)|股东权益|主营收入|主营利润|其他利润|营业利润|投资收益|补贴收入"},
    {11188, "营业外收支|上年损益调整|利润总额|税后利润|净利润|未分配利润|每股未分配(元)|每股收益(元)"},
    {11196, "每股净资产(元)|调整每股净资(元)|股东权益比|净资收益率%"},
    {11223, "A股代码|A股名称|A股最新价|A股成交量|A股流通盘|A股流通盘比例|A股涨幅|A股5日涨幅"},
    {11231, "A股10涨幅|A股20涨幅|A股60涨幅|A股市盈率|A股换手率|A股流通盘市值|B股代码|B股名称"},
    {11239, "B股最新价|B股成交量|B股流通盘|B股流通盘比例|B股涨幅|B股5日涨幅|B股10涨幅|B股20涨幅"},
    {11247, "B股60涨幅|B股市盈率|B股换手率|B股流通盘市值|H股代码|H股名称|H股最新价|H股成交量"},
    {11255, "H股流通盘|H股流通盘比例|H股涨幅|H股5日涨幅|H股10涨幅|H股20涨幅|H股60涨幅|H股市盈率"},
    {11263, "H股换手率|H股流通盘市值|A股/B股价格|A股/H股价格|总股本|每股收益|每股净资产|净资产收益率%"},
    {11271, "删除...|A/H溢价|溢价率%"},
    {11726, "读写标记|新闻保护|新闻板块/栏目|新闻标题|接收时间|作者|附件|信息提供者"},
    {11734, "创建时间|重要性|发送时间|下载状态|已读|收件人|大小|到期时间"},
    {11742, "敏感度|抄送|联系人字段|类别|需要回执|Mail内部版本|发件人"},
    {11757, "时间|题材|平均涨幅|领涨幅度|个股数|上涨占比|持续天数|日期"},
    {11765, "代码|名称|评级|分析师|关注度|评级变动|预测收益|目标价"},
    {11773, "最新价|涨幅%|换手率"},
};

constexpr const char* kFinanceFields[] = {
    "应收款",     "备用",       "总股本",     "国家股",     "发起人法人股", "法人股",     "B股",       "H股",
    "流通A股",    "职工股",     "A2转配股",   "总资产",     "流动资产",     "固定资产",   "无形资产",  "长期投资",
    "流动负债",   "长期负债",   "资本公积金", "每股公积金", "股东权益",     "主营收入",   "主营利润",  "其他利润",
    "营业利润",   "投资收益",   "补贴收入",   "营业外收支", "上年损益调整", "利润总额",   "税后利润",  "净利润",
    "未分配利润", "每股未分配", "每股收益",   "每股净资产", "调整每股收益", "股东权益比", "资产收益率"};

// Default already holds Right, so this is 0x26 | 0x1 = 0x27 with both alignment bits set, which
// counts as centred.
constexpr int kCentred = CellFormat::Default | CellFormat::Center;
constexpr int kWarningColorId = 2;

/// What sets a range of columns apart from the default definition.
struct Exception {
    ColumnId firstId;
    ColumnId lastId;
    // Takes the place of the whole default definition; fields that an entry does not name keep the
    // GridColumnDef defaults, such as width 8.
    GridColumnDef def;
};

GridColumnDef FactoryDef(ColumnId id, const QString& title)
{
    // Both ends of a range are included: BookTrade to BookTrade + 5 is 11082 to 11087. The formula
    // columns get display flags 0x175 and a header format here, so neither is Unset and the header
    // cell leaves both alone.
    static const Exception kExceptions[] = {
        {Column::Name, Column::Name, {.format = kCentred}},
        {Column::Code, Column::Code, {.format = kCentred}},
        {Column::Premium, Column::PremiumPercent, {.format = kCentred}},
        {Column::Warning, Column::Warning, {.colorId = kWarningColorId}},
        {Column::Reciprocal, Column::Reciprocal, {.colorId = kWarningColorId}},
        {Column::BookTrade, Column::BookTrade + 5, {.width = 9}},
        {Column::SpreadPrice, Column::SpreadVolume, {.headerFormat = CellFormat::Right, .width = 9}},
        {Column::SpreadPercent, Column::SpreadPercent, {.headerFormat = CellFormat::Right, .width = 11}},
        {Column::SpreadInner, Column::SpreadInner, {.format = kCentred, .headerFormat = CellFormat::Left, .width = 25}},
        {Column::SpreadOuter,
         Column::SpreadOuter,
         {.format = kCentred, .headerFormat = CellFormat::Right, .width = 25}},
        {Column::FieldName, Column::FieldName, {.format = CellFormat::VCenter | CellFormat::SingleLine}},
        {Column::FieldValue, Column::FieldValue, {.cellMask = 0x26}},
        {Column::FirstFormula,
         Column::LastFormula,
         {.displayFlags = ColumnFlag::HideMark | kDefaultItemMask, .headerFormat = CellFormat::Default}},
    };
    GridColumnDef def;
    // The loop does not stop at a match, so with overlapping ranges the last entry would win as a
    // whole, not be merged.
    for (const Exception& exception : kExceptions) {
        if (id >= exception.firstId && id <= exception.lastId)
            def = exception.def;
    }
    def.title = title;
    // Done after the exception is chosen, so that all three widths agree: SpreadInner gets 25 in
    // each. With factoryWidth left at 8 the column would no longer follow its texts.
    def.savedWidth = def.factoryWidth = def.width;
    return def;
}

} // namespace

std::vector<GridColumnGroup> MakeFactoryColumnGroups()
{
    // The names are also the section names in the property file, so a renamed group would not find
    // its stored values. The ranges do not overlap, so an id belongs to at most one group. 内部使用
    // starts without columns, as no title falls into 11525 to 11724.
    std::vector<GridColumnGroup> groups = {
        {"股票行情字段", 10000, 10099},
        {"Pyrel", 11757, 11807, ColumnGroupKind::UserDefined},
        {"明细表", 11000, 11150},
        {"股票扩展行情", 10101, 10150},
        {"股本数据", 11151, 11170},
        {"财务数据", 11172, 11221},
        {"期货行情", 10152, 10201},
        {"资讯/EMAIL字段", 11726, 11755, ColumnGroupKind::Information},
        {"联动分析", 11223, 11322},
        {"自定义", Column::FirstFormula, Column::LastFormula, ColumnGroupKind::UserDefined},
        {"内部使用", 11525, 11724, ColumnGroupKind::Internal},
    };
    // An id outside all the ranges is dropped silently.
    const auto add = [&groups](ColumnId id, const QString& title) {
        for (GridColumnGroup& group : groups) {
            if (id >= group.firstId && id <= group.lastId)
                group.columns[id] = FactoryDef(id, title);
        }
    };
    for (const TitleRun& run : kTitles) {
        ColumnId id = run.firstId;
        for (const QString& title : QString(run.titles).split('|'))
            add(id++, title);
    }
    // 11324 to 11523 makes 200 columns, 自定义1 to 自定义200.
    for (ColumnId id = Column::FirstFormula; id <= Column::LastFormula; ++id)
        add(id, QString("自定义%1").arg(id - Column::FirstFormula + 1));
    return groups;
}

QString GetFinanceFieldName(int index)
{
    // The table has 39 entries: index 3 gives 总股本, while 0 and 40 give an empty string.
    return index >= 1 && index <= std::ssize(kFinanceFields) ? QString(kFinanceFields[index - 1]) : QString();
}

} // namespace kav
