/*
 * Implements the analysis grids for strength over several day counts, figures over an interval,
 * ranking by chosen indicators and the results of stock picking, with the factory that makes a
 * grid for a page kind. In each grid here PrepareRun turns a command into the request to
 * calculate, or returns nothing for a command that is not its own. The strength and interval
 * reports describe their columns by heading and formula, and the headings double as keys for
 * display flags, colours and sorting. The interval report and the ranking dialog work together
 * through the dialog's shared range and a callback to ApplySettings.
 */
#include "reports/analysis/reports.h"

#include "foundation/commands/command_id.h"
#include "reports/analysis/phase_sort_dialog.h"
#include "reports/blocks/block_report.h"

#include "drawbase/settings/scheme_templates.h"
#include "formula/records/range_stock_list.h"
#include "foundation/time/dates.h"
#include "grid/columns/column_registry.h"
#include "platform/paths.h"
#include "uikit/dialogs/message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kav {
namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;
// 2592000 seconds at 86400 a day are 30 days, the distance from the end date back to the interval
// report's first start date.
constexpr int kIntervalSpanDays = 2592000 / kSecondsPerDay;

/// The display flags and colour of a standard column, or the defaults given.
int StandardFlags(ColumnId id, int fallback)
{
    return StandardColumnFlags(id, fallback);
}

int StandardColour(ColumnId id)
{
    const GridColumnDef* def = GetColumnDef(id);
    return def ? def->colorId : -1;
}

int DefaultInterval(int position)
{
    return position >= 0 && position < CGridIntensityReport::kIntervalCount
               ? CGridIntensityReport::kDefaultIntervals[position]
               : CGridIntensityReport::kDefaultIntervals[0];
}

} // namespace

// The strength report.

CGridIntensityReport::CGridIntensityReport(QWidget* parent) : CGridReportAnalysisBase(parent)
{
    SetName("[强弱分析报表]");
    BuildDataItems();
}

void CGridIntensityReport::BuildDataItems()
{
    ClearDataItems();
    // A day count below 1 is no period, so the default of the same position replaces it before a
    // heading or a formula parameter is made from it.
    for (int i = 0; i < kIntervalCount; ++i) {
        if (m_intervals[i] < 1)
            m_intervals[i] = DefaultInterval(i);
    }
    // asprintf turns the doubled sign into one: 5 gives the heading "5日强度(%)" and the formula
    // parameter 5. The strengths come first, then the change and turnover of the day, then a
    // change and turnover pair for each interval.
    for (const int days : m_intervals)
        AddDataItem(QString::asprintf("%d日强度(%%)", days), "QIANGDU", {double(days)});
    AddDataItem("当日涨跌(%)", "ZHANGDIEFUDU", {1});
    AddDataItem("当日换手(%)", "HUANSHOULV", {1});
    for (const int days : m_intervals) {
        AddDataItem(QString::asprintf("%d日涨跌(%%)", days), "ZHANGDIEFUDU", {double(days)});
        AddDataItem(QString::asprintf("%d日换手(%%)", days), "HUANSHOULV", {double(days)});
    }
}

std::optional<CalcRequest> CGridIntensityReport::PrepareRun(int command, const CalcRequest& /*asked*/)
{
    if (command != Command::StrengthReport)
        return std::nullopt;
    return MakeRankingRequest(kCalcTechSort, false);
}

void CGridIntensityReport::Recalculate()
{
    CGridReportAnalysisBase::Recalculate();
    StartRun(Command::StrengthReport);
}

int CGridIntensityReport::OnAnalysisCommand(int commandId)
{
    if (CGridReportAnalysisBase::OnAnalysisCommand(commandId) < 0)
        return -1;
    if (commandId == Command::ChooseCategory) {
        CTableParamSetting dialog(m_intervals, this);
        // Ok comes only after the intervals have changed. The items must be rebuilt before the
        // run, as both the headings and the formula parameters carry the day counts.
        if (dialog.DoModal() == DialogResult::Ok) {
            BuildDataItems();
            Recalculate();
        }
    } else if (commandId == Command::TimeAndRange) {
        ChooseDates();
    }
    return 1;
}

