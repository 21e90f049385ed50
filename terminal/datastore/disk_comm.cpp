/*
 * Serves requests from local files behind a connect, send and disconnect interface, and manages a
 * queue and state for a background writer. `Connect` must come first, since both forms of
 * `SendData` refuse to work without it. Requests go to the local dispatcher, which hands its
 * answers to the `Answered` signal, while received answers are saved and may set off follow-up
 * work on version lists and system blocks. The writer manager guards its state and its queue with
 * separate timed locks, so its operations can fail instead of hanging.
 */
#include "datastore/disk_comm.h"

#include "datastore/answers/received_answers.h"
#include "datastore/files/intraday_file.h"
#include "datastore/store_paths.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/block_convert.h"
#include "foundation/system/run_log.h"
#include "platform/worker.h"

#include <QFileInfo>

#include <atomic>
#include <thread>

namespace kav {

CQXDiskComm::~CQXDiskComm()
{
    Disconnect();
}

// The folders come first, because the intraday files are opened inside the data folders.
void CQXDiskComm::Connect()
{
    InitLocalDataFolders();
    OpenAllIntradayFiles();
    m_connected = true;
}

CWriteDataManager::CWriteDataManager() : CWriteDataManager(StopLimits{}) {}

CWriteDataManager::CWriteDataManager(StopLimits limits) : m_limits(limits) {}

// The stop comes before the draining, so that a writer which answers has ended when the queue is
// emptied.
CWriteDataManager::~CWriteDataManager()
{
    Stop();
    DrainQueue();
}

bool CWriteDataManager::SetState(State state)
{
    if (!m_stateLock.try_lock_for(m_limits.lockWait))
        return false;
    m_state = state;
    m_stateLock.unlock();
    return true;
}

std::optional<CWriteDataManager::State> CWriteDataManager::GetState()
{
    if (!m_stateLock.try_lock_for(m_limits.lockWait))
        return std::nullopt;
    const State state = m_state;
    m_stateLock.unlock();
    return state;
}

// Works in two phases: it sets the stop request, retrying while the lock is busy, then polls until
// the writer reports that it has ended. A state other than running returns 1 at once, even when a
// stop has already been requested.
int CWriteDataManager::Stop()
{
    const auto state = GetState();
    if (!state)
        return 0;
    if (*state != kRunning)
        return 1;
    const auto logFault = [](const char* description) {
        LogError(log_module::kProgram, "WriteDataManager", description);
    };
    // The lock is never held across a pause, so that the writer can answer between the tries.
    int attempt = 0;
    for (; attempt < m_limits.attempts && !SetState(kStopRequested); ++attempt)
        std::this_thread::sleep_for(m_limits.pause);
    // Only logged: the second phase still runs, as the writer may end by itself.
    if (attempt == m_limits.attempts)
        logFault("写数据线程停止出现异常,位置一");
    // A lock that cannot be had gives no state and counts as a miss. With the default limits and a
    // free lock, 102 checks with 101 pauses of 500 ms wait about 50 seconds.
    for (int miss = 0;; ++miss) {
        if (GetState() == kNotRunning)
            return 1;
        if (miss + 1 >= m_limits.attempts) {
            logFault("写数据线程停止出现异常,位置二");
            return 1;
        }
        std::this_thread::sleep_for(m_limits.pause);
    }
}

// The buffer is taken over in any case: when the lock cannot be had, it is destroyed with the
// parameter and the caller cannot try again with it.
bool CWriteDataManager::Enqueue(std::unique_ptr<QByteArray> buffer)
{
    if (!m_queueLock.try_lock_for(m_limits.lockWait))
        return false;
    m_queue.push_back(std::move(buffer));
    m_queueLock.unlock();
    return true;
}

std::unique_ptr<QByteArray> CWriteDataManager::TakeOldest()
{
    if (!m_queueLock.try_lock_for(m_limits.lockWait))
        return nullptr;
    std::unique_ptr<QByteArray> oldest;
    if (!m_queue.empty()) {
        oldest = std::move(m_queue.front());
        m_queue.pop_front();
    }
    m_queueLock.unlock();
    return oldest;
}

void CWriteDataManager::DrainQueue()
{
    // The lock is taken anew for each buffer and released before the buffer is freed, so other
    // threads can get at the queue in between.
    while (m_queueLock.try_lock_for(m_limits.lockWait)) {
        if (m_queue.empty()) {
            m_queueLock.unlock();
            return;
        }
        std::unique_ptr<QByteArray> oldest = std::move(m_queue.front());
        m_queue.pop_front();
        m_queueLock.unlock();
        oldest.reset();
    }
}

CWriteDataManager& GetWriteDataManager()
{
    static CWriteDataManager manager;
    return manager;
}

void CQXDiskComm::Disconnect()
{
    // Clearing the flag in the same step makes a second call do nothing, as when the destructor
    // follows an explicit `Disconnect`.
    if (std::exchange(m_connected, false))
        CloseAllIntradayFiles();
}

bool CQXDiskComm::SendData(QByteArrayView request, LocalReadMode mode)
{
    m_lastError.clear();
    if (!m_connected)
        m_lastError = "非法的通讯句柄";
    else if (DispatchLocalRequest(request, mode, [this](const QByteArray& answer) { emit Answered(answer); }))
        return true;
    else
        m_lastError = "一般性错误";
    return false;
}

bool CQXDiskComm::SendData(const DiskRequest& request)
{
    m_lastError.clear();
    if (!m_connected) {
        m_lastError = "非法的通讯句柄";
        return false;
    }
    // A length beyond the data is no data.
    const bool hasData = !request.data.isNull() && request.length > 0 && request.length <= request.data.size();
    const QByteArrayView data = hasData ? request.data.first(request.length) : QByteArrayView();
    switch (request.kind) {
    case DiskRequest::kStoreAnswer:
        // `mode` must repeat the length, otherwise nothing is saved. The error text is set in
        // either case, so the caller cannot tell a saved answer by the result.
        if (hasData && request.mode == request.length)
            AfterInfoFileStored(SaveReceivedAnswer(data));
        m_lastError = "一般性错误";
        return false;
    case DiskRequest::kNoOperation: m_lastError = "一般性错误"; return false;
    case DiskRequest::kReadLocal:
        return SendData(data, request.mode == 0 ? LocalReadMode::InformationOnly : LocalReadMode::Everything);
    default: return SendData(data, LocalReadMode::Everything);
    }
}

int CQXDiskComm::AfterInfoFileStored(const QString& path)
{
    // Lower case makes the name tests below ignore case. An empty path matches neither name and
    // gives 0.
    const QFileInfo file(path.toLower());
    if (file.fileName() == "clientversion.ini") {
        PostToMainThread(this, [this] { emit ClientVersionReceived(); });
        return 1;
    }
    if (file.completeBaseName() != "sysblock")
        return 0;
    (file.suffix() == "ini" ? m_hasBlockDefinitions : m_hasBlockData) = true;
    // The halves may come in either order, and the same half twice still waits for the other. Any
    // suffix but "ini" counts as the data half.
    if (!m_hasBlockDefinitions || !m_hasBlockData)
        return 0;
    // Reset before the conversion, so that the next one needs a fresh pair even if this one fails.
    m_hasBlockDefinitions = m_hasBlockData = false;
    const BlockConversion job{GetSettingFile("sysblock.ini"), GetSettingFile("sysblock.dat"),
                              GetDataPath(DataPathKind::Block)};
    // The caller waits for the conversion, so that the blocks are whole before the next answer is handled.
    std::atomic<int> done = 0;
    bool converted = false;
    std::thread conversion([&] {
        converted = ConvertSystemBlocks(job);
        done = 1;
    });
    while (done != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A thread must be joined before its object is destroyed. The join also makes `converted` safe
    // to read here.
    conversion.join();
    if (converted)
        emit SystemBlocksChanged();
    return 1;
}

} // namespace kav
