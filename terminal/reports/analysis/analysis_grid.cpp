/*
 * Runs a report over a range of stocks and shows its results as a sortable grid. `OnCalcMessage`
 * accepts a run and empties the old results; the calculation then names its columns, delivers
 * cells stock by stock and ends in `OnCalcFinished`, which writes the summary and sorts by the
 * last column. `m_results` owns one record per stock, while `m_order` and the grid's rows only
 * point into it, so clearing starts with the rows. `m_running` marks a run under way, and new runs
 * and changes of range or dates are refused while it is set.
 */
#include "reports/analysis/analysis_grid.h"

#include "foundation/commands/command_id.h"
#include "reports/analysis/date_dialog.h"

#include "drawbase/channels/block_channel.h"
#include "drawbase/settings/setting_items.h"
#include "drawbase/text/number_text.h"
#include "formula/calc/formula_calc.h"
#include "formula/language/host_tables.h"
#include "formula/language/scanner.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/markets/market_table.h"
#include "foundation/records/record_sort.h"
#include "foundation/time/dates.h"
#include "grid/columns/column_registry.h"
#include "grid/columns/header_cell.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/compile_library.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace kav {
namespace {

constexpr ColumnId kTimeColumn = 11000;
constexpr MarketType kDefaultRange[] = {kMarketShanghai | kSubtypeAShare, kMarketShenzhen | kSubtypeAShare};
constexpr int kAbsoluteSortFlag = ColumnFlag::SortAbsolute;
constexpr int kDefaultNameFlags = 0x60100;

struct UnitStep {
    double bound;
    const char* unit;
    double referenceDivisor; ///< of the previous close, for a price
};

// Ordered from the largest bound down, because the search stops at the first one reached. Each
// divisor is ten times its bound, just as the unscaled reference is the previous close divided by
// ten, so a scaled price and its reference stay comparable.
constexpr UnitStep kUnits[] = {{1e8, "亿", 1e9}, {1e4, "万", 1e5}, {1e3, "千", 1e4}};

} // namespace

// The table is found by the type without its low four bits, which tell the subtypes apart; the
// subtype is then looked up by the full type. An unknown market or subtype gives an empty name.
QString MarketSubtypeName(MarketType type)
{
    const MarketTable* table = FindMarketTable(type & 0xFFF0);
    const MarketSubtype* subtype = table ? table->GetSubtype(type) : nullptr;
    return subtype ? subtype->name.trimmed() : QString();
}

// The stored number wins; without one the text is read back and scaled by its unit, so "1.23" with
// "亿" gives 123000000. A text cell, or a unit not listed here, counts as 0.
double AnalysisCell::Number() const
{
    if (textOnly)
        return 0;
    if (hasNumber)
        return number;
    const double plain = value.trimmed().toDouble();
    if (unit == "亿")
        return plain * 1e8;
    if (unit == "万")
        return plain * 1e4;
    if (unit == "千")
        return plain * 1e3;
    return unit.isEmpty() ? plain : 0;
}

// Turns a value into a short text, its unit and the number used for sorting. A price of 123456789
// is scaled to 1.23456789 and cut to 123 hundredths, and the cell's number becomes 1.23 * 1e8 =
// 123000000, which is what the text says rather than the raw value. An invalid value gives an
// empty cell.
AnalysisCell FormatAnalysisNumber(double value, ValueKind kind, double prevClose)
{
    AnalysisCell cell;
    if (!IsValidValue(value))
        return cell;
    if (kind == ValueKind::Plain) {
        cell.value = FormatIntNumberText(std::int64_t(value), 0, 1, 0);
        cell.hasNumber = true;
        cell.number = double(std::int64_t(value));
        return cell;
    }
    double scaled = value;
    // The previous close divided by ten is in hundredths, like the cut value it is compared with:
    // a close of 12340 gives 1234, against 1250 for a price of 12.5.
    double reference = prevClose / 10;
    for (const UnitStep& step : kUnits) {
        if (std::abs(value) >= step.bound) {
            scaled = value / step.bound;
            cell.unit = step.unit;
            reference = prevClose / step.referenceDivisor;
            break;
        }
    }
    // This kind leaves `hasNumber` unset, so `AnalysisCell::Number` reads the rounded text back
    // when the column is sorted.
    if (kind == ValueKind::None) {
        cell.value = QString::asprintf("%.2f", scaled);
        return cell;
    }
    // Hundredths, cut rather than rounded; 64 bits hold every value that a report can meet.
    const auto hundredths = std::int64_t(scaled * 100);
    // The text's sign is that of the comparison with the previous close; the cell keeps what it stands for.
    cell.hasNumber = true;
    // The division runs only with a unit, where the scaled value is at least 1 in size; a zero has
    // no unit and takes the factor 1.
    cell.number = double(hundredths) / 100 * (cell.unit.isEmpty() ? 1 : value / scaled);
    cell.value = FormatIntNumberText(hundredths, kind == ValueKind::Price ? std::int64_t(reference) : 0, 100, 2);
    return cell;
}