void CGridIntensityReport::OnClickCell(GridCellId cell, std::optional<bool> direction)
{
    if (CanSortColumn(cell.column))
        SortOnHeaderClick(cell, direction);
}

int CGridIntensityReport::GetDisplayFlagsByName(const QString& name) const
{
    // Only a part of the heading is matched, because the day count in front of it varies.
    // "当日涨跌(%)" contains "日涨跌" too, so the day's own column is shown like those of the intervals.
    if (name.contains("日强度") || name.contains("日涨跌"))
        return StandardFlags(Column::ChangePercent, 0x60800);
    if (name.contains("日换手"))
        return StandardFlags(Column::Turnover, 0x10100);
    return CGridReportAnalysisBase::GetDisplayFlagsByName(name);
}

int CGridIntensityReport::GetColourIdByName(const QString& name) const
{
    if (name.contains("日强度") || name.contains("日涨跌"))
        return StandardColour(Column::ChangePercent);
    if (name.contains("日换手"))
        return StandardColour(Column::Turnover);
    return CGridReportAnalysisBase::GetColourIdByName(name);
}

// Its dialog.

CTableParamSetting::CTableParamSetting(CGridIntensityReport::Intervals& intervals, QWidget* parent)
    : CWekBaseDialog(10101, parent), m_intervals(intervals), m_copy(intervals)
{
    setWindowTitle("参数设置");
    auto* layout = new QGridLayout(this);
    static const char* const kLabels[] = {"区间天数1:", "区间天数2:", "区间天数3:", "区间天数4:", "区间天数5:"};
    for (int i = 0; i < CGridIntensityReport::kIntervalCount; ++i) {
        layout->addWidget(new QLabel(kLabels[i], this), i, 0);
        m_fields[i] = new QLineEdit(this);
        layout->addWidget(m_fields[i], i, 1);
        layout->addWidget(new QLabel("天", this), i, 2);
    }
    auto* buttons = new QHBoxLayout;
    auto* defaults = new QPushButton("缺省", this);
    auto* ok = new QPushButton("确定", this);
    auto* cancel = new QPushButton("取消", this);
    ok->setDefault(true);
    for (QPushButton* button : {defaults, ok, cancel})
        buttons->addWidget(button);
    layout->addLayout(buttons, CGridIntensityReport::kIntervalCount, 0, 1, 3);
    connect(defaults, &QPushButton::clicked, this, [this] {
        m_copy = CGridIntensityReport::kDefaultIntervals;
        ShowValues();
    });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// The index runs from 0 to 4. The limits are written into the texts, so a change of kUpperBounds
// needs the same change here.
QString CTableParamSetting::RangeWarning(int index)
{
    // Each names the bound that its check uses.
    static const char* const kWarnings[] = {
        "区间1设置错误，只能设置1~20之间的值!", "区间2设置错误，只能设置1~60之间的值!",
        "区间3设置错误，只能设置1~120之间的值!", "区间4设置错误，只能设置1~180之间的值!",
        "区间5设置错误，只能设置1~360之间的值!"};
    return kWarnings[index];
}

void CTableParamSetting::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    ShowValues();
}

void CTableParamSetting::ShowValues()
{
    for (int i = 0; i < CGridIntensityReport::kIntervalCount; ++i)
        m_fields[i]->setText(QString::asprintf("%d", m_copy[i]));
}

