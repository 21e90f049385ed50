/*
 * Two dialogs run formulas over market data: one picks the stocks of a range that meet a
 * condition, the other replays the signals of a trading system on one stock. For picking, the
 * fields become a CalcRequest, the grid may alter or refuse it, and the calculation channel runs
 * it; progress, failure and end come back through the OnCalc methods, which keep the status line
 * and pass each report on to the grid. m_running guards that cycle: it is set by the start and
 * cleared by OnCalcFinished. The system test finishes within one call, RunTest, which gets its
 * trades from TestSystem. Both dialogs refill their formula lists when the formula table changes.
 */
#include "libs/compile/windows/stock_picking.h"

#include "drawbase/channels/calc_channel.h"
#include "drawbase/channels/result_grid_channel.h"
#include "formula/calc/formula_calc.h"
#include "formula/data/local_provider.h"
#include "formula/language/host_tables.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_table.h"
#include "foundation/time/dates.h"
#include "libs/compile/store/formula_store.h"
#include "platform/numbers.h"
#include "uikit/dialogs/message_box.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace kav {
namespace {

// No date written as yyyymmdd is greater, so as an end date it cuts nothing off.
constexpr int kLastDate = 99999999;

// What sets the picking windows apart: the command goes to the grid along with each request, and
// the kind of formulas decides what the list offers.
struct PickingMode {
    ExpressKind kind;
    int command;
    const char* caption;
    FormulaKind formulas;
};

// The first row is also the answer of ModeOf for a kind that is not listed, so its place matters.
// A new row needs its own case in BuildRequest unless it picks by one explorer formula.
constexpr PickingMode kModes[] = {
    {ExpressKind::ConditionPicking, Command::ConditionPicking, "条件选股", FormulaKind::Explorer},
    {ExpressKind::CustomPicking, Command::CustomPicking, "定制选股", FormulaKind::Explorer},
    {ExpressKind::IndicatorPicking, Command::IndicatorPicking, "指标选股", FormulaKind::Tech},
    {ExpressKind::IntelligentPicking, Command::IntelligentPicking, "智能选股", FormulaKind::System},
};

const PickingMode& ModeOf(ExpressKind kind)
{
    for (const PickingMode& mode : kModes) {
        if (mode.kind == kind)
            return mode;
    }
    return kModes[0];
}

/// The formulas of a kind, by name.
QStringList FormulaNames(FormulaKind kind)
{
    QStringList names;
    for (const auto& [key, formula] : GetHostTables().formulas) {
        if (formula.kind == kind)
            names << formula.name;
    }
    names.sort();
    return names;
}

/// The last day of the Shanghai market, or today without one.
QDate LastMarketDay()
{
    const MarketTable* table = FindMarketTable(kMarketShanghai);
    // A date in the table that is no real day gives an invalid QDate and falls back to today, just
    // as a missing table does.
    const QDate day = table ? ToQDate(int(table->Head().date)) : QDate();
    return day.isValid() ? day : QDate::currentDate();
}

QDateEdit* MakeDateField(const QDate& date, QWidget* parent)
{
    auto* field = new QDateEdit(date, parent);
    field->setDisplayFormat("yyyy年MM月dd日");
    field->setCalendarPopup(true);
    return field;
}

// The period is fixed here, so each picking condition is asked for on daily bars.
CalcColumnItem PickingItem(const QString& name, FormulaKind kind, const QString& line, Condition condition)
{
    return {.name = name, .type = qint32(kind), .period = qint16(Period::Day), .line = line, .condition = condition};
}

} // namespace

