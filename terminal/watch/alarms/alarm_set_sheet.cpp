/*
 * Builds the settings dialogs of the market radar and of the condition alarm, and carries values
 * between their widgets and the engine. The radar pages work on their own state, thresholds as
 * text in the edits and stocks in a vector that runs parallel to the list rows, so the engine
 * changes only when the sheet's Apply runs. That Apply puts the stocks and the pop-up flag in
 * first; the threshold page follows, and its Apply also writes the engine's file, so one save
 * comes after both. Its result decides whether the sheet closes. The condition sheet follows the
 * same order with its own two pages.
 */
#include "watch/alarms/alarm_set_sheet.h"

#include "drawbase/channels/alarm_channel.h"
#include "drawbase/channels/wizard_channel.h"
#include "drawbase/drawing/window_utils.h"
#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/codes/code_table.h"
#include "foundation/system/run_log.h"
#include "uikit/dialogs/message_box.h"
#include "watch/alarms/condition_set_pages.h"
#include "watch/alarms/stock_list_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <new>

namespace kav {
namespace {

// One test that has a threshold. The bit is both the index of its check box in m_checks and its
// place in the engine's switch word; the threshold is both the index of its edit in m_edits and
// its key in the engine. A new row needs a bit and a threshold that no other row uses.
struct ValueRow {
    int bit;
    const char* label;
    RadarThreshold threshold;
    const char* unit;
    const char* message;
    double fallback; ///< what a refused text leaves in the engine
};

// In the order in which OK checks them.
constexpr ValueRow kValueRows[] = {
    {3, "涨幅比率:", RadarThreshold::Rise, "%", "请输入正确的涨幅数据", 5.0},
    {9, "跌幅比率:", RadarThreshold::Fall, "%", "请输入正确的跌幅数据", 5.0},
    {4, "量比比率:", RadarThreshold::VolumeRatio, "%", "请输入正确的量比数据", 5.0},
    {10, "委比比率:", RadarThreshold::OrderRatio, "%", "请输入正确的委比数据", 0.1},
    {8, "委差限值:", RadarThreshold::OrderDifference, "", "请输入正确的委差数据", 50.0},
    {5, "异常大笔升跌比率:", RadarThreshold::BigTradeMove, "%", "请输入正确的异常大笔升跌数据", 0.1},
    {6, "异常大笔限值:", RadarThreshold::BigTradeLimit, "万元", "请输入正确的异常大笔限值数据", 50.0},
    {7, "异常大笔份额比率:", RadarThreshold::BigTradeShare, "%", "请输入正确的异常大笔份额数据", 500.0},
};

// The order in which the page shows them, top to bottom: indexes of kValueRows.
constexpr int kShownValueRows[] = {0, 1, 2, 3, 4, 6, 5, 7};

// A test without a threshold. These bits 0 to 2 and the bits 3 to 10 of kValueRows fill all 11
// places of m_checks, which is why the loops over m_checks use each pointer without a null check.
struct FlagRow {
    int bit;
    const char* label;
};
constexpr FlagRow kFlagRows[] = {{0, "创新高"}, {1, "创新低"}, {2, "停板预警"}};

// The form in which thresholds are shown: 5.0 becomes "5.00", which ParseAlarmNumber reads back as
// 5. Digits beyond the second decimal are rounded away, and on OK a ticked row stores what its
// text says.
QString Fixed2(double value)
{
    return QString::asprintf("%.2f", value);
}

// A flat list of code and name in which a click selects the whole row; the page relies on row
// numbers being indexes of its stock vector.
QTreeWidget* MakeStockList(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({"代  码", "名  称"});
    list->setColumnWidth(0, 80);
    list->setColumnWidth(1, 80);
    return list;
}

void TellSaveFailed(QWidget* owner, const QString& path)
{
    ShowMessageBox(owner, "保存条件时发生意外，文件:" + path + "无法打开!", "提示");
}

} // namespace

// No value means refused, which callers must keep apart from a valid 0. For example " 12.5 " gives
// 12.5 and ".5" gives 0.5, while "1.2.3", "+5" and "1e3" are refused.
std::optional<double> ParseAlarmNumber(QString text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return 0.0;
    // Digits with at most one "." and a "-" only in front; what holds no digit ("-", ".") counts as 0.
    static const QRegularExpression number(R"(^-?[0-9]*\.?[0-9]*$)");
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The conversion can also fail for a digit string beyond the range of a double; that counts as
    // 0 too.
    return ok ? value : 0.0;
}

// ---- 雷达选项

CHQAlarmSetPageCon::CHQAlarmSetPageCon(CHQAlarmData* engine, QWidget* parent)
    : CWekPropertyPage("雷达选项", parent), m_engine(engine)
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    // The limit of big trades (index 6) is shown above their move ratio (index 5), though OK
    // checks them the other way round. The widgets are stored by bit and threshold, not by grid
    // row, so the display order can change without touching Apply.
    for (int shown : kShownValueRows) {
        const ValueRow& value = kValueRows[shown];
        auto* check = new QCheckBox(value.label, this);
        auto* edit = new QLineEdit(this);
        edit->setMaximumWidth(90);
        m_checks[value.bit] = check;
        m_edits[int(value.threshold)] = edit;
        grid->addWidget(check, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(value.unit, this), row, 2);
        ++row;
    }
    auto* flags = new QHBoxLayout;
    for (const FlagRow& flag : kFlagRows) {
        m_checks[flag.bit] = new QCheckBox(flag.label, this);
        flags->addWidget(m_checks[flag.bit]);
    }
    grid->addLayout(flags, row++, 0, 1, 3);
    auto* defaults = new QPushButton("系统默认设置", this);
    grid->addWidget(defaults, row++, 0, 1, 1, Qt::AlignLeft);
    // Row is now one past the button, so this empty row takes the spare height and the controls
    // stay together at the top; the empty column 3 does the same for the width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    connect(defaults, &QPushButton::clicked, this, &CHQAlarmSetPageCon::SetDefaults);
}