long CTableParamSetting::ReadNumber(const QString& text)
{
    // As the C library reads a number: blanks, a sign, then the digits up to the first other character.
    const QString trimmed = text.trimmed();
    // " 12天" gives 12 and "+5" gives 5. A text without leading digits leaves an empty string or a
    // bare sign, which toLong turns into 0, as it does a number too large for long; OnOK refuses 0
    // as below 1. The scan stops after 12 characters, sign included, and at any digit outside
    // ASCII.
    qsizetype end = trimmed.startsWith('-') || trimmed.startsWith('+') ? 1 : 0;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 0x80 && end < 12)
        ++end;
    return trimmed.left(end).toLong();
}

void CTableParamSetting::OnOK()
{
    // Values go into m_copy as they pass, so a bad field further down leaves a partly updated
    // copy. That does no harm: m_intervals changes only when all have passed, and the next OK
    // reads every field again.
    for (int i = 0; i < CGridIntensityReport::kIntervalCount; ++i) {
        const long value = ReadNumber(m_fields[i]->text());
        if (value < 1 || value > kUpperBounds[i]) {
            ShowMessageBox(this, RangeWarning(i), "提示", {.icon = MessageIcon::Warning});
            return;
        }
        m_copy[i] = int(value);
    }
    // Nothing changed: as if cancelled, so that the report does not run again.
    if (m_copy == m_intervals)
        return CWekBaseDialog::OnCancel();
    m_intervals = m_copy;
    CWekBaseDialog::OnOK();
}

// The interval report.

CGridPhaseReport::CGridPhaseReport(QWidget* parent) : CGridReportAnalysisBase(parent)
{
    SetName("[区间分析报表]");
    m_analysisKind = Command::IntervalRise;
    // A ranking shows its highest first, until a click on a header turns it round.
    ViewState().sortDirection = false;
    BuildDataItems();
    // An end on the 31st gives a start on the 1st of the same month. When the end date is not
    // valid, the dates are left alone.
    if (const QDate end = ToQDate(EndDate()); end.isValid())
        SetDates(ToYyyymmdd(end.addDays(-kIntervalSpanDays)), EndDate());
}

void CGridPhaseReport::SetPageParam(const PageParam& page)
{
    CQXGridTable::SetPageParam(page);
    // For this page the market type of the stock can carry the command code of a measure instead
    // of a market. A value outside the interval commands leaves the measure as it was.
    const int kind = int(page.stock.marketType);
    if (kind >= Command::IntervalRise && kind <= Command::IntervalIndicator)
        m_analysisKind = kind;
}

// The headings are looked up by their exact text in MarkColumnKinds, GetDisplayFlagsByName,
// GetColourIdByName, GetKindColumn and SortByColumnId. One renamed here alone would lose its
// format or colour, and a measure could no longer be found for sorting.
void CGridPhaseReport::BuildDataItems()
{
    static const std::pair<const char*, const char*> kItems[] = {
        {"开盘价", "BetweenOpen"},        {"收盘价", "BetweenClose"},
        {"最低价", "BetweenLow"},         {"最高价", "BetweenHigh"},
        {"成交量", "BetweenVol"},         {"成交额", "BetweenAmount"},
        {"涨跌(%)", "ZHANGDIEFUDU"},      {"换手(%)", "HUANSHOULV"},
        {"震荡幅度(%)", "ZHENGDANGFUDU"}, {"市场比例(%)", "BetweenShiChangBiLi"},
        {"相对强度(%)", "QIANGDU"},       {"量比幅度", "LIANGBIFUDU"},
        {"开始日期", "BETWEENBEGINDATE"}, {"结束日期", "BETWEENENDDATE"}};
    ClearDataItems();
    for (const auto& [name, formula] : kItems) {
        // The calculation puts the interval's bar count in place of the 1; the close is that of the last day.
        if (QString(name) == "收盘价")
            AddDataItem(name, formula);
        else
            AddDataItem(name, formula, {1});
    }
}

