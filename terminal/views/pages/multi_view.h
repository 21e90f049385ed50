#pragma once

#include "views/export.h"

#include "foundation/time/periods.h"
#include "views/page/cut_page.h"

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// What the panes of a multi-chart page show. Page files store the number.
enum class MultiMode : quint32 { None = 0, Ranking = 256, Stocks = 512, Periods = 2048, TwoLists = 8192 };

class CNestedSplitterWnd;

/// The multi-chart page: a grid of charts, of several stocks or of one stock in several periods, which
/// page together and ask for their data in one batch. It also shows the composite ranking.
class CViewMulti : public CViewCutPage, public GridFrame {
    Q_OBJECT

public:
    explicit CViewMulti(QWidget* parent = nullptr);

    /// Builds the grid of a layout command anew around the stock, its panes in a nested splitter: 29856 several
    /// stocks (rows and columns from the setting "多图组合", "2*2" when empty), 29857 eight periods (2 by 4), 26227 and
    /// 27331 the nine rankings. Without a list, that of the stock's market is paged through. Any other command only
    /// takes the panes and the splitter away; false then.
    bool CreateLayout(CommandId layout, const StockRecord& stock, std::vector<StockCode> stocks = {});
    /// The same for the mode's layout command.
    void CreateLayout(MultiMode mode, const StockRecord& stock, std::vector<StockCode> stocks = {});
    /// Builds the layout of the stored mode again, around the page's stock.
    void RebuildLayout();
    /// A square grid of `side` by `side` charts of the stocks: K-lines of the period, or intraday charts without one.
    void CreateStockGrid(int side, std::optional<Period> period, const StockRecord& stock,
                         std::vector<StockCode> stocks = {});
    /// Two lists side by side, such as A shares and their H shares, in a new grid of 2 x 2 panes: the left column
    /// shows the first list, the right one the second, both at the place of `stock`; intraday charts above, daily
    /// K-lines below. False, with the old panes left, for lists of different or no length or when neither holds the
    /// stock; false too when the splitter cannot take the grid.
    bool BuildPairGrid(const StockCode& stock, std::vector<StockCode> first, std::vector<StockCode> second);
    /// The pair grid's panes take the two lists at the place of `stock`; false outside a pair grid and for lists
    /// that BuildPairGrid refuses.
    bool SetTwoLists(const StockCode& stock, std::vector<StockCode> first, std::vector<StockCode> second);
    MultiMode GetMultiMode() const { return m_mode; }
    /// Columns by rows.
    QSize GetGridSize() const { return m_grid; }
    const std::vector<CViewCutPage*>& GetPanes() const { return m_panes; }
    /// The splitter that holds the panes; in ranking mode the one of the nine rankings.
    CNestedSplitterWnd* GetSplitter() const;
    bool IsActivePane(const CViewCutPage* pane) const;

    void OpenDefaultPage() override;
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    bool StepStock(bool forward) override;
    /// That of the pane that was last clicked.
    const StockRecord* GetCurrentStock() const override;
    std::vector<StockCode> GetPageStockList() const override { return m_stocks; }
    QString GetViewTitle() const override;

    void RequestData() override;
    void OnCommData(const CommEvent& event) override;
    void OnCompileUpdateData(const CompileUpdate& update) override;
    bool RouteKeyToFocusPage(const KeyEvent& key) override;
    void RelayoutAll() override;
    void RunGridCommand(int command) override { RunCommand(command); }
    bool ExecuteCommand(CommandId id) override;
    bool UpdateCommand(CommandState& state) override;

    void Serialize(ArchiveWriter& out) override;
    bool Deserialize(ArchiveReader& in) override;

protected:
    bool ShowsInPlace(const PageParam& page) const override;
    void BeforeOpenStock(const PageParam& page, const OpenOptions& options) override;
    bool OpenStoredPage(const PageParam& page) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int PaneCount() const { return static_cast<int>(m_panes.size()); }
    /// A grid of `grid` new panes in a new splitter; false when the splitter cannot take that grid.
    bool MakePanes(QSize grid);
    /// The old panes go; a grid of new panes in the mode, which then take the stocks. False when the splitter cannot
    /// take the grid.
    bool BuildPaneGrid(MultiMode mode, QSize grid, const StockRecord& stock, std::vector<StockCode> stocks);
    void SetStockList(const StockRecord& stock, std::vector<StockCode> stocks);
    /// Sets the mode word that the page file stores.
    void SetMultiKind(MultiMode mode) { m_mode = mode; }
    /// The panes of a loaded page: of several stocks from the stored list, or of the periods; none for other modes.
    void RebuildLayout(MultiMode mode, std::vector<StockCode> stocks);
    void ReleasePanes();
    void FillPanes();
    bool ShowFrom(int index);
    bool ChangePaneCharts(VirtualKey key);
    void StartRankingRefresh();

    MultiMode m_mode = MultiMode::None;
    QSize m_grid{0, 0};
    CNestedSplitterWnd* m_splitter = nullptr; ///< a child; it holds the panes
    std::vector<CViewCutPage*> m_panes;       ///< row by row
    int m_activePane = 0;
    QTimer m_rankingTimer;
    std::vector<StockCode> m_stocks;
    std::vector<StockCode> m_secondStocks; ///< the right column's list of two lists
    int m_index = 0;                       ///< of the first pane's stock
    std::optional<Period> m_stocksPeriod;  ///< of several stocks; none for intraday charts
};

/// Brings the multi-chart page to the front with the current stock and list of `from`.
bool OpenMultiChart(CViewCutPage& from, MultiMode mode);
/// The same as a square grid of `side` by `side` charts, K-lines of the period or intraday charts.
bool OpenMultiChartGrid(CViewCutPage& from, int side, std::optional<Period> period);
/// The same with two lists that page together (see CViewMulti::BuildPairGrid).
bool OpenPairCharts(CViewCutPage& from, std::vector<StockCode> first, std::vector<StockCode> second);

} // namespace kav
KAV_VIEWS_END_EXPORTS