// Overwrites whatever has been typed or ticked. With no engine the widgets stay as they are.
void CHQAlarmSetPageCon::LoadFromEngine()
{
    if (!m_engine)
        return;
    for (const ValueRow& value : kValueRows)
        m_edits[int(value.threshold)]->setText(Fixed2(m_engine->Threshold(value.threshold)));
    // A switch word of 9, bits 0 and 3, ticks 创新高 and 涨幅比率 and clears the other nine boxes.
    for (int bit = 0; bit < int(m_checks.size()); ++bit)
        m_checks[bit]->setChecked(m_engine->TestSwitches() & (1u << bit));
}

// Needs no engine, as it reads constants only. Rows whose test is off by default get their default
// text as well.
void CHQAlarmSetPageCon::SetDefaults()
{
    for (int bit = 0; bit < int(m_checks.size()); ++bit)
        m_checks[bit]->setChecked(kDefaultRadarTests & (1u << bit));
    for (const ValueRow& value : kValueRows)
        m_edits[int(value.threshold)]->setText(Fixed2(kDefaultRadarThresholds[int(value.threshold)]));
}

bool CHQAlarmSetPageCon::Apply()
{
    // Cleared on each run, since the sheet reads the flag after a false result to choose between
    // restoring the stocks and leaving them. A missing engine and a refused value both return
    // false with the flag unset.
    m_saveFailed = false;
    if (!m_engine)
        return false;
    // The switch word goes in at once; then each ticked value in turn, and a refused one leaves its fallback in the
    // engine and stops the OK, keeping what passed before it.
    std::uint32_t switches = 0;
    for (int bit = 0; bit < int(m_checks.size()); ++bit) {
        if (m_checks[bit]->isChecked())
            switches |= 1u << bit;
    }
    m_engine->SetTestSwitches(switches);
    for (const ValueRow& value : kValueRows) {
        // The text of an unticked row is not parsed: it cannot stop the OK, and the engine keeps
        // its earlier threshold for that row.
        if (!m_checks[value.bit]->isChecked())
            continue;
        const std::optional<double> number = ParseAlarmNumber(m_edits[int(value.threshold)]->text());
        if (!number) {
            // With both rows ticked, "3" for the rise and "abc" for the fall, the engine holds 3
            // and the fallback 5.0, and the volume ratio and all rows after it are not reached.
            m_engine->SetThreshold(value.threshold, value.fallback);
            ShowMessageBox(this, value.message, "提示");
            m_edits[int(value.threshold)]->setFocus();
            return false;
        }
        m_engine->SetThreshold(value.threshold, *number);
    }
    const QString path = CHQAlarmData::DefaultPath();
    // Reached only when every ticked value has passed, so a refused value never leads to a write
    // of the file.
    m_saveFailed = !m_engine->Save(path);
    if (m_saveFailed) {
        TellSaveFailed(this, path);
        return false;
    }
    return true;
}