void CGridPhaseReport::MarkColumnKinds()
{
    ClearColumnKinds();
    for (const char* name : {"开盘价", "收盘价", "最低价", "最高价"}) {
        if (const int id = FindColumnByName(name); id >= 0)
            SetColumnKind(id, ValueKind::Price);
    }
    for (const char* name : {"涨跌(%)", "换手(%)", "震荡幅度(%)", "相对强度(%)", "量比幅度", "开始日期", "结束日期"}) {
        if (const int id = FindColumnByName(name); id >= 0)
            SetColumnKind(id, ValueKind::Percentage);
    }
}

int CGridPhaseReport::GetDisplayFlagsByName(const QString& name) const
{
    if (name == "涨跌(%)")
        return StandardFlags(Column::ChangePercent, 0x60800);
    if (name == "换手(%)")
        return StandardFlags(Column::Turnover, 0x10100);
    if (name == "市场比例(%)" || name == "相对强度(%)")
        return kDefaultItemMask | 0x60100;
    if (name == "量比幅度")
        return StandardFlags(Column::VolumeRatio, 0x60100);
    if (name == "开始日期" || name == "结束日期")
        return kDefaultItemMask | 0x10100;
    return CGridReportAnalysisBase::GetDisplayFlagsByName(name);
}

int CGridPhaseReport::GetColourIdByName(const QString& name) const
{
    if (name == "成交量")
        return StandardColour(Column::Volume);
    if (name == "成交额")
        return StandardColour(Column::Amount);
    if (name == "涨跌(%)")
        return StandardColour(Column::ChangePercent);
    return CGridReportAnalysisBase::GetColourIdByName(name);
}

int CGridPhaseReport::ApplySettings(const Settings& settings)
{
    // An end date of -1 asks for the default one. A kind outside the interval commands keeps the
    // present measure, whereas a missing range is set as an empty one and does not keep the old.
    const int endDate = settings.endDate == -1 ? DefaultEndDate() : settings.endDate;
    SetDates(settings.startDate, endDate);
    if (settings.kind >= Command::IntervalRise && settings.kind <= Command::IntervalIndicator)
        m_analysisKind = settings.kind;
    SetRange(settings.range.value_or(std::vector<NamedValue>()));
    SetPreciseExRights(settings.preciseExRights);
    ClearCalcItems();
    if (settings.indicator)
        AddCalcItem(*settings.indicator);
    // This comes last, since the run starts from the measure, dates, range and indicator stored
    // above. The fixed result of 1 makes the ranking dialog's Sender answer true, which lets the
    // dialog close.
    Recalculate();
    return 1;
}

std::optional<CalcRequest> CGridPhaseReport::PrepareRun(int command, const CalcRequest& asked)
{
    // The codes are tested as a range, which relies on the interval commands lying together from
    // IntervalRise to IntervalIndicator.
    if (command < Command::IntervalRise || command > Command::IntervalIndicator)
        return std::nullopt;
    m_analysisKind = command;
    // An indicator that comes with the request replaces the earlier one. Without it the stored
    // items stay, so Recalculate can repeat the run.
    if (asked.condition && command == Command::IntervalIndicator) {
        ClearCalcItems();
        AddCalcItem(*asked.condition);
    }
    ShowSummary();
    return MakeRankingRequest(kCalcTechSort | kCalcEndOnOrAfter, true);
}

void CGridPhaseReport::Recalculate()
{
    CGridReportAnalysisBase::Recalculate();
    StartRun(m_analysisKind);
}

int CGridPhaseReport::OnAnalysisCommand(int commandId)
{
    if (CGridReportAnalysisBase::OnAnalysisCommand(commandId) < 0)
        return -1;
    if (commandId == Command::TimeAndRange)
        ChooseDates();
    if (commandId == Command::IntervalReport) {
        // The period ranking over this report, with its range.
        CPhaseSortDlg::SharedRange() = Range();
        // The shared range has to be filled before the dialog opens, because OnInitDialog puts in
        // a default when it finds the list empty. The callback applies the settings while the
        // dialog is still up.
        CPhaseSortDlg dialog(StartDate(), EndDate(), this,
                             [this](const Settings& settings) { return ApplySettings(settings) > 0; });
        dialog.DoModal();
    }
    return 1;
}

