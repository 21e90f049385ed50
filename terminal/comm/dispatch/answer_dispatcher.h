#pragma once

#include "comm/export.h"

#include "comm/answer.h"
#include "comm/connection/comm_data_manager.h"
#include "comm/dispatch/answer_unpack.h"
#include "comm/dispatch/init_progress.h"
#include "comm/dispatch/init_requests.h"
#include "platform/owner_token.h"
#include "platform/worker.h"

#include <QPointer>

#include <deque>
#include <functional>
#include <map>
#include <mutex>

KAV_COMM_BEGIN_EXPORTS
namespace kav {

struct MarketBlock;

/// What the program does when a quote server's main settings arrive before they are applied: forget the current
/// information provider without saving that, so that it is chosen again from the new settings. Set once at start-up.
std::function<void()> SetInfoProviderReset(std::function<void()> reset);

/// The road from the connections and the local store to the windows. It greets a server with the request for its
/// initialisation data, unpacks answers, takes those that are meant for the program itself, has the store keep a copy
/// and hands each to the registered windows. While it lives, requests go out through its manager.
class AnswerDispatcher : public QObject {
    Q_OBJECT

public:
    explicit AnswerDispatcher(CCommDataManager& manager, QObject* parent = nullptr);
    ~AnswerDispatcher() override;

    void SendInitDataRequest(ConnectionKind kind, InitMode mode = InitMode::Changes);

    /// One answer as it arrived. `kind` is `NotSet` for one of the local store.
    void OnAnswerData(QByteArrayView packet, ConnectionKind kind);

    /// Seconds since 1970, as the server last told them; 0 before that.
    qint64 ServerTime() const { return m_serverTime; }
    /// In minutes; 0 when Hong Kong quotes are not delayed.
    int HKQuoteDelay() const { return m_hongKongDelay; }

    /// How the initialisation of the connections that the user started is coming along.
    InitProgress& Progress() { return m_progress; }
    /// False for kMarketShanghai or kMarketShenzhen while a new code table of that exchange is on its way in
    /// (one of Shanghai holds back Shenzhen too, until a Shenzhen table follows it or no table is left to come).
    bool IsCodeTableReady(MarketType exchange) const;

signals:
    /// Every answer, before the registered windows get it; for direct connections only.
    void AnswerDistributed(const kav::Answer& answer);
    /// A market's list was renewed.
    void MarketImported(kav::MarketType market);
    /// Code tables, finance figures or previous closes changed, or a server came: pages should ask again.
    void DataRenewed();
    /// A server has sent the stocks of a block.
    void BlockReceived(const QString& name);
    /// A server has sent a formula file, which is kept at the path; the formula library should take it in.
    void FormulaFileReceived(const QString& path);
    /// The system blocks came anew from a server; the block lists should be read again.
    void SystemBlocksRenewed();
    /// A server's text for the user.
    void PromptReceived(const QString& text);
    /// The information tree's entries in "InfoTree.ini" may have changed: after the quote connection has come up,
    /// when the information service announces a change, and when its new list has been written.
    void InfoTreeChanged();
    /// The account texts of `GetAccountTexts` are new.
    void AccountTextsChanged();
    /// For the status bar's data indicator: -1 a connection failed or closed, the part of an answer that has come
    /// while the initialisation window does not follow it, 1 a server that has taken the log-in.
    void DataIndicatorChanged(float value);

private:
    void OnCommEvent(ConnectionKind kind, const CommEvent& event);
    void OnServerConnected(QByteArrayView packet, ConnectionKind kind);
    /// One answer, unpacked: to the windows, or behind the code tables that are on their way in.
    void HandOn(QByteArrayView packet, ConnectionKind kind);
    void Distribute(QByteArrayView packet, ConnectionKind kind);
    /// Hands on, in the order of their coming, the answers that waited for the code tables before them.
    void ReleaseHeldAnswers();
    void HandleSpecialAnswer(const Answer& answer, ConnectionKind kind);
    /// The account, notice and redirection answers, which the pages get as well; gives the answer's type.
    RequestType OnAccountAnswer(const Answer& answer, ConnectionKind kind);
    void QueueInitPacket(QByteArrayView packet, ConnectionKind kind);
    /// The code tables that were asked for have come, or will not.
    void EndInitStep();
    /// The connection's server name, and a colon.
    QString ServerPrefix(ConnectionKind kind) const;
    void InstallSystemBlocksLater(QByteArrayView answer);
    /// 0x0D04: the information service has changed; its list of columns is asked for on the same connection.
    void UpdateInfoTreeFromServer(QByteArrayView answer, ConnectionKind kind);
    void InstallCodeTables(std::vector<MarketBlock> blocks, const QString& prefix, bool pushed);

    /// A code-table answer waiting for the init worker: a copy of the packet, the connection it came on, and the
    /// dispatcher that received it.
    struct QueuedInitPacket {
        QByteArray data;
        ConnectionKind kind{};
        AnswerDispatcher* frame = nullptr;
        /// The same, made on the main thread: the dispatcher's jobs are dropped once it is gone.
        QPointer<QObject> alive;
        QString prefix;
        bool pushed = false;
    };
    /// One run of the init worker: it takes the oldest queued answer, if any, and processes it.
    class CDataInitThread;
    /// The answers that wait for the init worker, oldest first, of every dispatcher; touched only under
    /// `InitQueueMutex`.
    static std::deque<QueuedInitPacket>& InitPacketQueue();
    static std::mutex& InitQueueMutex();
    /// On the init worker: processes the queued answer when it names a dispatcher that is still there.
    static void HandleInitPacket(const QueuedInitPacket& record);
    /// On the init worker: reads the answer's market blocks; the dispatcher installs them on the main thread.
    static void ProcessCodeTablePacket(const QueuedInitPacket& record);
    void AskForOtherServedKinds(ConnectionKind kind);

    CCommDataManager& m_manager;
    OwnerToken m_owner;
    qint64 m_serverTime = 0;
    int m_hongKongDelay = 0;
    InitProgress m_progress;
    /// Requests for code tables that have not been answered.
    int m_pendingInitSteps = 0;
    /// Code-table packets that have been read off the line but are not in the code table yet.
    int m_tablesInFlight = 0;
    struct HeldAnswer {
        QByteArray packet;
        ConnectionKind kind;
    };
    bool m_shanghaiReady = true;
    bool m_shenzhenReady = true;
    /// What came behind such a packet: it was sent for the table that the packet brings.
    std::deque<HeldAnswer> m_heldAnswers;
    Worker m_importWorker{"code-tables"};
    /// Packets of each connection that are being unpacked on the worker.
    std::map<ConnectionKind, int> m_unpacking;
    std::map<ConnectionKind, InlineInflateAllowance> m_inlineAllowance;
    /// Touched by the worker alone, which ends before them.
    std::map<ConnectionKind, InflateRate> m_inflateRates;
    Worker m_unpackWorker{"answer-unpack"};
};

} // namespace kav
KAV_COMM_END_EXPORTS