// ---- 其他设置

CHQAlarmOtherSet::CHQAlarmOtherSet(CHQAlarmData* engine, QWidget* parent) : CWekPropertyPage("其他设置", parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* range = new QGroupBox("监控范围", this);
    auto* rangeLayout = new QGridLayout(range);
    m_own = new QRadioButton("自选股", range);
    m_custom = new QRadioButton("自设监控品种", range);
    m_custom->setChecked(true);
    rangeLayout->addWidget(m_own, 0, 0);
    rangeLayout->addWidget(m_custom, 0, 1);
    m_list = MakeStockList(range);
    rangeLayout->addWidget(m_list, 1, 0, 3, 2);
    m_add = new QPushButton("增加", range);
    m_delete = new QPushButton("删除", range);
    m_clear = new QPushButton("清空", range);
    rangeLayout->addWidget(m_add, 1, 2);
    rangeLayout->addWidget(m_delete, 2, 2);
    rangeLayout->addWidget(m_clear, 3, 2, Qt::AlignTop);
    layout->addWidget(range);
    m_popUp = new QCheckBox("触发时弹出预警对话框", this);
    layout->addWidget(m_popUp);

    // SetEngine fills the list and ends in UpdateButtons, so every widget of the page has to exist
    // by now.
    SetEngine(engine);
    // One connection serves both choices: the two radio buttons share a parent and exclude each
    // other, so this one toggles whichever of them is clicked.
    connect(m_own, &QRadioButton::toggled, this, &CHQAlarmOtherSet::UpdateButtons);
    connect(m_add, &QPushButton::clicked, this, &CHQAlarmOtherSet::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CHQAlarmOtherSet::OnDelete);
    connect(m_clear, &QPushButton::clicked, this, &CHQAlarmOtherSet::OnClearAll);
    UpdateButtons();
}

// Drops the page's unsaved edits. A null engine leaves an empty list.
void CHQAlarmOtherSet::SetEngine(CHQAlarmData* engine)
{
    m_engine = engine;
    // Running out of memory while copying leaves the page with no stocks and a log entry instead
    // of an exception passing through the constructor.
    try {
        m_stocks = engine ? engine->Stocks() : std::vector<StockRecord>{};
    } catch (const std::bad_alloc&) {
        m_stocks.clear();
        LogError(log_module::kProgram, "HQAlarmOtherSet", "分配内存错误");
    }
    m_popUp->setChecked(GetRadarPopUp());
    // The rows are rebuilt in the order of m_stocks, so that row i shows m_stocks[i]; OnDelete
    // depends on this.
    m_list->clear();
    for (const StockRecord& stock : m_stocks)
        AddRow(stock);
    UpdateButtons();
}

// Adds the visible row only; the caller has to put the stock into m_stocks as well. The new row
// becomes the current one and is scrolled into view.
void CHQAlarmOtherSet::AddRow(const StockRecord& stock)
{
    auto* item = new QTreeWidgetItem(m_list, {stock.stockCode.GetTrimmedCode(), stock.name});
    ShowStockRowImage(m_list, item);
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
}

