#pragma once

#include "reports/export.h"

#include "drawbase/channels/block_channel.h"
#include "drawbase/channels/calc_channel.h"
#include "grid/table/grid_table.h"

#include <functional>
#include <memory>
#include <unordered_map>

// The analysis reports: grids whose rows come from a calculation over a range of stocks rather than from quotes.

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The commands of an analysis page's title strip.
namespace analysis_title {
inline constexpr int kRange = 10220;
inline constexpr int kDates = 10222;
inline constexpr int kAddIndicator = 10224;
inline constexpr int kChooseIndicator = 10228;
inline constexpr int kStockPicking = 10237;
inline constexpr int kBasis = 10229;
inline constexpr int kCategory = 10095;
/// The items of its texts.
inline constexpr int kRangeText = 10221;
inline constexpr int kSpanText = 10223;
inline constexpr int kSummaryText = 10225;
} // namespace analysis_title

/// The message that settings commands get during a run.
inline constexpr char kRunningRefusal[] = "对不起，只有在停止当前运行的计算才可更改设置！";

/// One result of one stock: a number shown with its unit, or a text.
struct AnalysisCell {
    bool textOnly = false;
    QString value{};
    QString unit{}; ///< "亿", "万", "千" or empty
    /// The number that the text shows, where the text's sign compares it with a reference.
    bool hasNumber = false;
    double number = 0;

    /// The full value: the number shown, or the text times its unit; 0 for a text.
    double Number() const;
    QString Display() const { return value + unit; }
};

using AnalysisCellMap = std::map<int, AnalysisCell>;

/// How a result column's numbers are written.
enum class ValueKind { None = 0, Price = 1, Percentage = 2, Plain = 3 };

/// The cell of a number of that kind; a price is signed against the previous close (in price units).
AnalysisCell FormatAnalysisNumber(double value, ValueKind kind, double prevClose);

/// The name of a market's sub-type in the code table, such as "上海A股"; empty for a market it lacks.
QString MarketSubtypeName(MarketType type);
/// The display flags of a standard column as its header takes them; without its definition the default mask with the
/// flags given.
int StandardColumnFlags(ColumnId id, int fallback);
/// The working day before the date: Sunday and Monday give the Friday before. 0 for an invalid date.
int WorkingDayBefore(int yyyymmdd);
/// "时间：2012年12月27日", or "时间：从2012年11月7日 到 2012年12月07日" with a start date.
QString FormatSpanText(int startDate, int endDate);

