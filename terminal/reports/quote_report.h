#pragma once

#include "reports/export.h"

#include "grid/table/grid_table.h"

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The quote report: every stock of a market or block, by code or ranked by a quote field.
class CGridTableReport : public CQXGridTable {
    Q_OBJECT

public:
    explicit CGridTableReport(QWidget* parent = nullptr);

    void RefreshAfterUpdate(const PageParam& page) override;
    bool IsQuoteReport() const override { return true; }

    /// Ranks by the column, which moves behind the fixed ones.
    void RankBy(ColumnId id, bool ascending);
    void OnRankingCommand(CommandId command);
    /// The user's ranking item after or before the current ranking, wrapping round; None when it is not among them.
    ColumnId GetAdjacentRankingColumn(bool forward) const;
    ColumnId GetIndicatorSortId() const override { return m_rankingColumn; }

    void OnClickCell(GridCellId cell, std::optional<bool> direction = {}) override;
    bool CancelSort() override;
    bool CanSortColumn(int column) const override;
    void ReloadGrid() override;
    QString GetGridTitle() const override;

protected:
    void SetupColumns(const QString& columnSet) override;
    void OnColumnsMoved() override;
    int GetGridLineSettingId() const override;
    bool SkipCellText(QPainter& painter, const GridItem& item) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplySort();

    ColumnId m_rankingColumn = Column::None;
};

/// The stocks that a report page lists.
std::vector<const StockRecord*> CollectPageStocks(const PageParam& page);

/// The titles that "TableColMap.cfg" gives to columns on that page.
QHash<ColumnId, QString> LoadColumnMap(const PageParam& page);

} // namespace kav
KAV_REPORTS_END_EXPORTS