int CGridPhaseReport::GetKindColumn() const
{
    switch (m_analysisKind) {
    case Command::IntervalRise: return FindColumnByName("涨跌(%)");
    case Command::IntervalTurnover: return FindColumnByName("换手(%)");
    case Command::IntervalVolumeRatio: return FindColumnByName("量比幅度");
    case Command::IntervalOscillation: return FindColumnByName("震荡幅度(%)");
    case Command::IntervalIndicator:
        // The first column of the indicator: its heading begins with the indicator's name.
        for (const CalcColumnItem& item : CalcItems()) {
            for (const ResultColumn& column : ResultColumns()) {
                // The dot is part of the match, so that an indicator MA does not take the column
                // MACD.DIF. A result of -1 tells SortByLastColumn that the measure has no column.
                if (column.name.startsWith(item.name + '.', Qt::CaseInsensitive))
                    return column.id;
            }
        }
        return -1;
    default: return -1;
    }
}

void CGridPhaseReport::ShowKind(int kind)
{
    if (kind < Command::IntervalRise || kind > Command::IntervalIndicator)
        return;
    m_analysisKind = kind;
    SortByLastColumn();
}

void CGridPhaseReport::SortByColumnId(int columnId)
{
    if (ResultCount() == 0 || columnId == Column::RowNumber)
        return;
    // Names, codes and the two dates are ordered by their text; the other columns go to the base
    // class.
    const bool byText = columnId == FindColumnByName("开始日期") || columnId == FindColumnByName("结束日期") ||
                        columnId == Column::Name || columnId == Column::Code;
    if (!byText)
        return CGridReportAnalysisBase::SortByColumnId(columnId);
    SortOrderByText(
        [&](const StockRecord& stock) {
            if (columnId == Column::Name)
                return stock.name;
            if (columnId == Column::Code)
                return stock.stockCode.GetCode();
            return GetCellText(FindCells(stock.stockCode), columnId);
        },
        ViewState().sortDirection);
    m_stockSort.columnId = columnId;
    ShowRows();
}

void CGridPhaseReport::SortByLastColumn()
{
    const int sortColumn = GetKindColumn();
    if (sortColumn < 0)
        return CGridReportAnalysisBase::SortByLastColumn();
    // The measure first, then the indicator's columns when it is one, then the other items in their order.
    std::vector<ResultColumn> ordered;
    std::vector<ResultColumn> others;
    const auto isItem = [this](int id) {
        return std::ranges::any_of(DataItems(), [id](const DataItem& item) { return item.id == id; });
    };
    // With an indicator as the measure, the columns open, close, X.A, X.B become X.A, X.B, open,
    // close. With another measure, columns that belong to no data item go into neither list and so
    // disappear, and ClearCalcItems below drops the indicators as well.
    for (const ResultColumn& column : ResultColumns()) {
        if (column.id == sortColumn)
            ordered.insert(ordered.begin(), column);
        else if (!isItem(column.id) && m_analysisKind == Command::IntervalIndicator)
            ordered.push_back(column);
        else if (isItem(column.id))
            others.push_back(column);
    }
    if (m_analysisKind != Command::IntervalIndicator)
        ClearCalcItems();
    ordered.insert(ordered.end(), others.begin(), others.end());
    SetResultColumns(std::move(ordered));
    // The index is taken after SetResultColumns, because the new order moves the column while its
    // id stays the same.
    const int index = GetColumnIndexById(sortColumn);
    SetSortColumn(index, ViewState().sortDirection);
    SortByColumnId(sortColumn);
}

// The indicator ranking report.

CGridTechSortResult::CGridTechSortResult(QWidget* parent) : CGridReportAnalysisBase(parent)
{
    SetName("[指标排列分析报表]");
}