/// The base of the analysis reports. It keeps the range, the span and the columns that a calculation is asked for,
/// gives the calculation channel the request when the run it asks for begins, and takes the stocks' results.
class CGridReportAnalysisBase : public CQXGridTable,
                                public CalcRequestSource,
                                public CalcReport,
                                public StockRangeHolder {
    Q_OBJECT

public:
    /// A column that the report asks the calculation for: a column function with its arguments.
    struct DataItem {
        int id = -1;
        QString name{};
        QString formula{};
        std::vector<double> arguments{};
    };

    explicit CGridReportAnalysisBase(QWidget* parent = nullptr);
    /// A run that still goes on is stopped and waited for.
    ~CGridReportAnalysisBase() override;

    void SetPageParam(const PageParam& page) override;
    void RefreshAfterUpdate(const PageParam& page) override;
    void RequestPageData() override;
    bool JoinsPageRequests() const override { return false; }
    bool CancelSort() override { return false; }
    QString GetGridTitle() const override { return {}; }
    /// "报表分析表格线", which every analysis grid follows.
    int GetGridLineSettingId() const override;
    bool CanToggleColumnSet() const override { return false; }
    void OnClickCell(GridCellId cell, std::optional<bool> direction = {}) override;
    /// The grid orders its own results: every header but "序号" and "雷" sorts, whatever the quote ranking knows.
    bool CanSortColumn(int column) const override;

    std::optional<CalcRequest> OfferCalcRequest(int command, const CalcRequest& asked) final;
    /// The start of a run that the command asks for ("Compile Data" with a start command): the request that the run
    /// goes with, or nothing when none starts. The running flag is set from here on.
    std::optional<CalcRequest> OnCalcMessage(int command, const CalcRequest& asked);
    void OnCalcNotStarted() override;
    void OnCalcProgress(const CalcProgress& progress) override;
    void OnCalcFinished(quint16 flags) override;
    /// The run's end then shows the failure in place of the summary, and keeps the rows that came as they are.
    void OnCalcFailed(quint16 flags, const QString& reason) override;
    void OnCalcColumns(const ColumnRegistration& columns) override;

    /// A command of the title strip. 0.
    virtual int OnTitleCommand(int commandId);
    /// A settings command of the page's menu: -1, with a warning, while a run goes on.
    virtual int OnAnalysisCommand(int commandId);
    /// The report's settings commands go second in the page's report menu, before a separator.
    void AddKindMenuItems(MenuItems& menu, bool emptyGridMenu) override;
    /// Clears the rows and the results; the reports then start their run.
    virtual void Recalculate();
    /// The range dialog; a new range runs the report again.
    void ChooseRange();
    /// The category of a report over blocks; the others have none.
    virtual void ChooseCategory() {}
    /// The date dialog; new dates run the report again. False when it was cancelled.
    bool ChooseDates();
    /// The indicator chooser of the formula library: to add one for 10224, else to choose the one.
    virtual void ChooseIndicator(int commandId);
    /// The condition picking window of the formula library.
    virtual void OpenStockPicking();
    std::vector<NamedValue> StockRange() const override { return m_range; }
    void SetStockRange(const std::vector<NamedValue>& range) override;
    /// The range of a page, a market or a block, over which the report runs again. False for a block page without a
    /// name.
    bool SetRangeFromPage(const PageParam& page);

    bool IsRunning() const { return m_running; }
    /// Why the last run ended on an error; empty after one that did not.
    const QString& RunFailure() const { return m_runFailure; }
    const std::vector<NamedValue>& Range() const { return m_range; }
    void SetRange(std::vector<NamedValue> range);
    int EndDate() const { return m_endDate; }
    /// The working day before the Shanghai market's date; 0 without that market.
    static int DefaultEndDate();
    int StartDate() const { return m_startDate; }
    void SetDates(int startDate, int endDate);
    bool PreciseExRights() const { return m_kindWord & kCalcLocalReadOption; }
    void SetPreciseExRights(bool on);
    int AnalysisKind() const { return m_analysisKind; }
    const std::vector<DataItem>& DataItems() const { return m_items; }
    const std::vector<CalcColumnItem>& CalcItems() const { return m_calcItems; }
    /// Adds the indicator unless one of its name is there. False when it was.
    bool AddCalcItem(const CalcColumnItem& formula);
    /// Whether an indicator of the name, in any case, is chosen.
    bool HasCalcItem(const QString& name) const;
    void ClearCalcItems() { m_calcItems.clear(); }

    /// "股票:" and the range's names.
    QString GetRangeText() const;
    const QString& DateText() const { return m_dateText; }
    const QString& SummaryText() const { return m_summaryText; }
    /// The text of an item of the page's caption strip: the range (10221), the span (10223) or the summary (10225).
    void SetTitleText(int itemId, const QString& text);

    /// The results by stock, and the stocks in the order shown.
    int ResultCount() const { return int(m_results.size()); }
    const std::vector<const StockRecord*>& ResultOrder() const { return m_order; }
    const AnalysisCellMap* FindCells(const StockCode& stock) const;
    /// The result columns after the fixed ones: id and heading.
    const std::vector<ResultColumn>& ResultColumns() const { return m_resultColumns; }
    int FindColumnByName(const QString& name) const;
    virtual int GetColumnKind(int columnId) const;
    /// Saves the shown stocks to the block; "自选板块" puts them at the end of the custom stocks. False for a name
    /// that cannot be a block's.
    bool SaveResultsToBlock(const QString& name);

    virtual void SortByColumnId(int columnId);
    virtual void SortByLastColumn();
    double GetCellNumber(const AnalysisCellMap* cells, int columnId) const;
    QString GetCellText(const AnalysisCellMap* cells, int columnId) const;

signals:
    /// The range, the span or the summary changed.
    void TitleTextsChanged();

protected:
    /// What a run of the command asks for; nothing when no run starts. The running flag is set by the caller.
    virtual std::optional<CalcRequest> PrepareRun(int command, const CalcRequest& asked);
    virtual void BuildDataItems();
    virtual void EndRun() { m_running = false; }
    virtual void ShowSummary() { SetSummaryText({}); }
    virtual void MarkColumnKinds();
    virtual int GetDisplayFlagsByName(const QString& name) const;
    virtual int GetColourIdByName(const QString& name) const;

    void SetupColumns(const QString& columnSet) override;
    void SetRowRange(PageRange page) override;
    /// The report's settings commands in the page's context menu, with their texts.
    virtual std::vector<std::pair<int, QString>> AnalysisMenu(bool emptyGridMenu) const;

    void AddDataItem(const QString& name, const QString& formula, std::vector<double> arguments = {});
    void ClearDataItems() { m_items.clear(); }
    void ClearResults(bool clearRows, bool allStocks);
    /// Orders the stocks shown by a figure or a text of each, as the records of the stored files sort: texts by
    /// their first 63 bytes in the code page.
    void SortOrderByNumber(const std::function<double(const StockRecord&)>& key, bool ascending);
    void SortOrderByText(const std::function<QString(const StockRecord&)>& text, bool ascending);
    /// No rows, no results and the grid's first columns, as before a run.
    void ResetGrid();
    void SetSummaryText(const QString& text);
    virtual void ShowDateText();
    /// The request of a ranking run with the data items, and the indicators when asked.
    CalcRequest MakeRankingRequest(quint16 threadKind, bool withIndicators) const;
    /// Starts the run of the command through the calculation channel, after the present event.
    void StartRun(int command);
    /// Opens a window of the formula library: the picking windows and the indicator chooser.
    void OpenFormulaWindow(int command);
    /// The result columns shown again in their order.
    void SetResultColumns(std::vector<ResultColumn> columns);
    void SetColumnKind(int columnId, ValueKind kind) { m_columnKinds[columnId] = kind; }
    void ClearColumnKinds() { m_columnKinds.clear(); }
    void ShowRows();
    void SetSortColumn(int column, bool ascending);
    std::vector<const StockRecord*>& Order() { return m_order; }
    /// The heading, display flags, colour and width of a result column.
    void DefineColumn(int id, const QString& heading);
    /// Whether a column whose display flags ask for it sorts by the size of its numbers, whatever their sign.
    virtual bool SortsByAbsoluteValue() const { return true; }
    /// The header click's sort: the direction given, or the other one on the sort column, or ascending on a new one.
    void SortOnHeaderClick(GridCellId cell, std::optional<bool> direction);
    /// What a result column's width gives beyond its heading, in characters.
    virtual int HeadingRoomChars() const { return 1; }
    bool ShowsFixedColumnTitles() const override { return true; }
    /// A stock's cells as a stored result has them, without a run.
    void SetStockCells(const StockRecord& stock, AnalysisCellMap cells);

    int m_analysisKind = -1;
    quint16 m_kindWord = 0;

private:
    struct ResultRow {
        StockRecord stock;
        AnalysisCellMap cells;
    };

    void OnStockResult(const CalcStockResult& result);
    void ShowTitleTexts();
    void FillRowCells(int row, const StockRecord* stock);
    void SetupResultColumns(const std::vector<ResultColumn>& columns);

    std::vector<NamedValue> m_range;
    int m_endDate = 0;
    int m_startDate = 0;
    std::vector<DataItem> m_items;
    std::vector<CalcColumnItem> m_calcItems;
    std::unordered_map<StockCode, std::unique_ptr<ResultRow>> m_results;
    std::vector<const StockRecord*> m_order;
    std::vector<ResultColumn> m_resultColumns;
    std::map<int, ValueKind> m_columnKinds;
    bool m_running = false;
    QString m_runFailure;
    QString m_failureOfRun; ///< told while the run goes, taken at its end
    QString m_dateText;
    QString m_summaryText;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
