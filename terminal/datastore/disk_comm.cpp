#include "datastore/disk_comm.h"

#include "datastore/answers/received_answers.h"
#include "datastore/files/intraday_file.h"
#include "datastore/store_paths.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/block_convert.h"
#include "foundation/system/run_log.h"

#include <QFileInfo>
#include <QPointer>

#include <thread>

namespace kav {

CQXDiskComm::~CQXDiskComm()
{
    Disconnect();
}

void CQXDiskComm::Connect()
{
    InitLocalDataFolders();
    OpenAllIntradayFiles();
    m_connected = true;
}

CWriteDataManager::CWriteDataManager() : CWriteDataManager(StopLimits{}) {}

CWriteDataManager::CWriteDataManager(StopLimits limits) : m_limits(limits) {}

bool CWriteDataManager::Stop()
{
    m_worker->Cancel();
    if (m_worker->WaitUntilIdleFor(m_limits.round * m_limits.rounds)) {
        m_worker->Stop();
        return true;
    }
    LogError(log_module::kProgram, "WriteDataManager", "写数据线程停止出现异常,位置二");
    // Whoever holds the worker last joins its thread, once the job has ended.
    std::thread([abandoned = std::move(m_worker)]() mutable { abandoned.reset(); }).detach();
    m_worker = std::make_unique<Worker>("store-writer");
    return false;
}

void CQXDiskComm::Disconnect()
{
    m_writer.Stop();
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

void CQXDiskComm::AfterInfoFileStored(const QString& path)
{
    const QFileInfo file(path.toLower());
    if (file.fileName() == "clientversion.ini")
        PostToMainThread(this, [this] { emit ClientVersionReceived(); });
    if (file.completeBaseName() != "sysblock")
        return;
    (file.suffix() == "ini" ? m_hasBlockDefinitions : m_hasBlockData) = true;
    if (!m_hasBlockDefinitions || !m_hasBlockData)
        return;
    m_hasBlockDefinitions = m_hasBlockData = false;
    const BlockConversion job{GetSettingFile("sysblock.ini"), GetSettingFile("sysblock.dat"),
                              GetDataPath(DataPathKind::Block)};
    m_writer.Post([this, job, receiver = QPointer<QObject>(this)](std::stop_token stop) {
        if (ConvertSystemBlocks(job, stop))
            PostToMainThread(receiver, [this] { emit SystemBlocksChanged(); });
    });
}

} // namespace kav