int StandardColumnFlags(ColumnId id, int fallback)
{
    // A column that no grid has shown yet takes the flags that its header would give it.
    return GetColumnDef(id) ? CQXGridCell(id).GetFlags() : kDefaultItemMask | fallback;
}

int WorkingDayBefore(int yyyymmdd)
{
    const QDate date = ToQDate(yyyymmdd);
    if (!date.isValid())
        return 0;
    const int weekday = date.dayOfWeek(); // Monday 1 .. Sunday 7
    // Sunday goes back two days and Monday three, both to Friday; another day goes back one, so
    // Saturday gives Friday too. Only weekends are stepped over.
    const int back = weekday == 7 ? 2 : weekday == 1 ? 3 : 1;
    return ToYyyymmdd(date.addDays(-back));
}

// An end that is no valid date gives an empty text, which `ShowDateText` takes as a sign to change
// nothing. A start below 1 or not a date only drops the "from" part.
QString FormatSpanText(int startDate, int endDate)
{
    const QDate end = ToQDate(endDate);
    if (!end.isValid())
        return {};
    QString prefix = "时间：";
    if (const QDate start = ToQDate(startDate); startDate >= 1 && start.isValid())
        prefix = QString::asprintf("时间：从%d年%d月%d日 到 ", start.year(), start.month(), start.day());
    return prefix + QString::asprintf("%04d年%02d月%02d日", end.year(), end.month(), end.day());
}

CGridReportAnalysisBase::CGridReportAnalysisBase(QWidget* parent) : CQXGridTable(parent)
{
    ChangeFlags(GridFlag::ListMode | GridFlag::SortOnClick);
    m_endDate = DefaultEndDate();
    // The end date is 0 when the Shanghai market table is missing or its date is invalid; the
    // default range is then left empty too.
    if (m_endDate > 0) {
        for (const MarketType market : kDefaultRange)
            m_range.push_back({MarketSubtypeName(market), std::int32_t(market)});
    }
    BuildDataItems();
}

int CGridReportAnalysisBase::DefaultEndDate()
{
    const MarketTable* shanghai = FindMarketTable(kMarketShanghai);
    return shanghai ? WorkingDayBefore(shanghai->GetDate()) : 0;
}

CGridReportAnalysisBase::~CGridReportAnalysisBase()
{
    // The run works on its own copies, but its end would come to a grid that is gone: it is stopped and waited for.
    if (m_running) {
        FormulaCalc& calc = GetFormulaCalc();
        calc.StopCalcThread();
        calc.WaitUntilIdle(std::chrono::seconds(10));
    }
}

void CGridReportAnalysisBase::SetPageParam(const PageParam& page)
{
    CQXGridTable::SetPageParam(page);
    m_analysisKind = int(page.stock.marketType);
}

int CGridReportAnalysisBase::GetGridLineSettingId() const
{
    return int(SettingKey::ReportGridLines);
}

void CGridReportAnalysisBase::RefreshAfterUpdate(const PageParam& page)
{
    SetPageParam(page);
    InitGrid();
    ShowRows();
    emit TitleTextsChanged();
}

void CGridReportAnalysisBase::RequestPageData()
{
    if (const std::optional<PageRange> page = GetCurrentPage())
        SetRowRange(*page);
}

// The fixed columns come first, then the result columns in the order of `m_resultColumns`. Each is
// defined before it is added, so that its heading, flags and width are already in place.
void CGridReportAnalysisBase::SetupColumns(const QString& /*columnSet*/)
{
    for (const ColumnId id : {Column::RowNumber, Column::Warning, Column::Code, Column::Name})
        AddColumnById(id);
    for (const ResultColumn& column : m_resultColumns) {
        DefineColumn(column.id, column.name);
        AddColumnById(column.id);
    }
}

void CGridReportAnalysisBase::DefineColumn(int id, const QString& heading)
{
    GridColumnDef* def = GetColumnDef(id);
    if (!def || heading.isEmpty())
        return;
    def->title = heading;
    def->displayFlags = GetDisplayFlagsByName(heading) & ~0x400000;
    def->colorId = GetColourIdByName(heading);
    const int room = HeadingRoomChars();
    int chars = GetTextChars(heading) + room;
    // Widths count in digits; the letters of an indicator's line ("MACD.DIF") are wider than digits in the header.
    if (std::ranges::any_of(heading, [](QChar c) { return c.isLetter() && c.unicode() <= 0x7F; })) {
        const int digit = CharWidth(GetFixedColumnCount());
        // The pixel width is rounded up to whole digits: a heading of 65 pixels with digits of 8
        // needs (65 + 7) / 8 = 9 digits, plus the room. The larger of this and the character count
        // is used.
        chars = std::max(chars, (GetCellFont(0, GetFixedColumnCount()).TextWidth(heading) + digit - 1) / digit + room);
    }
    def->width = def->savedWidth = def->factoryWidth = chars;
}