void CHQAlarmOtherSet::UpdateButtons()
{
    // Despite its name this is true for 自设监控品种, the list edited by hand, and false for 自选股.
    const bool own = m_custom->isChecked();
    m_add->setEnabled(own);
    m_list->setEnabled(own);
    m_delete->setEnabled(own && !m_stocks.empty());
    m_clear->setEnabled(own && !m_stocks.empty());
}

// Two records are the same stock when their codes match, whatever else differs. A repeat is
// reported to the user and leaves the list unchanged.
bool CHQAlarmOtherSet::AddStock(const StockRecord& stock)
{
    for (const StockRecord& listed : m_stocks) {
        if (listed.stockCode == stock.stockCode) {
            WarnStockListed(this, stock);
            return false;
        }
    }
    // The row is added only after the vector has taken the stock, so that a failure cannot leave
    // the rows and m_stocks out of step.
    if (!AppendListedStock(this, stock, [&] { m_stocks.push_back(stock); }))
        return false;
    AddRow(stock);
    m_list->setFocus();
    UpdateButtons();
    return true;
}

int CHQAlarmOtherSet::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    // The lambda drops the result of AddStock, so the return value does not tell whether the stock
    // joined the list.
    return TakeHandedStock(kind, data, [this](const StockRecord& stock) { AddStock(stock); });
}

void CHQAlarmOtherSet::OnAdd()
{
    if (!m_custom->isChecked())
        return;
    OpenWizardForButton(this);
}

void CHQAlarmOtherSet::keyPressEvent(QKeyEvent* event)
{
    // Any key typed in the page opens the wizard, whichever range is chosen; only 增加 waits for 自设监控品种.
    if (OpenWizardWithKey(this, *event))
        return;
    CWekPropertyPage::keyPressEvent(event);
}

void CHQAlarmOtherSet::OnDelete()
{
    const int row = SelectedRowOrWarn(this, m_list, int(m_stocks.size()));
    if (row < 0)
        return;
    m_stocks.erase(m_stocks.begin() + row);
    // Taking the item only detaches it from the tree, so it has to be deleted here. The same index
    // serves the vector and the tree, and both must lose their entry together.
    delete m_list->takeTopLevelItem(row);
    UpdateButtons();
}

void CHQAlarmOtherSet::OnClearAll()
{
    if (!AskClearAllStocks(this))
        return;
    m_stocks.clear();
    m_list->clear();
    UpdateButtons();
}

// Changes the engine in memory and returns no verdict; the file is written later by the threshold
// page.
void CHQAlarmOtherSet::Apply()
{
    if (!m_engine) {
        LogError(log_module::kProgram, "HQAlarmOtherSet", "设置数据错误");
        return;
    }
    m_engine->SetStocks({});
    // For 自选股 the hand-made list is discarded and replaced by what the block holds at this moment.
    // The engine gets copies, so a later change of the block reaches it only with another OK.
    if (m_own->isChecked()) {
        m_stocks.clear();
        m_list->clear();
        std::vector<const StockRecord*> own;
        CPublicData::ReadBlockStocks(&own, kSelfBlockName, GetOwnUserDir(), false, nullptr, nullptr, nullptr);
        for (const StockRecord* stock : own) {
            if (stock) {
                m_stocks.push_back(*stock);
                AddRow(*stock);
            }
        }
    }
    SetRadarPopUp(m_popUp->isChecked());
    // An empty list is logged but still handed over, and does not keep the sheet open.
    if (m_stocks.empty())
        LogError(log_module::kProgram, "HQAlarmOtherSet", "股票为空错误");
    try {
        m_engine->SetStocks(m_stocks);
    } catch (const std::bad_alloc&) {
        LogError(log_module::kProgram, "HQAlarmOtherSet", "分配内存错误");
    }
}

// ---- the sheet

CHQAlarmSetSheet::CHQAlarmSetSheet(const QString& caption, QWidget* parent, int firstPage, CHQAlarmData* engine)
    : CQXPropertySheetBase(caption, parent, firstPage), m_engine(engine)
{
    m_conditions = new CHQAlarmSetPageCon(engine);
    m_other = new CHQAlarmOtherSet(engine);
    AddPage(m_conditions);
    AddPage(m_other);
    // Only this page needs an explicit load; the other one has filled itself from the engine in
    // its constructor.
    m_conditions->LoadFromEngine();
    HideApplyButton();
}

