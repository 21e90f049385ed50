#include "reports/analysis/tech_worker.h"

#include "datastore/store_paths.h"
#include "formula/data/local_provider.h"
#include "formula/language/evaluator.h"
#include "formula/language/host_tables.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <QPointer>

#include <cmath>
#include <utility>

namespace kav {

TechAnalysisWorker::TechAnalysisWorker() : m_thread([this](std::stop_token stop) { Loop(stop); }) {}

TechAnalysisWorker::~TechAnalysisWorker()
{
    Quit();
}

bool TechAnalysisWorker::Run(const StockCode& stock)
{
    // The formula table is the main thread's: the worker gets the compiled formula.
    const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, kFormula);
    std::shared_ptr<const CompiledFormula> compiled = formula ? formula->Compile().formula : nullptr;
    if (!compiled || !m_thread.joinable())
        return false;
    {
        const std::scoped_lock lock(m_mutex);
        m_jobs.push_back({stock, std::move(compiled)});
    }
    m_wake.notify_one();
    return true;
}

void TechAnalysisWorker::Quit()
{
    if (!m_thread.joinable())
        return;
    m_thread.request_stop();
    m_wake.notify_all();
    m_thread.join();
}

void TechAnalysisWorker::Loop(std::stop_token stop)
{
    while (true) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); }))
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        std::optional<Result> result = Compute(job);
        if (!result)
            continue;
        // Handed over under the lock and taken on the main thread, where the readers are.
        {
            const std::scoped_lock lock(m_mutex);
            m_done = std::move(result);
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                std::optional<Result> done;
                {
                    const std::scoped_lock lock(m_mutex);
                    done = std::exchange(m_done, std::nullopt);
                }
                if (!done)
                    return; // taken by the call posted before
                m_latest = std::move(done);
                emit Published();
            },
            Qt::QueuedConnection);
    }
}

std::optional<TechAnalysisWorker::Result> TechAnalysisWorker::Compute(const Job& job)
{
    FormulaDataProvider& files = GetLocalFormulaData();
    const std::vector<KLineRecord> bars = files.ReadBars(job.stock, Period::Day, 0);
    if (bars.empty()) {
        // An empty day file is a result of no bars; without a file there is none.
        const QString path = BuildDataFilePath(job.stock, DataFileKind::Day);
        return !path.isEmpty() && FileExists(path) ? std::optional(Result{.stock = job.stock}) : std::nullopt;
    }
    CQXDataSource source(&files);
    source.SetStockInfo(job.stock);
    source.LoadDayRecords(bars, {.price = files.PriceUnit(job.stock)});
    FormulaEvaluator evaluator(job.formula, source);
    Result result{.stock = job.stock};
    size_t line = 0;
    for (int output = 0; output < std::ssize(job.formula->outputs) && line < result.lines.size(); ++output) {
        if (!job.formula->outputs[output].drawn)
            continue;
        const EvalSeries value = evaluator.Value(output);
        if (!value.IsSeries())
            continue;
        // Sized by the bars that the file has.
        std::vector<int>& values = result.lines[line++];
        values.reserve(bars.size());
        for (int bar = 0; bar < int(bars.size()); ++bar) {
            const double at = value.At(bar);
            values.push_back(!IsValidValue(at) || at > kLargest ? 0 : int(std::trunc(at)));
        }
    }
    if (line < result.lines.size())
        return std::nullopt;
    return result;
}

} // namespace kav