// A heading that names a standard quote column borrows that column's flags and is also marked for
// sorting by size; "收盘价" borrows those of `Column::PrevClose`. Another heading gets the default
// flags.
int CGridReportAnalysisBase::GetDisplayFlagsByName(const QString& name) const
{
    static const std::pair<const char*, ColumnId> kStandard[] = {
        {"开盘价", Column::Open}, {"收盘价", Column::PrevClose}, {"最低价", Column::Low},
        {"最高价", Column::High}, {"成交量", Column::Volume},    {"成交额", Column::Amount}};
    for (const auto& [heading, id] : kStandard) {
        if (name == heading && GetColumnDef(id))
            return StandardColumnFlags(id, kDefaultNameFlags) | kAbsoluteSortFlag;
    }
    return kDefaultItemMask | kDefaultNameFlags;
}

int CGridReportAnalysisBase::GetColourIdByName(const QString& name) const
{
    static const std::pair<const char*, ColumnId> kStandard[] = {
        {"开盘价", Column::Open}, {"收盘价", Column::PrevClose}, {"最低价", Column::Low},
        {"最高价", Column::High}, {"成交量", Column::Volume},    {"成交额", Column::Amount}};
    for (const auto& [heading, id] : kStandard) {
        if (name == heading) {
            const GridColumnDef* def = GetColumnDef(id);
            return def ? def->colorId : -1;
        }
    }
    return -1;
}

// The names are keys as well as headings: `SetupResultColumns` matches them to give the items
// their column ids, `MarkColumnKinds` finds the price columns by them, and `OnStockResult` finds
// the amount. A name changed here has to change there too.
void CGridReportAnalysisBase::BuildDataItems()
{
    ClearDataItems();
    for (const auto& [name, formula] : {std::pair{"开盘价", "OPEN"},
                                        {"收盘价", "CLOSE"},
                                        {"最低价", "LOW"},
                                        {"最高价", "HIGH"},
                                        {"成交量", "VOL"},
                                        {"成交额", "AMOUNT"}})
        AddDataItem(name, formula);
}

void CGridReportAnalysisBase::AddDataItem(const QString& name, const QString& formula, std::vector<double> arguments)
{
    m_items.push_back({.name = name, .formula = formula, .arguments = std::move(arguments)});
}

// Names are compared without regard to case, so "macd" is refused once "MACD" is in the list.
// False means that nothing was added.
bool CGridReportAnalysisBase::AddCalcItem(const CalcColumnItem& formula)
{
    if (formula.name.isEmpty() || HasCalcItem(formula.name))
        return false;
    m_calcItems.push_back({.name = formula.name, .type = formula.type, .period = formula.period});
    return true;
}

