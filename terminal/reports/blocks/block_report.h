#pragma once

#include "reports/export.h"

#include "reports/analysis/analysis_grid.h"
#include "reports/blocks/block_data.h"
#include "reports/blocks/block_store.h"
#include "uikit/dialogs/progress_dialog.h"

#include <QTimer>

#include <functional>
#include <thread>

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The hot-block report ("热门板块分析"): the blocks of a category ranked by ten figures of their members' quotes.
/// A run reads the blocks anew, then shows the stored result of the last hour, or asks for the quotes of every member
/// in one request and has the calculation thread compute the figures; a complete run is stored.
class CGridBlockReport : public CGridReportAnalysisBase {
    Q_OBJECT

public:
    /// Lets the user choose a category among those named; the chosen one, or nothing when cancelled. Set where the
    /// program joins its folders; without one the report offers no choice.
    using CategoryChooser = std::function<std::optional<QString>(QWidget* owner, const QStringList& categories)>;
    static CategoryChooser SetCategoryChooser(CategoryChooser chooser);

    static constexpr std::chrono::milliseconds kQuoteTimeout{30000};

    explicit CGridBlockReport(QWidget* parent = nullptr);
    /// A block update that still goes on is stopped and joined.
    ~CGridBlockReport() override;

    /// Starts a run of the command (`kOpen` or `kRecalculate`): the blocks are read first.
    void Start(int command);
    /// Ends the update or the wait for quotes, closing the progress window.
    void Stop();

    bool IsUpdating() const { return m_updater.joinable(); }
    bool IsWaitingForQuotes() const { return m_waitingForQuotes; }
    /// How long the report waits for its quotes; 30 seconds unless changed.
    void SetQuoteTimeout(std::chrono::milliseconds timeout) { m_quoteTimer.setInterval(timeout); }
    const QString& CategoryName() const { return m_categoryName; }
    void SetCategoryName(const QString& name);
    const BlockReportStore& Store() const { return m_store; }
    /// The focused row's leading stock of that column, as the context commands open it: nothing for an empty cell,
    /// the default stock for a name that the code table lacks.
    const StockRecord* FindLeadingStock(bool rising) const;

    void Recalculate() override;
    int OnAnalysisCommand(int commandId) override;
    /// The category dialog; a new category shows its blocks.
    void ChooseCategory() override;
    void OnCommData(const Answer& answer) override;
    void OnCalcProgress(const CalcProgress& progress) override;
    void OnCalcFinished(quint16 flags) override;
    void OnCalcNotStarted() override;
    void SortByColumnId(int columnId) override;

    /// The quote request of the stocks, or of every member of every block, each once, when none are given; empty
    /// without members.
    QByteArray GetRequestData(std::vector<StockCode> stocks, quint8 requestId) const;
    /// A part of a long answer has come (`part` of it, from 0 to 1): while the report waits for its quotes, its bar
    /// moves towards the end and the wait starts again. The data is taken when the answer is whole.
    void OnPartialAnswer(double part);
    QString GetGridTitle() const override { return "[热门板块分析报表]"; }

    /// Stamps and writes the store; false when it could not be written.
    bool SaveAs(const QString& path = {});
    /// Reads the store and puts its results into the grid; false, with the grid as it was, when it could not.
    bool OpenFrom(const QString& path = {});

protected:
    std::optional<CalcRequest> PrepareRun(int command, const CalcRequest& asked) override;
    void BuildDataItems() override;
    /// Nothing: the report has no span of days.
    void ShowDateText() override {}
    void MarkColumnKinds() override;
    int GetDisplayFlagsByName(const QString& name) const override;
    int GetColourIdByName(const QString& name) const override;
    std::vector<std::pair<int, QString>> AnalysisMenu(bool emptyGridMenu) const override;
    void SetupColumns(const QString& columnSet) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void StartBlockUpdate();
    /// The worker's part: it reads the blocks into lists of its own and hands them to the report when done.
    void BlockUpdateThread(std::stop_token stop);
    void OnBlocksRead(std::optional<BlockData> data);
    void RefreshBlockReport();
    void RequestNowData();
    void OnNowData(const Answer& answer);
    void OnQuoteTimeout();
    void ShowCategoryRows();
    /// Whether the blocks are read and the current category is among them.
    bool HasCurrentCategory() const;
    /// A report that has no blocks to show yet recalculates, when it is online.
    void RecalculateWithoutCategory();
    void ShowStore();
    CProgressDlg* Progress() const { return m_progress.Get(); }
    void SetProgress(const QString& text, double position);
    std::vector<ResultColumn> ReportColumns() const;

    QString m_categoryName = kAllSystemBlocks;
    bool m_waitingForQuotes = false;
    bool m_loaded = false;
    int m_expectedBlocks = 0; ///< of the calculation that runs: blocks with members
    int m_doneBlocks = 0;
    BlockReportStore m_store;
    DialogSlot<CProgressDlg> m_progress;
    QTimer m_quoteTimer;
    /// Last, so that it is joined before the rest goes.
    std::jthread m_updater;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