std::optional<CalcRequest> CGridTechSortResult::PrepareRun(int command, const CalcRequest& asked)
{
    if (command != Command::IndicatorSortReport && command != Command::AddIndicator)
        return std::nullopt;
    // With A stored, AddIndicator with B gives A and B, while IndicatorSortReport with B gives B
    // alone. Without a condition the stored items are used again, which lets Recalculate repeat
    // the ranking.
    if (command == Command::IndicatorSortReport && asked.condition)
        ClearCalcItems();
    if (asked.condition)
        AddCalcItem(*asked.condition);
    ResetGrid();
    ShowSummary();
    if (CalcItems().empty()) {
        ShowMessageBox(this, "请先选择分析指标！", "提示", {.icon = MessageIcon::Warning});
        return std::nullopt;
    }
    return MakeRankingRequest(kCalcTechSort, true);
}

void CGridTechSortResult::Recalculate()
{
    CGridReportAnalysisBase::Recalculate();
    StartRun(Command::IndicatorSortReport);
}

void CGridTechSortResult::ShowSummary()
{
    QStringList names;
    for (const CalcColumnItem& item : CalcItems())
        names << item.name;
    SetSummaryText("指标:" + names.join(','));
}

int CGridTechSortResult::OnAnalysisCommand(int commandId)
{
    if (CGridReportAnalysisBase::OnAnalysisCommand(commandId) < 0)
        return -1;
    // Both open the same window, but with the command that PrepareRun tells apart: AddIndicator
    // keeps the present indicators, IndicatorSortReport starts over with the new one.
    if (commandId == Command::AddAnalysisIndicator)
        OpenFormulaWindow(Command::AddIndicator);
    else if (commandId == Command::ChooseCategory)
        OpenFormulaWindow(Command::IndicatorSortReport);
    else if (commandId == Command::TimeAndRange)
        ChooseDates();
    return 0;
}

// The picking results.

CGridStockPickResult::CGridStockPickResult(QWidget* parent) : CGridReportAnalysisBase(parent)
{
    m_analysisKind = Command::ConditionPicking;
}

std::optional<CalcRequest> CGridStockPickResult::PrepareRun(int command, const CalcRequest& asked)
{
    if (command < Command::ConditionPicking || command > Command::PluginPicking)
        return std::nullopt;
    // Must be set before ShowSummary, which picks its wording by this kind.
    m_analysisKind = command;
    ResetGrid();
    // A request without a range keeps the one before.
    if (asked.range && !asked.range->empty())
        SetRange(*asked.range);
    // The day that the picking looks at, and the first day of its span (0 for none).
    SetDates(asked.startDate, asked.endDate);
    // The request goes on as it was asked, except for the range: it gets the grid's own, which is
    // the earlier one when the request brought none.
    CalcRequest request = asked;
    request.range = Range();
    ShowRows();
    ShowDateText();
    ShowSummary();
    return request;
}

bool CGridStockPickResult::OnBlockChosen(const QString& block)
{
    if (!IsSafeName(block.trimmed()))
        return false;
    // During a run the results are not complete, so the name is only noted and EndRun saves under
    // it. A second choice in the same run replaces the first.
    if (IsRunning()) {
        m_blockName = block.trimmed();
        return true;
    }
    return SaveResultsToBlock(block);
}

// The stored request is not repeated here, as the other reports do; the formula window opens for a
// condition instead.
void CGridStockPickResult::Recalculate()
{
    OpenFormulaWindow(Command::ConditionPicking);
}