bool CGridReportAnalysisBase::HasCalcItem(const QString& name) const
{
    return std::ranges::any_of(
        m_calcItems, [&](const CalcColumnItem& item) { return item.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void CGridReportAnalysisBase::SetRange(std::vector<NamedValue> range)
{
    m_range = std::move(range);
    ShowTitleTexts();
}

// The page's flags decide how the range is read: flags of 0x1234 give the family 0x200, whose
// range is the block named by the page's key text. A family not handled here, or a block page
// without a name, returns false and leaves the range and the results alone.
bool CGridReportAnalysisBase::SetRangeFromPage(const PageParam& page)
{
    const quint32 family = page.flags & 0xF00;
    if (family == 0x100) {
        const MarketType market = page.stock.marketType;
        const MarketType nibble = market & 0xF;
        std::vector<NamedValue> range;
        // With this bit the page covers both exchanges: the low four bits are kept and joined to
        // Shanghai and to Shenzhen, so a low digit of 1 gives subtype 1 of each.
        if (market & 0x40) {
            for (const MarketType exchange : {kMarketShanghai, kMarketShenzhen})
                range.push_back({MarketSubtypeName(exchange | nibble), std::int32_t(exchange | nibble)});
        } else {
            range.push_back({MarketSubtypeName(market), std::int32_t(market)});
        }
        SetRange(std::move(range));
        Recalculate();
        return true;
    }
    if (family == 0x200 || family == 0x300) {
        if (page.keyText.isEmpty())
            return false;
        SetRange({{page.keyText, NamedValue::kBlock}});
        Recalculate();
        return true;
    }
    return false;
}

void CGridReportAnalysisBase::SetDates(int startDate, int endDate)
{
    m_startDate = startDate;
    m_endDate = endDate;
    ShowDateText();
}

// Only this one bit of `m_kindWord` changes. `MakeRankingRequest` picks the same bit out again and
// joins it with the kind of thread.
void CGridReportAnalysisBase::SetPreciseExRights(bool on)
{
    m_kindWord = on ? (m_kindWord | kCalcLocalReadOption) : (m_kindWord & ~kCalcLocalReadOption);
}

QString CGridReportAnalysisBase::GetRangeText() const
{
    QStringList names;
    for (const NamedValue& entry : m_range)
        names << entry.name;
    return "股票:" + names.join(',');
}

void CGridReportAnalysisBase::ShowDateText()
{
    // An end that is no date leaves the span shown as it was.
    if (const QString text = FormatSpanText(m_startDate, m_endDate); !text.isEmpty())
        SetTitleText(analysis_title::kSpanText, text);
}

void CGridReportAnalysisBase::ShowTitleTexts()
{
    SetTitleText(analysis_title::kRangeText, GetRangeText());
}

// An unknown id returns before the signal, so the caption strip is told only about texts that it
// can show.
void CGridReportAnalysisBase::SetTitleText(int itemId, const QString& text)
{
    switch (itemId) {
    case analysis_title::kRangeText: break; // the strip reads it from the range
    case analysis_title::kSpanText: m_dateText = text; break;
    case analysis_title::kSummaryText:
        m_summaryText = text;
        // The windows of the formula library, which do not know the grid's class, read it here.
        setProperty("summary", text);
        break;
    default: return;
    }
    // The page's caption strip shows them.
    emit TitleTextsChanged();
}

void CGridReportAnalysisBase::SetSummaryText(const QString& text)
{
    SetTitleText(analysis_title::kSummaryText, text);
}

std::optional<CalcRequest> CGridReportAnalysisBase::OfferCalcRequest(int command, const CalcRequest& asked)
{
    return OnCalcMessage(command, asked);
}

// `PrepareRun` is asked before anything is cleared, so a run that it turns down leaves the old
// results on the screen. Once a request is returned the grid counts as running, and the caller has
// to report a start that failed through `OnCalcNotStarted`.
std::optional<CalcRequest> CGridReportAnalysisBase::OnCalcMessage(int command, const CalcRequest& asked)
{
    // One run at a time: the running one keeps its request.
    if (m_running)
        return std::nullopt;
    std::optional<CalcRequest> request = PrepareRun(command, asked);
    if (!request)
        return std::nullopt;
    SetRange(m_range);
    ShowDateText();
    // A run begins with no results and no columns: none of the run before stays among its figures.
    ClearResults(true, true);
    m_resultColumns.clear();
    m_running = true;
    return request;
}

// Without this call `m_running` would stay set after a failed start and later runs would be
// refused. The results cleared for the run do not come back.
void CGridReportAnalysisBase::OnCalcNotStarted()
{
    m_running = false;
}

// The base grid has no report of its own: an empty answer makes `OnCalcMessage` refuse the run.
std::optional<CalcRequest> CGridReportAnalysisBase::PrepareRun(int /*command*/, const CalcRequest& /*asked*/)
{
    return std::nullopt;
}

// Gathers the range, the dates and the data items into one request. A formula is looked up by its
// upper-case, normalised name; when the host tables do not have it, the item still goes along,
// with `function` left at its default. The indicators are added only on demand.
CalcRequest CGridReportAnalysisBase::MakeRankingRequest(quint16 threadKind, bool withIndicators) const
{
    CalcRequest request{.flags = quint16((m_kindWord & kCalcLocalReadOption) | threadKind),
                        .range = m_range,
                        .endDate = m_endDate,
                        .startDate = m_startDate};
    CalcColumns columns;
    const HostTables& tables = GetHostTables();
    for (const DataItem& item : m_items) {
        const auto function = tables.functions.find(NormaliseKey(item.formula.toUpper()));
        FormulaCalcItem calc{.id = item.id, .name = item.name};
        if (function != tables.functions.end())
            calc.function = function->second;
        for (const double argument : item.arguments)
            calc.arguments.emplace_back(argument);
        columns.items.push_back(std::move(calc));
    }
    if (withIndicators)
        columns.definitions = m_calcItems;
    request.columnItems = std::move(columns);
    return request;
}

void CGridReportAnalysisBase::StartRun(int command)
{
    // Runs from the event loop, after the current handler has returned. With the grid as the
    // timer's context, a grid destroyed in the meantime cancels the call, and the channel is
    // looked up only when it fires.
    QTimer::singleShot(0, this, [command] {
        if (CalcChannel* channel = GetCalcChannel())
            channel->RunReportAnalysis(command, {});
    });
}

void CGridReportAnalysisBase::OpenFormulaWindow(int command)
{
    ExpressRequest request{.owner = window()};
    // Left unset here because the cases below that go on give it a value, and the default returns.
    ExpressKind kind;
    switch (command) {
    case Command::ConditionPicking: kind = ExpressKind::ConditionPicking; break;
    case Command::CustomPicking: kind = ExpressKind::CustomPicking; break;
    case Command::IndicatorPicking: kind = ExpressKind::IndicatorPicking; break;
    case Command::IntelligentPicking: kind = ExpressKind::IntelligentPicking; break;
    case Command::IndicatorSortReport:
        kind = ExpressKind::ChooseRankingIndicator;
        request.text = "请选择技术指标";
        break;
    case Command::AddIndicator:
        kind = ExpressKind::AddRankingIndicator;
        request.text = "请选择添加技术指标";
        break;
    default: return;
    }
    request.owner = this;
    GetCompileDll().OpenExpress(kind, request);
}

int CGridReportAnalysisBase::OnTitleCommand(int commandId)
{
    using namespace analysis_title;
    switch (commandId) {
    case kRange: ChooseRange(); return 0;
    case kDates: ChooseDates(); return 0;
    case kAddIndicator:
    case kChooseIndicator: ChooseIndicator(commandId); return 0;
    case kBasis: return 0; // no report of this program takes a basis
    case kStockPicking: OpenStockPicking(); return 0;
    case kCategory: ChooseCategory(); return 0;
    default: OpenFormulaWindow(commandId); return 0;
    }
}

void CGridReportAnalysisBase::ChooseIndicator(int commandId)
{
    OpenFormulaWindow(commandId == analysis_title::kAddIndicator ? Command::AddIndicator
                                                                 : Command::IndicatorSortReport);
}

void CGridReportAnalysisBase::OpenStockPicking()
{
    OpenFormulaWindow(Command::ConditionPicking);
}

// A negative result means refused, after a message to the user; 1 lets the command go ahead.
// `ChooseRange` and `ChooseDates` ask here before they open anything.
int CGridReportAnalysisBase::OnAnalysisCommand(int /*commandId*/)
{
    if (!m_running)
        return 1;
    ShowMessageBox(this, kRunningRefusal, "报表分析提示", {.icon = MessageIcon::Warning});
    return -1;
}

std::vector<std::pair<int, QString>> CGridReportAnalysisBase::AnalysisMenu(bool) const
{
    return {};
}

void CGridReportAnalysisBase::AddKindMenuItems(MenuItems& menu, bool emptyGridMenu)
{
    const std::vector<std::pair<int, QString>> items = AnalysisMenu(emptyGridMenu);
    if (items.empty())
        return;
    // The report's own settings; they are refused while it runs.
    MenuItems own;
    for (const auto& [command, text] : items)
        own.push_back({.text = text, .run = [this, command] { OnAnalysisCommand(command); }});
    own.push_back(Separator());
    // The entries go in after the menu's first one, or at the start when the menu is still empty:
    // the offset is the smaller of 1 and the menu's size.
    menu.insert(menu.begin() + std::min<std::ptrdiff_t>(1, std::ssize(menu)), own.begin(), own.end());
}

void CGridReportAnalysisBase::ChooseRange()
{
    // The range chooser answers through `SetStockRange`.
    if (OnAnalysisCommand(analysis_title::kRange) < 0)
        return;
    if (BlockChannel* blocks = GetBlockChannel())
        blocks->RunBlockRange(this);
}

void CGridReportAnalysisBase::SetStockRange(const std::vector<NamedValue>& range)
{
    // Tested again because the answer comes after the check in `ChooseRange`, and a run may have
    // begun in between.
    if (m_running)
        return;
    SetRange(range);
    Recalculate();
}

bool CGridReportAnalysisBase::ChooseDates()
{
    if (OnAnalysisCommand(analysis_title::kDates) < 0)
        return false;
    CDlgSelDatetime dialog(
        {.endDate = m_endDate, .startDate = m_startDate, .preciseExRights = PreciseExRights(), .stocks = m_range},
        this);
    // Nothing has been changed up to here, so a cancelled dialog leaves the dates, the option, the
    // range and the results as they were.
    if (dialog.DoModal() != DialogResult::Ok)
        return false;
    const CDlgSelDatetime::Choice choice = dialog.GetChoice();
    SetPreciseExRights(choice.preciseExRights);
    SetDates(choice.startDate, choice.endDate);
    SetRange(choice.stocks);
    Recalculate();
    return true;
}

// Here this only empties the grid for the new settings; it starts no run.
void CGridReportAnalysisBase::Recalculate()
{
    ResetGrid();
}

void CGridReportAnalysisBase::ResetGrid()
{
    // The grid starts again from its first columns; the run names its own.
    DeleteNonFixedRows();
    ClearResults(true, true);
    m_resultColumns.clear();
    InitGrid();
    ShowRows();
}

// Clearing the stocks also clears the rows and the order, since both point into `m_results`. With
// `clearRows` alone the cells stay and can still be found by their stock, but no row shows them.
void CGridReportAnalysisBase::ClearResults(bool clearRows, bool allStocks)
{
    // The rows point at the results' stocks: they go first.
    if (clearRows || allStocks)
        SetRowItems({});
    if (allStocks)
        m_results.clear();
    if (clearRows || allStocks)
        m_order.clear();
}

const AnalysisCellMap* CGridReportAnalysisBase::FindCells(const StockCode& stock) const
{
    const auto found = m_results.find(stock);
    return found == m_results.end() ? nullptr : &found->second->cells;
}

void CGridReportAnalysisBase::OnCalcProgress(const CalcProgress& progress)
{
    if (progress.result && progress.result->stock)
        OnStockResult(*progress.result);
}

// Adds a stock's figures to its record. The first result of a stock creates the record and puts it
// in the order once; later ones only add or replace cells by column id, so several tables can fill
// one row. An invalid number is skipped and leaves the cell as it was.
void CGridReportAnalysisBase::OnStockResult(const CalcStockResult& result)
{
    const StockRecord& stock = *result.stock;
    auto& row = m_results[stock.stockCode];
    if (!row) {
        // Held by pointer, so the address of its stock, which `m_order` and the rows keep, does
        // not move when the map grows.
        row = std::make_unique<ResultRow>(ResultRow{.stock = stock});
        m_order.push_back(&row->stock);
    }
    const int amountColumn = FindColumnByName("成交额");
    // Amounts are multiplied by the stock's price unit; a unit of 0 or less counts as 1, so it can
    // neither blank the amount nor turn its sign.
    const double priceUnit = std::max(1, GetPriceUnit(stock.stockCode));
    for (const CalcResultTable& table : result.tables) {
        for (const auto& [id, number] : table.numbers) {
            double value = number.value;
            if (!IsValidValue(value))
                continue;
            if (id == amountColumn)
                value *= priceUnit;
            row->cells[id] = FormatAnalysisNumber(value, ValueKind(GetColumnKind(id)), stock.prevClose);
        }
        for (const auto& [id, text] : table.texts)
            row->cells[id] = {.textOnly = true, .value = text};
    }
}

void CGridReportAnalysisBase::SetStockCells(const StockRecord& stock, AnalysisCellMap cells)
{
    auto& row = m_results[stock.stockCode];
    if (!row) {
        row = std::make_unique<ResultRow>(ResultRow{.stock = stock});
        m_order.push_back(&row->stock);
    }
    // Replaces the whole row of cells, unlike `OnStockResult`, which keeps the cells of other
    // columns.
    row->cells = std::move(cells);
}

void CGridReportAnalysisBase::OnCalcColumns(const ColumnRegistration& columns)
{
    SetupResultColumns(columns.columns);
}

// Takes in the column ids of the current run. The items get theirs by name, and a column whose id
// is already listed is replaced in place, so the order of the columns holds. The price kinds are
// marked after that, because the search by name also reads this list.
void CGridReportAnalysisBase::SetupResultColumns(const std::vector<ResultColumn>& columns)
{
    for (const ResultColumn& column : columns) {
        for (DataItem& item : m_items) {
            if (item.name == column.name)
                item.id = column.id;
        }
        // The thread numbers the columns afresh for every run, which begins with none; the items come first, then
        // the columns of each indicator.
        const auto known = std::ranges::find(m_resultColumns, column.id, &ResultColumn::id);
        if (known != m_resultColumns.end())
            *known = column;
        else
            m_resultColumns.push_back(column);
    }
    MarkColumnKinds();
    InitGrid();
}

void CGridReportAnalysisBase::SetResultColumns(std::vector<ResultColumn> columns)
{
    m_resultColumns = std::move(columns);
    InitGrid();
}

void CGridReportAnalysisBase::OnCalcFinished(quint16 /*flags*/)
{
    // The reason is taken out and cleared in one step, so a failure in this run cannot show up in
    // the summary of the next. `OnCalcFailed` only stores it; the text appears when the run
    // finishes.
    m_runFailure = std::exchange(m_failureOfRun, QString());
    if (m_runFailure.isEmpty())
        ShowSummary();
    else
        SetSummaryText("计算出错，未能完成：" + m_runFailure + "。列出的结果不全。");
    SortByLastColumn();
    EndRun();
}

void CGridReportAnalysisBase::OnCalcFailed(quint16 /*flags*/, const QString& reason)
{
    m_failureOfRun = reason;
}

// Looks in the grid's headers first, then in the run's columns, then in the data items, without
// regard to case or outer blanks. The later lists matter while the grid has not been set up for
// the run yet. The answer is -1 when no name matches.
int CGridReportAnalysisBase::FindColumnByName(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (GetItemText(0, column).trimmed().compare(wanted, Qt::CaseInsensitive) == 0 && GetColumnId(column) > 0)
            return GetColumnId(column);
    }
    for (const ResultColumn& column : m_resultColumns) {
        if (column.name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return column.id;
    }
    for (const DataItem& item : m_items) {
        if (item.name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return item.id;
    }
    return -1;
}

// Marked price columns come first. Otherwise a column belongs to an indicator when its name
// contains the indicator's, as "MACD.DIF" contains "MACD", and is shown as a percentage; what is
// left gets 0.
int CGridReportAnalysisBase::GetColumnKind(int columnId) const
{
    if (const auto found = m_columnKinds.find(columnId); found != m_columnKinds.end())
        return int(found->second);
    const auto column =
        std::ranges::find_if(m_resultColumns, [&](const ResultColumn& each) { return each.id == columnId; });
    if (column == m_resultColumns.end())
        return 0;
    const bool ofIndicator = std::ranges::any_of(m_calcItems, [&](const CalcColumnItem& item) {
        return !item.name.isEmpty() && column->name.contains(item.name, Qt::CaseInsensitive);
    });
    return ofIndicator ? int(ValueKind::Percentage) : 0;
}

void CGridReportAnalysisBase::MarkColumnKinds()
{
    m_columnKinds.clear();
    for (const char* name : {"开盘价", "收盘价", "最低价", "最高价"}) {
        if (const int id = FindColumnByName(name); id >= 0)
            m_columnKinds[id] = ValueKind::Price;
    }
}

// A missing row or cell counts as 0, so it sorts among the zeros and not at an end of its own.
double CGridReportAnalysisBase::GetCellNumber(const AnalysisCellMap* cells, int columnId) const
{
    if (!cells)
        return 0;
    const auto found = cells->find(columnId);
    if (found == cells->end())
        return 0;
    // The time's colon is dropped to make a number that sorts by time: "10:35" becomes 1035.
    if (columnId == kTimeColumn)
        return QString(found->second.value).remove(':').toDouble();
    return found->second.Number();
}

QString CGridReportAnalysisBase::GetCellText(const AnalysisCellMap* cells, int columnId) const
{
    if (!cells)
        return {};
    const auto found = cells->find(columnId);
    return found == cells->end() ? QString() : found->second.Display();
}

void CGridReportAnalysisBase::SetSortColumn(int column, bool ascending)
{
    ViewState().sortColumn = column;
    ViewState().sortDirection = ascending;
}

void CGridReportAnalysisBase::OnClickCell(GridCellId cell, std::optional<bool> direction)
{
    const ColumnId id = GetColumnId(cell.column);
    if (id == Column::RowNumber || id == Column::Warning || cell.column < 0)
        return;
    SortOnHeaderClick(cell, direction);
}

// With no direction given, a second click on the sorted column turns the order round, and a click
// on another column sorts it in ascending order.
void CGridReportAnalysisBase::SortOnHeaderClick(GridCellId cell, std::optional<bool> direction)
{
    GridViewState& view = ViewState();
    if (direction)
        view.sortDirection = *direction;
    else if (cell.column == view.sortColumn)
        view.sortDirection = !view.sortDirection;
    else {
        view.sortColumn = cell.column;
        view.sortDirection = true;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SortByColumnId(GetColumnId(view.sortColumn));
    QApplication::restoreOverrideCursor();
    InvalidateGrid();
}

bool CGridReportAnalysisBase::CanSortColumn(int column) const
{
    const ColumnId id = GetColumnId(column);
    return column >= 0 && column < GetColumnCount() && id != Column::RowNumber && id != Column::Warning;
}

void CGridReportAnalysisBase::SortByColumnId(int columnId)
{
    if (m_results.empty() || columnId == Column::RowNumber || columnId == Column::Warning)
        return;
    const bool ascending = ViewState().sortDirection;
    if (columnId == Column::Code || columnId == Column::Name) {
        // As the stored texts compare: byte by byte in their code page.
        const auto key = [columnId](const StockRecord* stock) {
            return ToGbk(columnId == Column::Code ? stock->stockCode.GetCode() : stock->name);
        };
        // For descending order the arguments are swapped instead of reversing the result, so
        // stocks with equal texts keep their former order in both directions.
        std::ranges::stable_sort(m_order, [&](const StockRecord* a, const StockRecord* b) {
            return ascending ? key(a) < key(b) : key(b) < key(a);
        });
    } else {
        // The true value: a price marked as a fall and a figure in 万 or 亿 sort as what they stand for; a column
        // of the quotes' own kind may ask for the size alone.
        const GridColumnDef* def = GetColumnDef(columnId);
        // Sorting by size needs both the grid's consent and the column's flag, and flags that are
        // still unset do not count. By size, -5 comes after 3 in ascending order; by value it
        // comes before.
        const bool absolute = SortsByAbsoluteValue() && def && def->displayFlags != ColumnFlag::Unset &&
                              (def->displayFlags & kAbsoluteSortFlag);
        SortOrderByNumber(
            [&](const StockRecord& stock) {
                const double value = GetCellNumber(FindCells(stock.stockCode), columnId);
                return absolute ? std::abs(value) : value;
            },
            ascending);
    }
    // The grid ordered its stocks itself: the rows are in their order, with no server's order to wait for.
    m_stockSort.columnId = columnId;
    ShowRows();
}

// Works out each key once, sorts pairs of pointer and key, and writes the pointers back to
// `m_order`. The sorter is given the records as raw bytes with a size and a key offset, so
// `Record` has to stay a plain struct.
void CGridReportAnalysisBase::SortOrderByNumber(const std::function<double(const StockRecord&)>& key, bool ascending)
{
    struct Record {
        const StockRecord* stock;
        double key;
    };
    std::vector<Record> records;
    records.reserve(m_order.size());
    for (const StockRecord* stock : m_order)
        records.push_back({stock, key(*stock)});
    const SortDescriptor sort{.base =
                                  std::span(reinterpret_cast<char*>(records.data()), records.size() * sizeof(Record)),
                              .recordSize = int(sizeof(Record)),
                              .keyOffset = int(offsetof(Record, key)),
                              .keyType = KeyType::Double,
                              .last = int(records.size()) - 1};
    ascending ? QuickSortRecords(sort) : QuickSortRecordsDesc(sort);
    for (size_t i = 0; i < records.size(); ++i)
        m_order[i] = records[i].stock;
}

void CGridReportAnalysisBase::SortOrderByText(const std::function<QString(const StockRecord&)>& text, bool ascending)
{
    constexpr int kTextBytes = 64;
    struct Record {
        const StockRecord* stock;
        char text[kTextBytes];
    };
    std::vector<Record> records(m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i) {
        records[i].stock = m_order[i];
        std::fill(std::begin(records[i].text), std::end(records[i].text), '\0');
        // At most 63 bytes are taken, so the last byte stays zero and the key ends inside its
        // field. Texts that agree in those bytes count as equal.
        const QByteArray bytes = ToGbk(text(*m_order[i]), kTextBytes - 1);
        std::copy(bytes.begin(), bytes.end(), records[i].text);
    }
    const SortDescriptor sort{.base =
                                  std::span(reinterpret_cast<char*>(records.data()), records.size() * sizeof(Record)),
                              .recordSize = int(sizeof(Record)),
                              .keyOffset = int(offsetof(Record, text)),
                              .keyType = TextKey(kTextBytes),
                              .last = int(records.size()) - 1};
    ascending ? QuickSortRecords(sort) : QuickSortRecordsDesc(sort);
    for (size_t i = 0; i < records.size(); ++i)
        m_order[i] = records[i].stock;
}

// The last column is the one named last by the run, and it is sorted with the largest first. With
// only fixed columns there is nothing to sort by, and the rows are shown as they came.
void CGridReportAnalysisBase::SortByLastColumn()
{
    if (GetColumnCount() <= GetFixedColumnCount())
        return ShowRows();
    SetSortColumn(GetColumnCount() - 1, false);
    SortByColumnId(GetColumnId(GetColumnCount() - 1));
}

void CGridReportAnalysisBase::ShowRows()
{
    // Read before the rows are replaced. A focus above the first data row then moves to the first
    // data cell, provided there is one; a focus further down is left to the grid.
    const int focus = GetFocusCell().row;
    SetRowItems(m_order);
    RequestPageData();
    if (focus < GetFixedRowCount() && GetRowCount() > GetFixedRowCount())
        MoveFocusCell({GetFixedRowCount(), GetFixedColumnCount()});
    InvalidateGrid();
}

void CGridReportAnalysisBase::SetRowRange(PageRange page)
{
    // The base class sets up the page first; the loop then runs over the rows that it left and
    // fills in the result columns. The column widths come last, since they depend on the texts.
    CQXGridTable::SetRowRange(page);
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        FillRowCells(row, GetRowStock(row));
    SizeAllColumns();
    InvalidateGrid();
}

void CGridReportAnalysisBase::FillRowCells(int row, const StockRecord* stock)
{
    // A row without a stock or without results still has its result cells written, with empty
    // texts, so nothing of the stock shown there before remains.
    const AnalysisCellMap* cells = stock ? FindCells(stock->stockCode) : nullptr;
    for (const ResultColumn& column : m_resultColumns) {
        if (const int index = GetColumnIndexById(column.id); index >= 0)
            SetCellText(row, index, GetCellText(cells, column.id), 0);
    }
}

// Saves the stocks in the order in which they are shown. No results count as success, but then
// nothing is written and no block is created. Another block gets the stocks added, while the
// custom list has its own handling, which moves known stocks to the end.
bool CGridReportAnalysisBase::SaveResultsToBlock(const QString& name)
{
    // The name becomes a file's: one from a request or a page is checked like any other.
    if (!IsSafeName(name.trimmed()))
        return false;
    std::vector<StockCode> stocks;
    for (const StockRecord* stock : m_order)
        stocks.push_back(stock->stockCode);
    if (stocks.empty())
        return true;
    if (name.trimmed().compare(kSelfBlockName, Qt::CaseInsensitive) != 0) {
        // A block that a picking names for the first time becomes one of the user's, which the block lists show.
        if (!BlockFileExists(name.trimmed()) &&
            !BlockFileOp(name.trimmed(), BlockOp::Create, {.section = kUserBlockSection}))
            return false;
        return BlockFileOp(name.trimmed(), BlockOp::AddStockArray, {.stocks = stocks}) > 0;
    }
    // The custom stocks: one already there moves to the end. A stock is its market and its code, so a Shenzhen
    // 000001 leaves the Shanghai one where it is. The program's list tells its service.
    if (BlockChannel* channel = GetBlockChannel())
        return channel->MoveToCustomStocksEnd(stocks);
    // Without a channel the file is rewritten here in the same manner: a list of A, B, C with the
    // results B, D becomes A, C, B, D.
    std::vector<StockCode> custom = ReadBlockCodes(kSelfBlockName);
    std::erase_if(custom, [&](const StockCode& code) { return std::ranges::count(stocks, code) > 0; });
    custom.insert(custom.end(), stocks.begin(), stocks.end());
    return BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = custom}) > 0;
}

} // namespace kav
