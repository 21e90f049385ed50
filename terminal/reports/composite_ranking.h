#pragma once

#include "reports/export.h"

#include "reports/table_window.h"

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

class CNestedSplitterWnd;

bool IsCompositeRankingPage(const PageParam& page);

/// One of the nine rankings.
struct RankingList {
    const char* title;
    quint16 mask; ///< its bit in requests and answers
    int divisor;
    bool percent;
    bool priceDecimals;                ///< else two
    const char* minuteTitle = nullptr; ///< a ranking over the last minutes is named after their number
};

/// The top of one ranking: name, price and the figure that it ranks by, under the list's title.
class CWekGridTableSpe : public CQXGridTable {
    Q_OBJECT

public:
    explicit CWekGridTableSpe(QWidget* parent = nullptr);

    /// The ranking that the grid shows; without one it asks for nothing and has no title.
    void SetRankingRecord(const RankingList* list);
    const RankingList* GetRankingRecord() const { return m_list; }

    void RefreshAfterUpdate(const PageParam& page) override;
    /// Asks for all nine lists, each as long as this one has room for; nothing without a ranking.
    RequestList BuildPageRequest(quint8 requestId) override;
    void OnCommData(const Answer&) override {}
    using CQXGridTable::IsOwnAnswer;
    /// Takes the part of an answer that holds its own list, and only that: any other mask changes nothing.
    void FillRankingList(const RankingsAnswer& answer);
    QString GetGridTitle() const override { return m_title; }

protected:
    void SetupColumns(const QString& columnSet) override;
    /// The rows anew from the row items.
    void ReloadGrid() override;
    void OnScrolled() override {}
    bool HasCustomHeader() const override { return true; }
    bool DrawCustomHeader(QPainter& painter, const QRect& rect) override;
    bool CanToggleColumnSet() const override { return false; }
    bool ShowVertScrollBar() const override { return false; }
    bool ShowHorzScrollBar() const override { return false; }
    int GetGridLineFlags() const override { return GridFlag::NoLines | GridFlag::StretchColumns; }

private:
    int RowsPerList() const;

    const RankingList* m_list = nullptr;
    QString m_title;
};

/// The nine rankings of a market, three by three. One request fills them all, and the arrow keys run from one to the
/// next.
class CompositeRankingWindow : public CTableBaseWnd {
    Q_OBJECT

public:
    explicit CompositeRankingWindow(QWidget* parent = nullptr);

    bool Suits(const PageParam& page) const override { return IsCompositeRankingPage(page); }
    void ShowPage(const PageParam& page) override;
    QString GetTitle() const override;
    void RequestData() override;
    RequestList BuildPageRequest(quint8 requestId) override { return m_grids.front()->BuildPageRequest(requestId); }
    bool JoinsPageRequests() const override { return false; }
    void OnCommData(const Answer& answer) override;

    /// Row by row.
    const std::vector<CWekGridTableSpe*>& Grids() const { return m_grids; }
    /// The splitter of three rows of three panes that holds the rankings; the user moves its bars.
    CNestedSplitterWnd* GetSplitter() const { return m_splitter; }
    CNotifyScrollBar* AttachScrollBar(Qt::Orientation) override { return nullptr; }
    void RecalcLayout() override;

signals:
    /// An accepted answer that asks to be asked again: bit 0 of its byte 17.
    void RefreshWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// False for a key that stays within the active grid.
    bool MoveFocusBetweenGrids(int key);
    void Activate(CQXGridTable* grid, int row);

    std::vector<CWekGridTableSpe*> m_grids;
    CNestedSplitterWnd* m_splitter; ///< a child; it holds the grids
    QTimer m_resizeTimer;           ///< the lists are asked for anew once the size has settled
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
