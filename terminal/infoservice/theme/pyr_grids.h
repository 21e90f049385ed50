#pragma once

#include "infoservice/export.h"

#include "infoservice/theme/pyr_records.h"
#include "reports/quote_report.h"
#include "reports/table_window.h"

#include <QTimer>

#include <memory>

KAV_INFOSERVICE_BEGIN_EXPORTS
namespace kav {

class CChildFramePyr;
class CQXDataTip;
class CViewPyrPane;

/// Whether the code tables of Shanghai and Shenzhen are complete (see `SetCodeTableQuery`).
bool AreCodeTablesReady();

/// The base of the page's three grids: the report grid's columns, drawing, scrolling and paging, with the focus
/// change handed to the other panes of the page 80 ms after the focus stopped moving.
class CGridTablePyrBase : public CGridTableReport {
    Q_OBJECT

public:
    explicit CGridTablePyrBase(QWidget* parent = nullptr);

    /// Keeps (a, b) and (re)starts the 80 ms of the focus change.
    void ScheduleFocusChange(int a, int b);
    /// The focus change itself; nothing here.
    virtual void OnFocusChanged(int /*a*/, int /*b*/) {}
    /// The 80 ms after the last move of the focus: the focus change with the kept (a, b).
    void OnTimer();
    /// The page's kind: 273, 274 or 275.
    PageKind Kind() const { return GetPageParam().kind; }
    /// Who the grid's requests are sent for, and whose answers come back to it.
    std::uint32_t Owner() const { return MakeRequestHead(RequestType::None, 0).owner; }

    const Font& GetCellFont(int row, int column) const override;
    bool CanSortColumn(int column) const override;
    void OnVScroll(ScrollCode code, int position) override;
    /// The request that a pane's part gives for an item (a theme id); none here.
    virtual RequestList BuildItemRequest(quint8 /*requestId*/, std::int32_t /*item*/) { return {}; }
    /// The stock that a row shows; none for row 0 or less.
    const StockRecord* RowStock(int row) const;

protected:
    /// Gives the row the record of that index of the grid's own list.
    virtual void FillRow(int /*row*/, int /*dataIndex*/) {}
    void SetRowRange(PageRange page) override;
    void OnScrolled() override {}
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    /// The page view around the grid, and its frame.
    CViewPyrPane* GetPane() const;
    CChildFramePyr* GetPyrFrame() const;
    /// The grid's page is the one in front.
    bool IsFrontPage() const;
    /// The answer is the service's, current and addressed to the grid.
    std::optional<PyrAnswer> ParseOwnAnswer(const Answer& answer) const;
    /// The quote request (0x0201) of the stocks of the visible rows; empty without rows.
    QByteArray BuildVisibleQuoteRequest(quint8 requestId) const;
    /// Sets the cell of the column id, where the grid shows it.
    void SetColumnText(int row, ColumnId id, const QString& text, int flags = 0);
    /// Fits the columns to the texts of the first rows that came.
    void FitColumnsOnce();

    /// The 80 ms timer of the focus change.
    QTimer m_focusTimer;
    /// 200 ms steps of retry and refresh.
    QTimer m_retryTimer;

private:
    int m_focusA = 0;
    int m_focusB = 0;
    bool m_columnsFitted = false;
};

/// The themes of the day (page kind 273), in the service's order.
class CGridTablePyrNews final : public CGridTablePyrBase {
    Q_OBJECT

public:
    explicit CGridTablePyrNews(QWidget* parent = nullptr);

    void RefreshAfterUpdate(const PageParam& page) override;
    /// 769 under a new request id, sent alone.
    void RequestPageData() override;
    RequestList BuildPageRequest(quint8 requestId) override;
    bool JoinsPageRequests() const override { return false; }
    void OnCommData(const Answer& answer) override;
    /// The focused theme to the other panes, which send their requests about it in one batch.
    void OnFocusChanged(int a, int b) override;
    const std::vector<ThemeRecord>& Records() const { return m_records; }

protected:
    void FillRow(int row, int dataIndex) override;
    void SetupColumns(const QString& columnSet) override;
    /// Another page of rows: the focus change for the row now in focus.
    void OnScrolled() override;

private:
    std::vector<ThemeRecord> m_records;
};

/// The stocks that the focused theme affects (page kind 275): a report of its own list.
class CGridTableAffectedStock final : public CGridTablePyrBase {
    Q_OBJECT

public:
    explicit CGridTableAffectedStock(QWidget* parent = nullptr);
    ~CGridTableAffectedStock() override;

    void RefreshAfterUpdate(const PageParam& page) override;
    /// 770 for the theme; nothing without one.
    RequestList BuildItemRequest(quint8 requestId, std::int32_t theme) override;
    RequestList BuildPageRequest(quint8 requestId) override;
    /// The quotes of the visible rows, pushed from then on, while the page is in front.
    void RequestPageData() override;
    void OnCommData(const Answer& answer) override;

protected:
    void SetRowRange(PageRange page) override;
    void SetupColumns(const QString& columnSet) override;
    void OnScrolled() override;

private:
    void TakeStocks(const std::vector<StockCode>& codes);

    std::vector<std::unique_ptr<StockRecord>> m_stocks; ///< copies, in the service's order
};

/// The viewpoints on stocks (page kind 274), with their quotes.
class CGridTablePyrViewPoint final : public CGridTablePyrBase {
    Q_OBJECT

public:
    explicit CGridTablePyrViewPoint(QWidget* parent = nullptr);
    ~CGridTablePyrViewPoint() override;

    void RefreshAfterUpdate(const PageParam& page) override;
    /// 774, once the code tables are complete; else again in 200 ms.
    void RequestPageData() override;
    /// The list (774), or in single mode the quotes of the visible rows.
    RequestList BuildModeRequest(quint8 requestId, bool single) const;
    RequestList BuildPageRequest(quint8 requestId) override { return BuildModeRequest(requestId, false); }
    bool JoinsPageRequests() const override { return false; }
    std::vector<StockCode> CollectVisibleStocks() const override;
    void OnCommData(const Answer& answer) override;
    /// The charts to the focused row's stock; with a = 1 also the quotes of the visible rows.
    void OnFocusChanged(int a, int b) override;
    CQXDataTip* Tip() const { return m_tip; }
    const std::vector<ViewpointRecord>& Records() const { return m_records; }

protected:
    void FillRow(int row, int dataIndex) override;
    void SetupColumns(const QString& columnSet) override;
    /// Another page of rows: the focus change with the quotes of the rows now in sight.
    void OnScrolled() override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void WriteQuote(const RealTimeEntry& entry, int flags);

    CQXDataTip* m_tip;
    std::vector<std::unique_ptr<StockRecord>> m_stocks;
    std::vector<ViewpointRecord> m_records;
};

/// The table window of a list of the page: window id 101 for the lists, 102 for the affected stocks, no tab strip;
/// it makes the grid that serves the page's kind.
class CPyrTableWnd final : public CTableBaseWnd {
    Q_OBJECT

public:
    CPyrTableWnd(PageKind kind, int windowId, QWidget* parent);

    int GetWindowId() const { return m_windowId; }
    bool Suits(const PageParam& page) const override { return page.kind == m_kind; }
    void ShowPage(const PageParam& page) override;
    QString GetTitle() const override;
    CGridTablePyrBase* Grid() const;
    /// A pane's request for an item, by the grid's page-request builder.
    RequestList BuildItemRequest(quint8 requestId, std::int32_t item);

private:
    PageKind m_kind;
    int m_windowId;
};

/// The tab titles of the page kinds 273, 274 and 275.
QString PyrTabTitle(PageKind kind);

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
