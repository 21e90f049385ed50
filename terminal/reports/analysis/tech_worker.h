#pragma once

#include "reports/export.h"

#include "foundation/records/stock_record.h"

#include <QObject>

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

class CTechAnalysisObj;

/// Computes the indicator "BGCALC" over a stock's local day file on a thread of its own, so that the window never
/// waits for it, and hands the first three of its drawn lines over on the main thread as whole numbers.
class TechAnalysisWorker : public QObject {
    Q_OBJECT

public:
    static constexpr char kFormula[] = "BGCALC";
    /// A value above this, no-data among them, is kept as 0.
    static constexpr double kLargest = 100000000;
    /// The lines are built for this many bars before the day file gives their length.
    static constexpr int kDataLength = 8000;

    struct Result {
        StockCode stock{};
        std::array<std::vector<int>, 3> lines{}; ///< one value per bar, oldest first
    };

    TechAnalysisWorker();
    /// Quits and joins the thread.
    ~TechAnalysisWorker() override;

    /// Main thread: asks for the stock's lines. Nothing happens without the formula.
    bool Run(const StockCode& stock);
    /// Ends the thread; the result stays.
    void Quit();
    /// The lines last published, on the main thread.
    const std::optional<Result>& Latest() const { return m_latest; }

signals:
    void Published();

private:
    struct Job {
        StockCode stock;
        /// Bound to the formula on the main thread, where the formula table is; only calculated on the worker.
        std::shared_ptr<CTechAnalysisObj> analysis;
    };

    void Loop(std::stop_token stop);
    static std::optional<Result> Compute(Job& job);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<Job> m_jobs;
    std::optional<Result> m_done; ///< the worker's newest result, until the main thread takes it; under the mutex
    std::optional<Result> m_latest;
    std::jthread m_thread;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