void CGridStockPickResult::ShowSummary()
{
    static const std::pair<int, const char*> kFormats[] = {
        {Command::ConditionPicking, "条件选股,共选中 %i 个，选中率 %i%s。 "},
        {Command::CustomPicking, "定制选股,共选中 %i 个，选中率 %i%s。 "},
        {Command::IndicatorPicking, "指标选股,共选中 %i 个，选中率 %i%s。 "},
        {Command::IntelligentPicking, "智能选股,共选中 %i 个，选中率 %i%s。 "},
        {Command::PluginPicking, "插件选股,共选中 %i 个，选中率 %i%s。 "}};
    const auto format = std::ranges::find(kFormats, m_analysisKind, &std::pair<int, const char*>::first);
    if (format == std::end(kFormats))
        return SetSummaryText({});
    const int total = int(BuildRangeStockList(Range()).size());
    // The percentage is cut off and not rounded: 7 hits among 300 stocks are 700 / 300 = 2. The
    // product is formed in 64 bits so that it cannot overflow, and a range without stocks gives 0
    // instead of a division by zero.
    const int ratio = total > 0 ? int(std::int64_t(ResultCount()) * 100 / total) : 0;
    SetSummaryText(QString::asprintf(format->second, ResultCount(), ratio, "%"));
}

void CGridStockPickResult::SetupColumns(const QString& columnSet)
{
    // A named set of "显示字段" gives the columns in its order; the default set, or a set without columns, the
    // quotes of a report.
    const QString name = columnSet.isEmpty() ? QString(kDefaultColumnSet) : columnSet;
    std::vector<int> ids = name == kDefaultColumnSet ? std::vector<int>() : LoadColumnGroup(name);
    // none_of also holds for an empty list, so the default set and a set without a positive id
    // both get the columns below.
    if (std::ranges::none_of(ids, [](int id) { return id > 0; })) {
        SaveTabTitle(kDefaultColumnSet);
        ids = {Column::RowNumber, Column::Warning,   Column::Code,      Column::Name,          Column::Open,
               Column::Last,      Column::Change,    Column::Volume,    Column::LastVolume,    Column::High,
               Column::Low,       Column::Bid,       Column::Ask,       Column::ChangePercent, Column::Amount,
               Column::Turnover,  Column::Amplitude, Column::PrevClose, Column::VolumeRatio};
    }
    for (const int id : ids) {
        if (id > 0)
            AddColumnById(id);
    }
}

void CGridStockPickResult::OnClickCell(GridCellId cell, std::optional<bool> direction)
{
    if (cell.column < 0 || cell.column >= GetColumnCount())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GridViewState& view = ViewState();
    // The direction must be worked out before sortColumn is overwritten. A new column starts with
    // true, and further clicks on it give false, then true again; a direction passed by the caller
    // takes precedence.
    view.sortDirection = direction.value_or(cell.column != view.sortColumn || !view.sortDirection);
    view.sortColumn = cell.column;
    m_stockSort = {};
    if (const ColumnId id = GetColumnId(cell.column); IsLocallySortedColumn(id))
        SortRowItems(id, view.sortDirection);
    InvalidateGrid();
    RequestPageData();
    // Qt keeps override cursors on a stack, so an early return added before this line would leave
    // the wait cursor on.
    QApplication::restoreOverrideCursor();
}

// The noted block name is taken out even when the run failed, so that a later run does not save
// its results under it.
void CGridStockPickResult::EndRun()
{
    RequestPageData();
    // A picking that failed halfway leaves the block as it was: its stocks are not what the conditions pick.
    if (const QString block = std::exchange(m_blockName, QString()); !block.isEmpty() && RunFailure().isEmpty())
        SaveResultsToBlock(block);
    CGridReportAnalysisBase::EndRun();
}

// No parent is passed to the grids, so the caller has to take charge of the one it gets. Null
// stands for a page kind that has no grid here.
CQXGridTable* CreateAnalysisGrid(const PageParam& page)
{
    switch (page.kind) {
    case PageKind::IndicatorSort: return new CGridTechSortResult;
    case PageKind::StrengthReport: return new CGridIntensityReport;
    case PageKind::IntervalReport: return new CGridPhaseReport;
    case PageKind::SelectionResult: return new CGridStockPickResult;
    case PageKind::HotBlocks: return new CGridBlockReport;
    default: return nullptr;
    }
}

} // namespace kav
