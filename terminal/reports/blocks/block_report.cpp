/*
 * Runs the hot-block report from reading the blocks to a saved result. Start launches a worker;
 * OnBlocksRead takes its lists over on the main thread, and RefreshBlockReport then shows the
 * store or asks for quotes. The answer goes through OnCommData to OnNowData, which starts the
 * calculation; OnCalcProgress gathers results in the store and OnCalcFinished saves a complete
 * set. These steps share the data of GetBlockData, the flag m_waitingForQuotes and the store. The
 * store is not limited to the current category, so another category can be shown from it.
 */
#include "reports/blocks/block_report.h"

#include "comm/connection/comm_data_manager.h"
#include "comm/records/quotes.h"
#include "comm/sender.h"
#include "formula/language/host_tables.h"
#include "formula/language/scanner.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "grid/columns/column_registry.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/dialogs/progress_dialog.h"
#include "uikit/support/window_helpers.h"

#include <QKeyEvent>

#include <system_error>

namespace kav {
namespace {

constexpr char kSource[] = "GridBlockReport";
constexpr char kCaption[] = "报表分析提示";
constexpr int kFirstColumnId = 11364;
/// The most stocks that one request can count: its count word holds them and two units more.
constexpr size_t kMostStocks = 0xFFFF - 2;

struct ReportItem {
    const char* heading;
    const char* formula;
};
// The order sets the column ids, from 11364 for the first to 11373 for the tenth, in ReportColumns
// as in PrepareRun. The headings also serve as keys in MarkColumnKinds, the flag and colour
// lookups, the sorting and FindLeadingStock, so a changed heading must be changed there too.
constexpr ReportItem kItems[] = {
    {"涨幅(%)", "BK_ZHANGDIEFUDU"}, {"权涨幅(%)", "BK_Q_ZHANGDIEFUDU"}, {"成交量", "BK_Vol"},
    {"成交金额", "BK_Amount"},      {"成交比率(%)", "BK_Deal"},         {"换手率(%)", "BK_HuanShouLv"},
    {"市盈率(%)", "BK_ShiYing"},    {"领涨股票", "BK_LingZhang"},       {"领跌股票", "BK_LingDie"},
    {"股票数", "BK_Num"},
};

void Log(const QString& text, std::source_location where = std::source_location::current())
{
    LogError(log_module::kProgram, kSource, text, where);
}

void Warn(QWidget* owner, const QString& text)
{
    ShowMessageBox(owner, text, kCaption, {.icon = MessageIcon::Warning});
}

/// Any connection that is up counts, not only the quote connection.
bool IsOnline()
{
    return GetConnectionCount() > 0;
}

CGridBlockReport::CategoryChooser& ChooserHook()
{
    static CGridBlockReport::CategoryChooser chooser;
    return chooser;
}

/// A column's own flags, else the default ones with `extra`.
int DisplayFlagsOf(ColumnId id, int extra)
{
    const GridColumnDef* def = GetColumnDef(id);
    return def && def->displayFlags != ColumnFlag::Unset ? def->displayFlags : kDefaultItemMask | extra;
}

} // namespace

CGridBlockReport::CategoryChooser CGridBlockReport::SetCategoryChooser(CategoryChooser chooser)
{
    return std::exchange(ChooserHook(), std::move(chooser));
}

CGridBlockReport::CGridBlockReport(QWidget* parent) : CGridReportAnalysisBase(parent)
{
    // The base's constructor made its own items.
    BuildDataItems();
    SetRange({{m_categoryName, NamedValue::kBlock}});
    m_quoteTimer.setSingleShot(true);
    m_quoteTimer.setInterval(kQuoteTimeout);
    connect(&m_quoteTimer, &QTimer::timeout, this, &CGridBlockReport::OnQuoteTimeout);
    // A long answer tells how much of it has come; the links give no data with it, so while the report waits, a part
    // of an answer on the quote connection counts as a part of its own.
    connect(&GetCommDataManager(), &CCommDataManager::EventOccurred, this,
            [this](ConnectionKind kind, const CommEvent& event) {
                if (kind == ConnectionKind::Quote && event.code == CommEventCode::Data && event.IsPartial())
                    OnPartialAnswer(double(event.received) / double(event.total));
            });
}

CGridBlockReport::~CGridBlockReport()
{
    // The worker is asked to stop first and is joined when m_updater is destroyed. The window has
    // to go here because its busy query refers to this report.
    m_updater.request_stop();
    m_progress.Reset();
}

void CGridBlockReport::SetCategoryName(const QString& name)
{
    m_categoryName = name.isEmpty() ? QString(kAllSystemBlocks) : name;
    SetRange({{m_categoryName, NamedValue::kBlock}});
}

// The run

void CGridBlockReport::Start(int command)
{
    if (command != Command::Open && command != Command::HotBlockReport)
        return;
    // Set before the blocks are read, since RefreshBlockReport decides by it once they are in. A
    // Start during an update still replaces the kind, although no second worker is launched.
    m_analysisKind = command;
    StartBlockUpdate();
}

void CGridBlockReport::StartBlockUpdate()
{
    // After Stop the worker stays joinable until OnBlocksRead has joined it, so a new run is
    // refused for that moment. Assigning over a running jthread would block the main thread until
    // the old worker ends.
    if (IsUpdating() || m_waitingForQuotes)
        return;
    // The calculation works on copies, but its results would mix with those of the new run.
    if (IsRunning()) {
        Warn(this, kRunningRefusal);
        return;
    }
    auto* dialog = m_progress.Reset(new CProgressDlg(window()));
    dialog->SetKind(CProgressDlg::BlockRefresh);
    dialog->SetBusyQuery([this] { return IsUpdating() || m_waitingForQuotes; });
    dialog->SetText("正在刷新板块数据...");
    dialog->SetPos(0);
    connect(dialog, &CProgressDlg::StopRequested, this, &CGridBlockReport::Stop);
    dialog->ShowWindow();
    PlaceWindowOnMainFrame(dialog, MainFramePlace::Centre);
    // The worker reads into lists of its own, which reach the report on this thread when they are complete.
    try {
        // Progress and result are posted to this object, so the window and the shared lists are
        // touched on its own thread. The shared pointer lets the queued call carry the lists
        // without copying them; Qt drops calls still queued when the report is destroyed.
        m_updater = std::jthread([this](std::stop_token stop) {
            auto data = std::make_shared<std::optional<BlockData>>(ReadBlockData(stop, [this](double done) {
                QMetaObject::invokeMethod(this, [this, done] { SetProgress({}, done); }, Qt::QueuedConnection);
            }));
            QMetaObject::invokeMethod(this, [this, data] { OnBlocksRead(std::move(*data)); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error& error) {
        Log(QString("启动更新板块线程失败: %1").arg(QString::fromLocal8Bit(error.what())));
        SetProgress({}, 1);
        Stop();
        ShowMessageBox(this, "启动更新板块线程失败...", "板块分析提示", {.icon = MessageIcon::Warning});
    }
}

void CGridBlockReport::Stop()
{
    // The worker is only asked to stop, not joined, so the main thread does not wait for it;
    // OnBlocksRead joins it when its last call arrives. Clearing the flag makes OnCommData drop an
    // answer that comes later.
    m_updater.request_stop();
    m_waitingForQuotes = false;
    m_quoteTimer.stop();
    m_progress.Reset();
}

void CGridBlockReport::OnBlocksRead(std::optional<BlockData> data)
{
    // Posting this call is the worker's last step, so the join is short. Without it IsUpdating
    // would stay true and refuse the following runs.
    if (m_updater.joinable())
        m_updater.join();
    if (!data)
        return Stop();
    if (data->blocks.empty()) {
        Stop();
        Warn(this, "对不起，没有板块定义文件。\n请用数据下载功能更新板块数据后再执行本功能！");
        return;
    }
    BlockData& shared = GetBlockData();
    shared.blocks = std::move(data->blocks);
    shared.categories = std::move(data->categories);
    if (m_categoryName != kAllSystemBlocks && !shared.categories.contains(m_categoryName, Qt::CaseInsensitive))
        SetCategoryName({});
    SetProgress({}, 0.85);
    Recalculate();
}

// Works on the blocks already read, so ChooseCategory can call it without a new worker. The
// columns have to be set before MarkColumnKinds, which finds them by heading.
void CGridBlockReport::Recalculate()
{
    SetRange({{m_categoryName, NamedValue::kBlock}});
    SetProgress("正在初始化表格...", 0.8667);
    ClearResults(true, true);
    SetProgress({}, 0.8833);
    SetResultColumns(ReportColumns());
    MarkColumnKinds();
    SetProgress({}, 0.9);
    RefreshBlockReport();
}

void CGridBlockReport::RefreshBlockReport()
{
    const bool online = IsOnline();
    if (m_analysisKind == Command::HotBlockReport && !online) {
        Stop();
        Warn(this, "对不起，只有在线的情况下才能运行此功能！");
        return ShowStore();
    }
    // An ordinary run reads the file only while m_loaded is false; a failed read leaves it false,
    // so the next run tries again. A valid store, or no connection, ends the run here without a
    // request.
    if (m_analysisKind != Command::HotBlockReport) {
        if (!m_loaded)
            OpenFrom();
        if (m_store.IsValid() || !online)
            return ShowStore();
    }
    // The forced kind is used up here, so a later Recalculate, such as after a choice of category,
    // may show the store instead of asking for quotes again.
    m_analysisKind = Command::Open;
    if (GetExclusiveStock(GetBlockData().blocks).empty())
        return ShowStore();
    m_waitingForQuotes = true;
    RequestNowData();
}

QByteArray CGridBlockReport::GetRequestData(std::vector<StockCode> stocks, quint8 requestId) const
{
    if (stocks.empty())
        stocks = GetExclusiveStock(GetBlockData().blocks);
    if (stocks.empty())
        return {};
    if (stocks.size() > kMostStocks) {
        Log(QString("板块股票太多，只请求前 %1 只的行情").arg(kMostStocks));
        stocks.resize(kMostStocks);
    }
    // The head takes the first stock, so it must be made while the list has one and before the
    // list is moved into the request.
    RequestHead head = MakeRequestHead(RequestType::QuoteFields, requestId, stocks.front());
    head.kind = ConnectionKind::Quote;
    return BuildQuoteFieldsRequest(head, {.fieldMask = kNowDataFields, .selection = {.stocks = std::move(stocks)}});
}

void CGridBlockReport::RequestNowData()
{
    // Gathering the members moves the bar from 0.9 to 0.95: half of the blocks gives 0.05 * 0.5 +
    // 0.9 = 0.925. OnPartialAnswer covers the rest.
    const std::vector<StockCode> stocks =
        GetExclusiveStock(GetBlockData().blocks, [this](double done) { SetProgress({}, 0.05 * done + 0.9); });
    const QByteArray packet = GetRequestData(stocks, NextRequestId());
    SetProgress("正在刷新行情数据...", -1);
    if (!packet.isEmpty())
        SendToServer(packet, 0, ConnectionKind::Quote);
    m_quoteTimer.start();
}

void CGridBlockReport::OnCommData(const Answer& answer)
{
    // Answers of another type or to another request belong to the base class. Own answers that
    // come after a timeout or Stop are dropped below, since the flag is off by then.
    if (answer.head.type != RequestType::QuoteFields || !IsOwnAnswer(answer))
        return CGridReportAnalysisBase::OnCommData(answer);
    if (!m_waitingForQuotes)
        return;
    m_quoteTimer.stop();
    m_progress.Reset();
    OnNowData(answer);
}

void CGridBlockReport::OnPartialAnswer(double part)
{
    if (!m_waitingForQuotes)
        return;
    // The clamp keeps the bar between 0.95 and 1; a part of 0.4 gives 0.05 * 0.4 + 0.95 = 0.97.
    // Starting the timer again makes the timeout count from the last part, so a long answer that
    // keeps coming does not run out of time.
    SetProgress({}, 0.05 * std::clamp(part, 0.0, 1.0) + 0.95);
    m_quoteTimer.start();
}

void CGridBlockReport::OnNowData(const Answer& answer)
{
    m_waitingForQuotes = false;
    std::optional<std::map<StockCode, BlockNowRecord>> quotes = CopyNowData(answer.bytes);
    if (!quotes || quotes->empty()) {
        Log("CGridBlockReport::CopyNowData() -- 行情应答里没有股票");
        Warn(this, "对不起，没有收到板块股票的行情，本次计算终止。");
        return ShowStore();
    }
    const QString log = GetDataPath(DataPathKind::Setting) + "TextHq.dat";
    if (!SaveFile(log, ToGbk(FormatNowDataLog(answer.bytes))))
        Log("打开热门板块行情日志文件错误");
    // PrepareRun refuses a run without quotes, so they have to be in the shared data before
    // StartRun.
    GetBlockData().nowData = std::move(*quotes);
    ClearResults(true, true);
    StartRun(Command::Open);
}

void CGridBlockReport::OnQuoteTimeout()
{
    Stop();
    Warn(this, IsOnline() ? "对不起，网络等待超时。请检查网络连接状态！"
                          : "对不起，与服务器的连接断开。请连接成功后再使用本功能！");
}

std::optional<CalcRequest> CGridBlockReport::PrepareRun(int command, const CalcRequest& /*asked*/)
{
    const BlockData& data = GetBlockData();
    if ((command != Command::Open && command != Command::HotBlockReport) || data.blocks.empty() || data.nowData.empty())
        return std::nullopt;
    CalcRequest request{.flags = quint16((m_kindWord & kCalcLocalReadOption) | kCalcBlockReport)};
    CalcColumns columns;
    const HostTables& tables = GetHostTables();
    int id = kFirstColumnId;
    for (const DataItem& item : DataItems()) {
        FormulaCalcItem calc{.id = id++, .name = item.name};
        // The formula name is looked up in its normalised form. An item whose function is missing
        // stays in the list without one, so the ids after it still match ReportColumns.
        if (const auto function = tables.functions.find(NormaliseKey(item.formula.toUpper()));
            function != tables.functions.end())
            calc.function = function->second;
        columns.items.push_back(std::move(calc));
    }
    request.columnItems = std::move(columns);
    request.blocks = data.blocks;
    std::map<StockCode, StockRecord> stocks;
    for (const StockCode& code : GetExclusiveStock(data.blocks)) {
        if (std::optional<StockRecord> record = CopyStockRecord(code))
            stocks.emplace(code, std::move(*record));
    }
    request.stockMap = std::move(stocks);
    request.nowData = data.nowData;
    // No result is expected from a block without members: of three blocks with one empty, two
    // results make the run complete in OnCalcFinished. The counter and the store start afresh, so
    // results of an earlier run cannot fill a gap.
    m_expectedBlocks =
        int(std::ranges::count_if(data.blocks, [](const NamedIdList& block) { return !block.members.empty(); }));
    m_doneBlocks = 0;
    m_store.Clear();
    return request;
}

void CGridBlockReport::OnCalcProgress(const CalcProgress& progress)
{
    // The base class goes first, because the cells are then read back through FindCells. A result
    // without a stock still counts as a done block, but adds nothing to the store.
    CGridReportAnalysisBase::OnCalcProgress(progress);
    if (!progress.result)
        return;
    ++m_doneBlocks;
    if (const std::optional<StockRecord>& block = progress.result->stock) {
        if (const AnalysisCellMap* cells = FindCells(block->stockCode))
            m_store.SetItem(*block, *cells);
    }
}

void CGridBlockReport::OnCalcFinished(quint16 flags)
{
    // With no block expected the run does not count as complete, although 0 equals 0; an empty
    // store would otherwise be saved.
    const bool complete = m_expectedBlocks > 0 && m_doneBlocks == m_expectedBlocks;
    ShowCategoryRows();
    CGridReportAnalysisBase::OnCalcFinished(flags);
    // A stopped run leaves a part of the blocks: it is neither saved nor shown again as the hour's result.
    if (complete)
        SaveAs();
    else {
        // Setting m_loaded along with an empty store keeps the next ordinary run from reading the
        // older file back in.
        m_store = BlockReportStore();
        m_loaded = true;
    }
}

void CGridBlockReport::OnCalcNotStarted()
{
    CGridReportAnalysisBase::OnCalcNotStarted();
    Stop();
}

// The stored result

bool CGridBlockReport::SaveAs(const QString& path)
{
    // The flag is set even if the write fails, so that an ordinary run does not load an older file
    // over the results in memory. The stamp comes before Save so that it can go into the file.
    m_loaded = true;
    m_store.Stamp();
    const Status saved = m_store.Save(path.isEmpty() ? BlockReportStore::DefaultPath() : path);
    if (!saved)
        Log(QString("CGridBlockReport::SaveAs other Exception: %1").arg(saved.Reason()));
    return saved.Ok();
}

bool CGridBlockReport::OpenFrom(const QString& path)
{
    // Loading into a local store leaves m_store as it was when the file cannot be read. A missing
    // file is ordinary before the first saved run, so only one that exists but fails is logged.
    // ShowStore brings the results into the grid.
    BlockReportStore loaded;
    const QString file = path.isEmpty() ? BlockReportStore::DefaultPath() : path;
    if (!loaded.Load(file)) {
        if (FileExists(file))
            Log(QString("CGridBlockReport::OpenFrom other Exception: %1").arg("文件已损坏"));
        return false;
    }
    m_store = std::move(loaded);
    m_loaded = true;
    return true;
}

void CGridBlockReport::ShowStore()
{
    Stop();
    ClearResults(true, true);
    // Blocks are found again by name, and the cells go to the record that the code table has now,
    // so a block whose code changed since the saving still gets its figures.
    for (const auto& [code, item] : m_store.Items()) {
        // A block that the code table no longer has is dropped with its cells.
        if (const StockRecord* record = FindLongNameStock(item.block.GetName(), SearchBy::Name))
            SetStockCells(*record, item.cells);
    }
    ShowCategoryRows();
    SortByLastColumn();
    // Without results the sorting shows nothing; the blocks of the category are listed all the same.
    if (ResultCount() == 0)
        ShowRows();
}

bool CGridBlockReport::HasCurrentCategory() const
{
    const BlockData& data = GetBlockData();
    return !data.blocks.empty() && (m_categoryName.compare(kAllSystemBlocks, Qt::CaseInsensitive) == 0 ||
                                    data.categories.contains(m_categoryName, Qt::CaseInsensitive));
}

void CGridBlockReport::RecalculateWithoutCategory()
{
    if (HasCurrentCategory() || !IsOnline())
        return;
    // Posted, so that a run that the caller starts right after the page opened goes first.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the caller may have started a run or read the blocks by then.
        if (!HasCurrentCategory() && !IsUpdating() && !m_waitingForQuotes && !IsRunning() && IsOnline())
            Start(Command::HotBlockReport);
    });
}

void CGridBlockReport::showEvent(QShowEvent* event)
{
    CGridReportAnalysisBase::showEvent(event);
    RecalculateWithoutCategory();
}

void CGridBlockReport::ShowCategoryRows()
{
    RecalculateWithoutCategory();
    const std::vector<NamedIdList>& blocks = GetBlockData().blocks;
    std::vector<const StockRecord*>& rows = Order();
    rows.clear();
    for (const int position : LoadCategoryBlocks(blocks, m_categoryName)) {
        if (const StockRecord* record = FindLongNameStock(blocks[size_t(position)].name, SearchBy::Name))
            rows.push_back(record);
    }
}

// Columns

std::vector<ResultColumn> CGridBlockReport::ReportColumns() const
{
    std::vector<ResultColumn> columns;
    int id = kFirstColumnId;
    for (const ReportItem& item : kItems)
        columns.push_back({id++, item.heading});
    return columns;
}

void CGridBlockReport::BuildDataItems()
{
    ClearDataItems();
    for (const ReportItem& item : kItems)
        AddDataItem(item.heading, item.formula);
}

void CGridBlockReport::SetupColumns(const QString& /*columnSet*/)
{
    AddColumnById(Column::RowNumber);
    AddColumnById(Column::Name);
    for (const ResultColumn& column : ResultColumns()) {
        DefineColumn(column.id, column.name);
        AddColumnById(column.id);
    }
}

void CGridBlockReport::MarkColumnKinds()
{
    ClearColumnKinds();
    for (const char* name : {"涨幅(%)", "权涨幅(%)"}) {
        if (const int id = FindColumnByName(name); id >= 0)
            SetColumnKind(id, ValueKind::Percentage);
    }
    if (const int id = FindColumnByName("股票数"); id >= 0)
        SetColumnKind(id, ValueKind::Plain);
}

// A heading borrows the flags of the standard column it resembles. The deal ratio is kept apart:
// it takes the default figure flags here, while GetColourIdByName gives it the turnover colour.
int CGridBlockReport::GetDisplayFlagsByName(const QString& name) const
{
    constexpr int kChangeFlags = 0x60800;
    constexpr int kFigureFlags = 0x10100;
    if (name == "涨幅(%)" || name == "权涨幅(%)")
        return DisplayFlagsOf(Column::ChangePercent, kChangeFlags);
    static const std::pair<const char*, ColumnId> kLike[] = {{"成交量", Column::Volume},
                                                             {"成交金额", Column::Amount},
                                                             {"换手率(%)", Column::Turnover},
                                                             {"市盈率(%)", Column::PriceEarnings}};
    for (const auto& [heading, id] : kLike) {
        if (name == heading)
            return DisplayFlagsOf(id, kFigureFlags);
    }
    for (const char* plain : {"成交比率(%)", "领涨股票", "领跌股票", "股票数"}) {
        if (name == plain)
            return kDefaultItemMask | kFigureFlags;
    }
    return CGridReportAnalysisBase::GetDisplayFlagsByName(name);
}

int CGridBlockReport::GetColourIdByName(const QString& name) const
{
    static const std::pair<const char*, ColumnId> kLike[] = {
        {"涨幅(%)", Column::ChangePercent},   {"权涨幅(%)", Column::ChangePercent}, {"成交量", Column::Volume},
        {"成交金额", Column::Amount},         {"成交比率(%)", Column::Turnover},    {"换手率(%)", Column::Turnover},
        {"市盈率(%)", Column::PriceEarnings},
    };
    for (const auto& [heading, id] : kLike) {
        if (const GridColumnDef* def = name == heading ? GetColumnDef(id) : nullptr)
            return def->colorId;
    }
    return CGridReportAnalysisBase::GetColourIdByName(name);
}

void CGridBlockReport::SortByColumnId(int columnId)
{
    const bool byText = columnId == FindColumnByName("领涨股票") || columnId == FindColumnByName("领跌股票");
    if (!byText || Order().empty())
        return CGridReportAnalysisBase::SortByColumnId(columnId);
    const bool ascending = ViewState().sortDirection;
    const auto key = [&](const StockRecord* block) { return GetCellText(FindCells(block->stockCode), columnId); };
    // The descending case swaps the operands instead of negating the comparison: a negated one
    // would be true for equal names, which breaks the ordering that the sort demands. Equal names
    // keep their former order.
    std::ranges::stable_sort(Order(), [&](const StockRecord* a, const StockRecord* b) {
        return ascending ? key(a) < key(b) : key(b) < key(a);
    });
    m_stockSort.columnId = columnId;
    ShowRows();
}

// Commands and keys

std::vector<std::pair<int, QString>> CGridBlockReport::AnalysisMenu(bool emptyGridMenu) const
{
    std::vector<std::pair<int, QString>> items{{Command::ChooseCategory, "选择股票分类"},
                                               {Command::HotBlockReport, "重新计算"}};
    // Without rows there is no leading stock to open.
    if (!emptyGridMenu)
        items.insert(items.end(),
                     {{Command::OpenLeadingFaller, "打开领跌股票"}, {Command::OpenLeadingRiser, "打开领涨股票"}});
    return items;
}

const StockRecord* CGridBlockReport::FindLeadingStock(bool rising) const
{
    const int column = FindColumnByName(rising ? "领涨股票" : "领跌股票");
    const StockRecord* block = GetFocusStock();
    const QString name = block && column >= 0 ? GetCellText(FindCells(block->stockCode), column) : QString();
    // An empty cell opens nothing; a name that the code table no longer knows opens the default stock.
    return name.isEmpty() ? nullptr : FindStockRecord(name, kAnyMarket, SearchBy::Name, Fallback::DefaultStock);
}

int CGridBlockReport::OnAnalysisCommand(int commandId)
{
    if (commandId == Command::OpenLeadingRiser || commandId == Command::OpenLeadingFaller) {
        if (const StockRecord* stock = FindLeadingStock(commandId == Command::OpenLeadingRiser))
            emit StockActivated(*stock);
        return 1;
    }
    if (CGridReportAnalysisBase::OnAnalysisCommand(commandId) < 0)
        return -1;
    if (commandId == Command::ChooseCategory)
        ChooseCategory();
    else if (commandId == Command::HotBlockReport)
        Start(Command::HotBlockReport);
    return 1;
}

void CGridBlockReport::ChooseCategory()
{
    if (!ChooserHook() || CGridReportAnalysisBase::OnAnalysisCommand(Command::ChooseCategory) < 0)
        return;
    QStringList categories{kAllSystemBlocks};
    categories << GetBlockData().categories;
    if (const std::optional<QString> chosen = ChooserHook()(this, categories)) {
        SetCategoryName(*chosen);
        Recalculate();
    }
}

void CGridBlockReport::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Accepting the event ends these keys here; Qt would pass an ignored key on to the parent
    // widget. Ctrl+P is matched with further modifiers too, since only the Ctrl bit is tested.
    const bool swallowed = key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_F5 || key == Qt::Key_F10 ||
                           (key == Qt::Key_P && event->modifiers() & Qt::ControlModifier);
    if (swallowed)
        return event->accept();
    CGridReportAnalysisBase::keyPressEvent(event);
}

void CGridBlockReport::SetProgress(const QString& text, double position)
{
    CProgressDlg* dialog = Progress();
    if (!dialog)
        return;
    // An empty text keeps the last message and a negative position keeps the bar where it is, so
    // callers can change one without the other.
    if (!text.isEmpty())
        dialog->SetText(text);
    if (position >= 0)
        dialog->SetPos(position);
}

} // namespace kav
