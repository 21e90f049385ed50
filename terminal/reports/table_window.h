#pragma once

#include "grid/grid_host.h"
#include "reports/quote_report.h"
#include "reports/report_tabs.h"

namespace kav {

class CSkinScrollBar;
class CWekCoolTab;

/// The part of a page that shows a report: the grid, its scroll bars, and below it the tabs of the page's tab set.
class CTableBaseWnd : public QWidget, public GridScrollHost {
    Q_OBJECT

public:
    explicit CTableBaseWnd(QWidget* parent = nullptr);

    /// Whether it has a grid for that page.
    static bool CanShow(const PageParam& page);

    /// Loads the page's tabs and rows. `RequestData`, or a batch with `BuildPageRequest`, then fetches the quotes.
    void ShowPage(const PageParam& page);
    /// After the code table or a block has changed.
    void Reload();

    CGridTableReport* GetActiveGrid() const { return m_grid; }
    const PageParam& GetPageParam() const { return m_grid->GetPageParam(); }
    const StockRecord* GetCurrentStock() const { return m_grid->GetFocusStock(); }
    /// The text of the selected tab.
    QString GetTitle() const;

    void RequestData() { m_grid->RequestPageData(); }
    RequestList BuildPageRequest(quint8 requestId) { return m_grid->BuildPageRequest(requestId); }
    void OnCommData(const Answer& answer) { m_grid->OnCommData(answer); }

    CNotifyScrollBar* AttachScrollBar(Qt::Orientation bar) override;
    void RecalcLayout() override;

signals:
    void StockActivated(const kav::StockRecord& stock);
    void MenuRequested(const QPoint& globalPosition);
    /// The user chose another tab; its quotes have been asked for.
    void PageChanged(const kav::PageParam& page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnActiveTabChanged(int index);

    std::vector<ReportTabItem> m_items; ///< one for each tab
    CWekCoolTab* m_tabs;
    CSkinScrollBar* m_horizontalBar;
    CSkinScrollBar* m_verticalBar;
    CGridTableReport* m_grid = nullptr;
};

} // namespace kav
