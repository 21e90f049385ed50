#pragma once

#include "formula/calc/channel_windows.h"

#include <QObject>
#include <QPointer>

// The block statistics of the formula library: the categories of blocks, and for one of them a calculation over the
// stocks of its blocks whose values per stock the library's window then sums up by block. The calculation reports
// here, and its progress shows in the job progress window.
namespace kav {

class BackgroundJobs;

class BlockStatistics : public QObject, public CalcReport {
    Q_OBJECT

public:
    static constexpr char kAllBlocks[] = "所有板块";

    explicit BlockStatistics(BackgroundJobs& jobs);
    ~BlockStatistics() override;

    /// "Compile Data" 22: the window that shows the statistics. Without one the statistics still run and keep their
    /// values.
    void SetWindow(QObject* window) { m_window = window; }

    /// 10 with 0: "所有板块" with every block, then one category for each group of the two block definitions, each
    /// without its blocks until it is expanded.
    void ListCategories();
    /// 10 with the entry: the blocks of the group and their stocks. False for an entry that is not listed.
    bool ExpandCategory(int entry);
    /// The formulas whose values the calculation of the entry takes, one column each.
    bool SetColumns(int entry, const QStringList& columns);
    /// 11: the calculation over the stocks of the entry's blocks. False when nothing was started.
    bool Calculate(int entry);
    /// 12: forgets the categories and the window.
    void Clear();

    /// 13: "单股计算..." over the stocks, then "板块统计..." from 100 on. When the user has closed the window the
    /// calculation is stopped and the statistics window told.
    void ShowProgress(int percent);

    const std::vector<BlockStatEntry>& Entries() const { return m_entries; }
    int CurrentEntry() const { return m_current; }

    /// 15: the values of one stock. A count past the entry's stocks tells the window that the entry is done.
    void OnConditionStats(const ConditionStats& stats) override;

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