StockPickingWindow::StockPickingWindow(ExpressKind kind, QWidget* owner) : CWekBaseDialog(0, owner), m_kind(kind)
{
    const PickingMode& mode = ModeOf(kind);
    setWindowTitle(mode.caption);
    m_formulas = new QListWidget(this);
    m_formulas->setMinimumWidth(10 * fontMetrics().height());
    auto* settings = new QFormLayout;
    settings->addRow(mode.formulas == FormulaKind::Tech     ? "技术指标:"
                     : mode.formulas == FormulaKind::System ? "交易系统:"
                                                            : "选股条件:",
                     m_formulas);
    // The three fields exist for indicator picking alone; later code tests m_lines to know whether
    // they are there.
    if (kind == ExpressKind::IndicatorPicking) {
        m_lines = new QComboBox(this);
        m_comparison = new QComboBox(this);
        // The order must match kComparisons in BuildRequest, which is indexed by the chosen row: 0
        // greater, 1 less, 2 crossing up, 3 crossing down.
        m_comparison->addItems({"大于", "小于", "上穿", "下穿"});
        m_value = new QLineEdit("0", this);
        settings->addRow("指标线:", m_lines);
        settings->addRow("条件:", m_comparison);
        settings->addRow("数值:", m_value);
    }
    m_rangeText = new QLabel(this);
    m_rangeText->setWordWrap(true);
    auto* chooseRange = new QPushButton("选择范围", this);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_rangeText, 1);
    rangeRow->addWidget(chooseRange);
    settings->addRow("选股范围:", rangeRow);
    m_end = MakeDateField(LastMarketDay(), this);
    settings->addRow("截止日期:", m_end);
    m_withStart = new QCheckBox("起始日期:", this);
    // Proposes the 30 days before the end, for an end on 31 March a start on 1 March. A later
    // change of the end does not move it, and it counts only while the box is ticked.
    m_start = MakeDateField(m_end->date().addDays(-30), this);
    m_start->setEnabled(false);
    settings->addRow(m_withStart, m_start);
    connect(m_withStart, &QCheckBox::toggled, m_start, &QWidget::setEnabled);
    m_block = new QLineEdit(this);
    m_block->setPlaceholderText("不存入板块");
    settings->addRow("结果存入板块:", m_block);
    m_status = new QLabel(this);
    m_status->setWordWrap(true); // a failure's reason may be long
    settings->addRow(m_status);

    m_run = new QPushButton("执行选股", this);
    m_stop = new QPushButton("停止", this);
    m_stop->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_run);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    buttons->addWidget(CreateCancelButton("关闭"));
    settings->addRow(buttons);

    // Only keeps the place for the grid. No layout manages the grid inside it, so its geometry is
    // set by hand, below and in resizeEvent.
    m_gridArea = new QWidget(this);
    m_gridArea->setMinimumSize(QSize(36, 20) * fontMetrics().height());
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(settings);
    layout->addWidget(m_gridArea, 1);

    connect(chooseRange, &QPushButton::clicked, this, [this] {
        if (BlockChannel* blocks = GetBlockChannel())
            blocks->RunBlockRange(this);
    });
    connect(m_run, &QPushButton::clicked, this, [this] { RunPicking(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { StopPicking(); });
    if (m_lines)
        connect(m_formulas, &QListWidget::currentRowChanged, this, [this] { FillLines(); });
    // The A shares of both exchanges, by the names that the market tables give them.
    for (const auto& [type, fallback] :
         {std::pair(kMarketShanghai | kSubtypeAShare, "上海A股"), {kMarketShenzhen | kSubtypeAShare, "深圳A股"}}) {
        // The mask clears the lowest four bits and leaves the market by which the table is found:
        // a type 0x1231 would be looked up as 0x1230. Without a table only the name falls back;
        // the type in the range stays the same.
        const MarketTable* table = FindMarketTable(type & 0xFFF0);
        const MarketSubtype* subtype = table ? table->GetSubtype(type) : nullptr;
        m_range.push_back({subtype ? subtype->name.trimmed() : QString(fallback), std::int32_t(type)});
    }
    FillFormulas();
    // With this window as the context, Qt drops the connection when the window is destroyed.
    connect(&GetFormulaTableNotifier(), &FormulaTableNotifier::Changed, this, &StockPickingWindow::FillFormulas);
    ShowRange();
    // Picking also works without a grid: the request then runs as it was built, and the status
    // line alone reports on it.
    if (ResultGridChannel* results = GetResultGridChannel()) {
        results->SetFormulaManagerWindow(this);
        m_grid = results->CreateResultGrid(m_gridArea);
        if (m_grid)
            m_grid->setGeometry(m_gridArea->rect());
    }
}

StockPickingWindow::~StockPickingWindow()
{
    // The run reports to this window: it is stopped first, and the grid goes with the window.
    if (m_running) {
        if (CalcChannel* calc = GetCalcChannel())
            calc->StopCalculation();
        // The stop is only a request. The wait, of ten seconds at most, gives a calculation under
        // way time to end while this object still exists.
        GetFormulaCalc().WaitUntilIdle(std::chrono::seconds(10));
    }
}

int StockPickingWindow::Command() const
{
    return ModeOf(m_kind).command;
}

void StockPickingWindow::FillFormulas()
{
    // A refill after a formula changed keeps the choice and the ticks of the formulas that are still there.
    const QString current = m_formulas->currentItem() ? m_formulas->currentItem()->text() : QString();
    QStringList checked;
    for (int row = 0; row < m_formulas->count(); ++row) {
        if (m_formulas->item(row)->checkState() == Qt::Checked)
            checked << m_formulas->item(row)->text();
    }
    // Without the blocker, the row changes below would call FillLines in the middle of the refill
    // and lose the chosen line before it is noted. For the same reason FillLines is called by hand
    // at the end.
    const QSignalBlocker quiet(m_formulas);
    m_formulas->clear();
    int currentRow = 0;
    for (const QString& name : FormulaNames(ModeOf(m_kind).formulas)) {
        auto* item = new QListWidgetItem(name, m_formulas);
        // An item whose check state was never set shows no box and reads as unchecked, so the
        // other modes collect no ticks above.
        if (m_kind == ExpressKind::CustomPicking)
            item->setCheckState(checked.contains(name) ? Qt::Checked : Qt::Unchecked);
        // The item joined the list when it was constructed, so its row is the last one. If the
        // former choice is gone, row 0 is taken.
        if (name == current)
            currentRow = m_formulas->count() - 1;
    }
    if (m_formulas->count() > 0)
        m_formulas->setCurrentRow(currentRow);
    if (m_lines) {
        // Remembered by name, not by index, because a changed formula may have its lines in
        // another order.
        const QString line = m_lines->currentText();
        FillLines();
        if (const int index = m_lines->findText(line); index >= 0)
            m_lines->setCurrentIndex(index);
    }
}

// Compiles the chosen indicator to learn its drawn outputs. With no formula, or one that does not
// compile, the box stays empty, and BuildRequest then refuses.
void StockPickingWindow::FillLines()
{
    m_lines->clear();
    const QListWidgetItem* item = m_formulas->currentItem();
    const CExpression* formula = item ? GetHostTables().FindFormula(FormulaKind::Tech, item->text()) : nullptr;
    const CompileResult compiled = formula ? formula->Compile() : CompileResult{};
    if (!compiled.formula)
        return;
    for (const FormulaOutput& output : compiled.formula->outputs) {
        if (output.drawn)
            m_lines->addItem(output.name);
    }
}

void StockPickingWindow::SetStockRange(const std::vector<NamedValue>& range)
{
    m_range = range;
    ShowRange();
}

void StockPickingWindow::ShowRange()
{
    QStringList names;
    for (const NamedValue& entry : m_range)
        names << entry.name;
    m_rangeText->setText(names.isEmpty() ? "目前空，请选择" : names.join(','));
}

// Reads the fields and changes nothing. An empty result means that no condition is chosen, which
// RunPicking reports to the user.
std::optional<CalcRequest> StockPickingWindow::BuildRequest() const
{
    const PickingMode& mode = ModeOf(m_kind);
    CalcRequest request{.flags = kCalcSingle, .range = m_range, .endDate = ToYyyymmdd(m_end->date())};
    // With a start the condition may hold on any day of the span, else on the end day.
    if (m_withStart->isChecked()) {
        request.flags |= kCalcDates;
        request.startDate = ToYyyymmdd(m_start->date());
    }
    const QListWidgetItem* current = m_formulas->currentItem();
    switch (m_kind) {
    case ExpressKind::CustomPicking: {
        // The ticked formulas travel together as one set within one group, not in the condition
        // field that the other modes use. The current row plays no part here; only ticks count.
        CalcItemSet set{.name = mode.caption, .all = true};
        for (int row = 0; row < m_formulas->count(); ++row) {
            if (m_formulas->item(row)->checkState() == Qt::Checked)
                set.items.push_back(
                    PickingItem(m_formulas->item(row)->text(), FormulaKind::Explorer, {}, {ConditionKind::LineTrue}));
        }
        if (set.items.empty())
            return std::nullopt;
        request.flags = kCalcGroups;
        request.groups = CalcItemGroup{.name = mode.caption, .sets = {std::move(set)}};
        return request;
    }
    case ExpressKind::IndicatorPicking: {
        if (!current || m_lines->currentText().isEmpty())
            return std::nullopt;
        // Indexed by the row of m_comparison; the max turns -1, a box without a choice, into the
        // first entry.
        static constexpr ConditionKind kComparisons[] = {ConditionKind::Greater, ConditionKind::Less,
                                                         ConditionKind::CrossUp, ConditionKind::CrossDown};
        // The text goes through a number, so that nothing else reaches the condition: " 2.50 "
        // becomes "2.5", and a text that is not a number becomes "0".
        const QString value = QString::number(m_value->text().trimmed().toDouble());
        request.condition = PickingItem(current->text(), FormulaKind::Tech, m_lines->currentText(),
                                        {kComparisons[std::max(0, m_comparison->currentIndex())], value});
        return request;
    }
    case ExpressKind::IntelligentPicking:
        if (!current)
            return std::nullopt;
        // ENTERLONG is the same output from which TestSystem takes its purchases.
        request.condition = PickingItem(current->text(), FormulaKind::System, "ENTERLONG", {ConditionKind::LineTrue});
        return request;
    // Condition picking, and also a kind that ModeOf answers with its first row; both list
    // explorer formulas.
    default:
        if (!current)
            return std::nullopt;
        request.condition = PickingItem(current->text(), FormulaKind::Explorer, {}, {ConditionKind::LineTrue});
        return request;
    }
}

// True once a run has started. The dates and the choice are tested before the grid hears of the
// request. If the block name or the start is refused after that, the grid is told through
// OnCalcNotStarted that no run will follow.
bool StockPickingWindow::RunPicking()
{
    if (m_running)
        return false;
    if (m_withStart->isChecked() && m_start->date() > m_end->date()) {
        ShowMessageBox(this, "起始时间设置错误", "提示", {.icon = MessageIcon::Warning});
        return false;
    }
    std::optional<CalcRequest> asked = BuildRequest();
    if (!asked) {
        ShowMessageBox(this, "请先选择选股条件！", "提示", {.icon = MessageIcon::Warning});
        return false;
    }
    CalcChannel* calc = GetCalcChannel();
    // The grid is held as a plain widget, and its abilities are found by casts. A cast gives null
    // both for a missing grid and for one without that ability.
    auto* source = dynamic_cast<CalcRequestSource*>(m_grid.data());
    // The request that the grid returns is the one that runs, not the one asked for; an empty
    // answer is a refusal and ends here without a message.
    std::optional<CalcRequest> request = source ? source->OfferCalcRequest(Command(), *asked) : asked;
    if (!calc || !request)
        return false;
    const QString block = m_block->text().trimmed();
    // An empty block name means that the result is not to be stored, so the grid is not asked
    // about it.
    if (auto* receiver = dynamic_cast<BlockChoiceReceiver*>(m_grid.data()); receiver && !block.isEmpty()) {
        if (!receiver->OnBlockChosen(block)) {
            if (source)
                source->OnCalcNotStarted();
            ShowMessageBox(this, "板块名称不能含有路径字符！", "提示", {.icon = MessageIcon::Warning});
            return false;
        }
    }
    // Registered again for this run, because another picking window opened since then has put
    // itself in this place.
    if (ResultGridChannel* results = GetResultGridChannel())
        results->SetFormulaManagerWindow(this);
    m_running = calc->StartStockPicking(std::move(*request), false);
    if (!m_running) {
        if (source)
            source->OnCalcNotStarted();
        return false;
    }
    m_status->setText("进行中...");
    // The reason of an earlier failure must not appear at the end of this run, and an invalid
    // timer lets the first progress report through at once.
    m_failure.clear();
    m_shown.invalidate();
    m_run->setEnabled(false);
    m_stop->setEnabled(true);
    return true;
}

// Only asks for the end. m_running and the buttons change when OnCalcFinished arrives, so a new
// run cannot start before that.
void StockPickingWindow::StopPicking()
{
    if (CalcChannel* calc = GetCalcChannel(); calc && m_running)
        calc->StopCalculation();
}

CalcReport* StockPickingWindow::GridReport() const
{
    return dynamic_cast<CalcReport*>(m_grid.data());
}

void StockPickingWindow::OnCalcProgress(const CalcProgress& progress)
{
    // The index counts from 0, so index 9 of 10 shows as 10 / 10; the min keeps an index past the
    // end from showing more than the total.
    const int done = std::min(progress.index + 1, progress.total);
    const QString name = progress.stock ? " " + progress.stock->name : QString();
    // A run reports every stock; the line shows where it is a few times a second, and its last stock.
    constexpr qint64 kShowEvery = 100;
    // With a report every 10 ms, about one in ten is written. The comparison with the total lets
    // the last one through however little time has passed.
    if (!m_shown.isValid() || m_shown.elapsed() >= kShowEvery || done == progress.total) {
        m_status->setText(QString("进行中: %1 / %2%3").arg(done).arg(progress.total).arg(name));
        m_shown.start();
    }
    // The grid gets each report; only the text above is held back.
    if (CalcReport* grid = GridReport())
        grid->OnCalcProgress(progress);
}

void StockPickingWindow::OnCalcFinished(quint16 flags)
{
    m_running = false;
    // The grid handles the end before its summary is read below; the other way round, the line
    // could show the summary of an earlier state.
    if (CalcReport* grid = GridReport())
        grid->OnCalcFinished(flags);
    // The grid's summary says what the run found, or why it failed; without a grid the line says so itself.
    const QString summary = m_grid ? m_grid->property("summary").toString() : QString();
    // The failure is written only if the grid has no summary of its own. If both are empty, the
    // line is cleared and the progress text goes away.
    m_status->setText(summary.isEmpty() && !m_failure.isEmpty() ? "计算出错，未能完成：" + m_failure : summary);
    m_run->setEnabled(true);
    m_stop->setEnabled(false);
}

// Keeps the reason for OnCalcFinished, which writes it and releases the buttons; a failure alone
// does not end the run here.
void StockPickingWindow::OnCalcFailed(quint16 flags, const QString& reason)
{
    m_failure = reason;
    if (CalcReport* grid = GridReport())
        grid->OnCalcFailed(flags, reason);
}

void StockPickingWindow::OnCalcColumns(const ColumnRegistration& columns)
{
    if (CalcReport* grid = GridReport())
        grid->OnCalcColumns(columns);
}

void StockPickingWindow::resizeEvent(QResizeEvent* event)
{
    CWekBaseDialog::resizeEvent(event);
    // Qt applies the layout before this handler runs, so the area already has its new size. Its
    // rect() starts at 0,0, which fits a child placed within the area.
    if (m_grid)
        m_grid->setGeometry(m_gridArea->rect());
}

void StockPickingWindow::OnCancel()
{
    // Closing the window also asks a run under way to stop.
    StopPicking();
    CWekBaseDialog::OnCancel();
}

// The system test.

SystemTestWindow::SystemTestWindow(QWidget* owner, const QString& code) : CWekBaseDialog(0, owner)
{
    setWindowTitle("系统测试");
    m_systems = new QListWidget(this);
    FillSystems();
    connect(&GetFormulaTableNotifier(), &FormulaTableNotifier::Changed, this, &SystemTestWindow::FillSystems);
    m_code = new QLineEdit(this);
    // The lookup may answer with a record of another code, so a record counts only if its code
    // equals the one given. Otherwise 600000 is proposed, and if that is not found either, the
    // field stays empty.
    const StockRecord* given = code.isEmpty() ? nullptr : FindStockRecord(code);
    if (const StockRecord* stock = given && given->GetCode() == code ? given : FindStockRecord("600000"))
        m_code->setText(stock->GetCode());
    m_trades = new QListWidget(this);
    m_trades->setMinimumSize(QSize(24, 16) * fontMetrics().height());
    m_summary = new QLabel(this);
    auto* test = new QPushButton("测试", this);
    auto* form = new QFormLayout;
    form->addRow("交易系统:", m_systems);
    form->addRow("股票代码:", m_code);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addStretch();
    buttons->addWidget(CreateCancelButton("关闭"));
    form->addRow(buttons);
    auto* results = new QVBoxLayout;
    results->addWidget(m_trades, 1);
    results->addWidget(m_summary);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(results, 1);
    connect(test, &QPushButton::clicked, this, [this] { RunTest(); });
}

// Replays the signals as one position at a time, bought and sold at the close of the bar that
// gives the signal. An empty result stands both for no trades and for a calculation that was not
// done.
std::vector<SystemTestWindow::Trade> SystemTestWindow::TestSystem(const QString& system, const StockCode& stock)
{
    ExchangeRequest request{.stock = stock,
                            .formulaName = system,
                            .formulaKind = FormulaKind::System,
                            .line = "ENTERLONG",
                            .first = "EXITLONG",
                            .endDate = kLastDate};
    // The terminal computes the formula for us, between its own calculations.
    CalcChannel* calc = GetCalcChannel();
    // The outputs are read only after Done, as the code below indexes them without a test.
    if (!calc || calc->RunReportCalculation(request) != ExchangeRequest::Done)
        return {};
    // Read with the option held in the request after the calculation, so that bar positions here
    // mean the same as in its outputs; other bars would put the signals on wrong dates.
    const std::vector<KLineRecord> bars = GetLocalFormulaData().ReadBars(stock, Period::Day, request.readOption);
    // A stored price of 1234 with a unit of 100 is 12.34. The max keeps a unit of zero out of the
    // division.
    const double unit = std::max(1, GetPriceUnit(stock));
    std::vector<Trade> trades;
    // The entry line is output 0 and the exit line output 1, matching line and first in the
    // request.
    const std::vector<double>& enter = request.outputs[0];
    const std::vector<double>& exit = request.outputs[1];
    for (size_t i = 0; i < enter.size(); ++i) {
        // Output i belongs to bar firstRecord + i: with a first record of 20, output 3 is bar 23.
        // Outputs past the last bar are dropped.
        const size_t bar = size_t(request.firstRecord) + i;
        if (bar >= bars.size())
            break;
        // A missing, invalid or zero value is no signal, so an exit line shorter than the entry
        // line is never read past its end.
        const auto isTrue = [](const std::vector<double>& line, size_t at) {
            return at < line.size() && IsValidValue(line[at]) && line[at] != 0;
        };
        const double close = bars[bar].close / unit;
        // A sellDate of 0 marks the open position. Entries while holding and exits without a
        // holding are passed over: entries on bars 3 and 5 and an exit on bar 8 make one trade,
        // from 3 to 8.
        const bool holding = !trades.empty() && trades.back().sellDate == 0;
        // A bar does one thing at most. With both signals on it, a held position is sold and not
        // bought again; without one, it is bought and not sold.
        if (!holding && isTrue(enter, i))
            trades.push_back({.buyDate = int(bars[bar].date), .buyPrice = close});
        else if (holding && isTrue(exit, i))
            trades.back().sellDate = int(bars[bar].date), trades.back().sellPrice = close;
    }
    // A position still open is valued at the last close.
    if (!trades.empty() && trades.back().sellDate == 0 && !bars.empty())
        trades.back().sellPrice = bars.back().close / unit;
    return trades;
}

void SystemTestWindow::FillSystems()
{
    // Kept as text, because clear() deletes the items.
    const QString current = m_systems->currentItem() ? m_systems->currentItem()->text() : QString();
    m_systems->clear();
    m_systems->addItems(FormulaNames(FormulaKind::System));
    // A system that is gone from the table matches nothing, and the first row is chosen instead.
    const QList<QListWidgetItem*> same = m_systems->findItems(current, Qt::MatchExactly);
    if (m_systems->count() > 0)
        m_systems->setCurrentRow(same.isEmpty() ? 0 : m_systems->row(same[0]));
}

bool SystemTestWindow::RunTest()
{
    m_trades->clear();
    const QListWidgetItem* system = m_systems->currentItem();
    const StockRecord* stock = FindStockRecord(m_code->text().trimmed());
    // The code typed must be exactly that of the record found, or the test would run on another
    // stock than the one entered.
    if (!system || !stock || stock->GetCode() != m_code->text().trimmed()) {
        m_summary->setText("请选择交易系统和股票！");
        return false;
    }
    const std::vector<Trade> trades = TestSystem(system->text(), stock->stockCode);
    // Gains are compounded, as if the proceeds of each trade went into the next: 10% and then -5%
    // give 1.1 * 0.95 = 1.045, shown as 4.50%. A position still open counts at its last close.
    double total = 1;
    int wins = 0;
    for (const Trade& trade : trades) {
        total *= 1 + trade.GainPercent() / 100;
        // A trade that ends at the price it began with is not a win.
        wins += trade.GainPercent() > 0 ? 1 : 0;
        m_trades->addItem(QString("买入 %1 %2  卖出 %3 %4  收益 %5%")
                              .arg(trade.buyDate)
                              .arg(trade.buyPrice, 0, 'f', 2)
                              .arg(trade.sellDate ? QString::number(trade.sellDate) : QString("持仓"))
                              .arg(trade.sellPrice, 0, 'f', 2)
                              .arg(trade.GainPercent(), 0, 'f', 2));
    }
    m_summary->setText(QString("%1[%2] 交易 %3 次, 获利 %4 次, 累计收益 %5%")
                           .arg(stock->name, stock->GetCode())
                           .arg(trades.size())
                           .arg(wins)
                           .arg((total - 1) * 100, 0, 'f', 2));
    // False also for a test that ran but found no trade; the summary then shows zero trades.
    return !trades.empty();
}

} // namespace kav
