#pragma once

#include "reports/export.h"

#include "comm/records/ticks.h"
#include "reports/detail/detail_grid.h"

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The day's volume at each price (F2), with bars for what was bought and what was sold.
class CGridSpread : public CGridTableDetailBase {
    Q_OBJECT

public:
    explicit CGridSpread(QWidget* parent = nullptr) : CGridTableDetailBase(parent, 1) {}

    QString GetName() const override { return "[F2分价报表]"; }

protected:
    std::vector<ColumnId> GetColumns() const override;
    /// 外盘 and 内盘 are drawn as a number and a bar.
    void SetupColumns(const QString& columnSet) override;
    RequestList BuildRequests(quint8 requestId) override { return BuildTickRequests(requestId); }
    void OnRecords(const Answer& answer) override;
    void OnQuote(const RealTimeEntry& entry) override;
    void OnPushedTicks(const Answer& answer) override;
    int GetRecordCount() const override { return int(m_levels.size()); }
    QString FormatCell(int record, int above, ColumnId id) const override;
    double GetRecordSortKey(int record, ColumnId id) const override;

    void SizeAllColumns() override { SplitBarColumnWidths(); }
    /// Every column fits its texts; 外盘 and 内盘 share what the others leave.
    void SplitBarColumnWidths();
    bool CanMoveColumn(int) const override { return false; }
    bool ShowHorzScrollBar() const override { return false; }
    void resizeEvent(QResizeEvent* event) override;

    void DrawBlock(QPainter& painter, int block, const QRegion& dirty) override;
    /// The table's own painting: plain fixed cells, its own grid lines.
    virtual void PaintGrid(QPainter& painter, const QRegion& dirty);
    void DrawFixedCell(QPainter& painter, const GridItem& item) override;
    /// 外盘 and 内盘 as a number and a bar, scaled to the wider of the day's two ranges.
    void DrawCell(QPainter& painter, const GridItem& item) override;
    void DrawCellContent(QPainter& painter, const GridItem& item) override;
    /// The 内盘 bar grows rightwards from the cell's left, the 外盘 bar leftwards from its right.
    void DrawBarCell(QPainter& painter, const GridItem& item, double smallest, double largest) override;

    struct VolumeRange {
        qint64 innerLow = 0;
        qint64 innerHigh = 0;
        qint64 outerLow = 0;
        qint64 outerHigh = 0;
    };
    /// The smallest and largest inner and outer volume over all levels.
    VolumeRange GetInnerOuterRange() const;

private:
    struct PriceLevel {
        qint32 price = 0;
        qint64 volume = 0;
        qint64 inner = 0; ///< sold at the bid
        qint64 outer = 0; ///< bought at the ask
    };

    /// A real-time quote, `count` times over.
    virtual void AddRealTimeQuote(const RealTimeEntry& entry, int count);
    void AddTicks(std::span<const TickRecord> ticks);
    /// What a tick traded at the bid goes to the inner volume, at the ask to the outer; halves between them.
    static void SplitTickVolume(PriceLevel& level, const TickRecord& tick, qint64 traded);
    /// As for ticks, but the odd unit between bid and ask goes to the outer volume. Indexes have no sides.
    void SplitQuoteVolume(PriceLevel& level, const RealTimeEntry& entry, qint64 traded) const;
    void ClearLevels();
    /// Finds the level or makes it, and adds the volume.
    PriceLevel& AddVolume(qint32 price, qint64 volume);

    std::vector<PriceLevel> m_levels; ///< highest price first
    qint64 m_levelSum = 0;
    quint32 m_dayVolume = 0; ///< as far as it has been counted
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
