#pragma once

#include "reports/export.h"

#include "platform/files.h"
#include "reports/analysis/analysis_grid.h"

#include <map>

// The result of the hot-block report's last run, kept in "BlockReport.dat" so that the report shows it again within
// the hour instead of asking for every block's quotes anew.

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// One block's result: its record in the block market and its cells.
struct BlockReportItem {
    StockRecord block{};
    AnalysisCellMap cells{};
};

class BlockReportStore {
public:
    static constexpr qint32 kMagic = 1001;
    static constexpr int kValidMinutes = 60;

    /// Stamped with the time of its making.
    BlockReportStore();

    /// From another day, or at least `minutes` later in hours and minutes of the clock: the hhmm values are
    /// subtracted, so that 60 minutes means a difference of 100.
    bool IsStale(int minutes) const;
    /// The magic, a second reserved word that is not negative, some items and fresh for an hour.
    bool IsValid() const;

    /// Puts the block's result under its code, replacing the cells of one that is there.
    void SetItem(const StockRecord& block, const AnalysisCellMap& cells);
    const BlockReportItem* FindItem(const QString& code) const;
    const std::map<QString, BlockReportItem>& Items() const { return m_items; }
    void Clear() { m_items.clear(); }
    /// The magic, today's date and the time now, and 0 in both reserved words.
    void Stamp();

    int Date() const { return m_date; }
    int Time() const { return m_time; }
    const std::vector<qint32>& IntList() const { return m_intList; }

    QByteArray Write() const;
    /// All or nothing: a file that ends early, or whose counts exceed what it holds, gives nothing.
    static std::optional<BlockReportStore> Read(QByteArrayView bytes);

    /// Replaces the file as a whole.
    Status Save(const QString& path) const;
    /// False, with the store unchanged, when the file is missing or damaged; a damaged one is reported once.
    bool Load(const QString& path);

    /// "BlockReport.dat" in the settings folder.
    static QString DefaultPath();

private:
    qint32 m_magic = kMagic;
    qint32 m_date = 0;
    qint32 m_time = 0;
    qint32 m_reserved1 = 0;
    qint32 m_reserved2 = 0;
    std::vector<qint32> m_intList;
    std::map<QString, BlockReportItem> m_items;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
