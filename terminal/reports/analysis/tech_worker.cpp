#include "reports/analysis/tech_worker.h"

#include "chart/indicator/tech_analysis_obj.h"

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
    // The formula table is the main thread's: the worker gets the analysis bound to the formula, which only the
    // calculation then reads.
    if (!m_thread.joinable() || !GetHostTables().FindFormula(FormulaKind::Tech, kFormula))
        return false;
    auto analysis = std::make_shared<CTechAnalysisObj>();
    // A formula that does not compile would be looked for again by the calculation, off the main thread.
    if (!analysis->SetFormulaByName(kFormula, FormulaKind::Tech) ||
        analysis->Property().TestFlag(LineProperty::FormulaMissing))
        return false;
    analysis->BuildLines(kDataLength);
    {
        const std::scoped_lock lock(m_mutex);
        m_jobs.push_back({stock, std::move(analysis)});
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

std::optional<TechAnalysisWorker::Result> TechAnalysisWorker::Compute(Job& job)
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
    job.analysis->Recalc(source);
    // The first three lines that have values and are drawn, in line order.
    std::vector<const FormulaLine*> drawn;
    for (const FormulaLine& line : job.analysis->Lines()) {
        if (!line.IsEmpty() && line.TestStyle(FormulaLine::Drawn))
            drawn.push_back(&line);
    }
    Result result{.stock = job.stock};
    if (drawn.size() < result.lines.size())
        return std::nullopt;
    for (size_t line = 0; line < result.lines.size(); ++line) {
        // Sized by the bars that the file has.
        std::vector<int>& values = result.lines[line];
        values.reserve(bars.size());
        for (int bar = 0; bar < int(bars.size()); ++bar) {
            const double at = drawn[line]->GetValue(bar);
            values.push_back(at > kLargest ? 0 : int(std::trunc(at)));
        }
    }
    return result;
}

} // namespace kav