// Leaves m_engine, m_conditions and m_other null. A set m_conditionPage is what makes Apply take
// the condition branch.
CHQAlarmSetSheet::CHQAlarmSetSheet(const QString& caption, QWidget* parent, int firstPage, CConHQAlarmSys* engine)
    : CQXPropertySheetBase(caption, parent, firstPage), m_conditionEngine(engine)
{
    m_conditionPage = new CConAlarmSetPage(engine);
    m_stockPage = new CHQAlarmSetPageStock(engine);
    AddPage(m_conditionPage);
    AddPage(m_stockPage);
    m_conditionPage->LoadFromEngine();
    HideApplyButton();
}

void CHQAlarmSetSheet::HideApplyButton()
{
    // OK and Cancel only: what the pages change reaches the engine on OK alone.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // The button is recognised by its caption, so this text has to match the base sheet's
        // exactly.
        if (button->text() == "应用(&A)")
            button->hide();
    }
}

void CHQAlarmSetSheet::OnInitDialog()
{
    CQXPropertySheetBase::OnInitDialog();
    FitTabRow();
}

void CHQAlarmSetSheet::FitTabRow()
{
    // A tab row taller than 32 dialog units (an eighth of the font's height each) is cut down to them; the buttons
    // move up with the pages and the sheet loses the same height.
    QTabBar* bar = Tabs()->tabBar();
    // With a font height of 16 the limit is 64 pixels; a row that wants 70 is cut by 6, and one of
    // 64 or less is left alone.
    const int limit = 32 * fontMetrics().height() / 8;
    const int tall = bar->sizeHint().height();
    const int diff = tall - limit;
    if (diff <= 0)
        return;
    if (IsWindowsPlatform(2))
        LogError(log_module::kProgram, "HQAlarmSetSheet",
                 QString::asprintf("SysTem:98, Rect(%d,%d), diff:%d", bar->width(), tall, diff));
    else
        LogError(log_module::kProgram, "HQAlarmSetSheet", "SYSTEM:2K");
    bar->setMaximumHeight(limit);
    // The sheet does not go below its minimum height, so it may lose less than the tab row did.
    resize(width(), std::max(minimumSizeHint().height(), height() - diff));
}

bool CHQAlarmSetSheet::ApplyCondition()
{
    // The stocks and their pop-up flag go in whatever the condition page then says; the condition page decides.
    m_stockPage->Apply();
    return m_conditionPage->Apply();
}

bool CHQAlarmSetSheet::Apply()
{
    if (m_conditionPage)
        return ApplyCondition();
    // A refused value keeps the switch word and the values that passed before it, the refused one at its fallback;
    // the stocks and the pop-up flag, which the other page has put in first, go back to what they were. After a
    // failed save everything stays in the engine as the pages gave it.
    const std::vector<StockRecord> stocks = m_engine ? m_engine->Stocks() : std::vector<StockRecord>{};
    // Both old values have to be read before the other page's Apply, which overwrites them.
    const bool popUp = GetRadarPopUp();
    m_other->Apply();
    if (!m_conditions->Apply()) {
        // If the engine holds A and B, the page lists only A and the ticked rise reads "abc", the
        // engine ends with A and B again but with a rise of 5.0.
        if (m_engine && !m_conditions->SaveFailed()) {
            m_engine->SetStocks(stocks);
            SetRadarPopUp(popUp);
        }
        return false;
    }
    return true;
}

void CHQAlarmSetSheet::OnOK()
{
    if (!Apply())
        return;
    // The monitored stocks' data is asked for again, with what the sheet has just set.
    if (AlarmChannel* alarms = GetAlarmChannel())
        alarms->SendWatchedStockRequests();
    CWekBaseDialog::OnOK();
}

} // namespace kav
