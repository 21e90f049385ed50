#pragma once

#include "app/export.h"

#include "drawbase/channels/calc_channel.h"

#include <QObject>
#include <QPointer>

// The block statistics of the formula library: the categories of blocks, and for one of them a calculation over the
// stocks of its blocks whose values per stock the library's window then sums up by block. The calculation reports
// here, and its progress shows in the job progress window.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class BackgroundJobs;

class BlockStatistics final : public QObject, public BlockStatsChannel, public CalcReport {
    Q_OBJECT

public:
    static constexpr char kAllBlocks[] = "所有板块";

    explicit BlockStatistics(BackgroundJobs& jobs);
    ~BlockStatistics() override;

    void SetWindow(QObject* window) override { m_window = window; }
    void ListCategories() override;
    bool ExpandCategory(int entry) override;
    bool SetColumns(int entry, const QStringList& columns) override;
    bool Calculate(int entry) override;
    void Clear() override;
    const std::vector<BlockStatEntry>& Entries() const override { return m_entries; }

    /// 13: "单股计算..." over the stocks, then "板块统计..." from 100 on. When the user has closed the window the
    /// calculation is stopped and the statistics window told.
    void ShowProgress(int percent);

    int CurrentEntry() const { return m_current; }

    /// 15: the values of one stock. A count past the entry's stocks tells the window that the entry is done.
    void OnConditionStats(const ConditionStats& stats) override;
    /// The progress window says why the statistics stopped, and the statistics window takes the entry as not done.
    void OnCalcFailed(quint16 flags, const QString& reason) override;

private:
    BlockStatsWindow* Window() const;
    BlockStatEntry* Entry(int entry);
    static StatBlock MakeBlock(const QString& name);

    BackgroundJobs& m_jobs;
    QPointer<QObject> m_window;
    std::vector<BlockStatEntry> m_entries;
    int m_current = -1;
};

} // namespace kav
KAV_APP_END_EXPORTS
