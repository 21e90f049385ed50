#include "comm/dispatch/answer_dispatcher.h"

#include "comm/info/info_protocol.h"

#include "comm/containers.h"
#include "comm/dispatch/answer_unpack.h"
#include "comm/dispatch/frame_services.h"
#include "comm/dispatch/server_files.h"
#include "comm/dispatch/special_answers.h"
#include "comm/info/info_tree.h"
#include "comm/records/init_data.h"
#include "foundation/codes/code_table.h"
#include "foundation/records/quote_fields.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/server_settings.h"
#include "foundation/system/run_log.h"
#include "platform/bytes.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace kav {
namespace {

using enum RequestType;

constexpr int kPasswordTextOffset = 24;
constexpr RequestType kNeverCached[] = {UncachedNotice, DataDownload, CodeList,         ShortCodeList,
                                        WatchCodeList,  UncachedPush, OtherUncachedPush};

std::function<void()>& InfoProviderReset()
{
    static std::function<void()> reset;
    return reset;
}

ServerSettingsReceiver ServerListReceiver()
{
    const auto drop = [] {
        for (const KindInfo& info : kKindInfos)
            std::ranges::for_each(CServerSiteList::ListServers(info.kind), CServerSiteList::RemoveServerEntry);
    };
    const auto store = [](const PushedServer& server) {
        const AccountEntry account{server.userId, server.password, !server.password.isEmpty()};
        if (CServerSiteList::WriteServerEntry({server.name, server.host, server.port, account}) && server.port != 0)
            CServerSiteList::SaveServer(server.name, ConnectionKind(server.connectionKind));
    };
    return {.clearInfoProvider = InfoProviderReset(), .dropServerLists = drop, .storeServer = store};
}

QString ExpiryNotice(ByteReader body)
{
    constexpr int kAccountTextSize = 32;
    constexpr int kUserNameSize = 20;
    constexpr int kWarningDays = 30;
    const QString user = body.Skip(kAccountTextSize).Text(kUserNameSize);
    const int days = body.I32();
    if (days < 1 || days > kWarningDays)
        return {};
    return QString("%1您好,您的帐户还有 %2 天将要到期，请关注，谢谢！").arg(user, QString::number(days));
}

} // namespace

std::function<void()> SetInfoProviderReset(std::function<void()> reset)
{
    return std::exchange(InfoProviderReset(), std::move(reset));
}

AnswerDispatcher::AnswerDispatcher(CCommDataManager& manager, QObject* parent) : QObject(parent), m_manager(manager)
{
    connect(&manager, &CCommDataManager::EventOccurred, this, &AnswerDispatcher::OnCommEvent);
    SetServerRoute(&manager);
}

AnswerDispatcher::~AnswerDispatcher()
{
    SetServerRoute(nullptr);
    const std::scoped_lock lock(InitQueueMutex());
    std::erase_if(InitPacketQueue(), [this](const QueuedInitPacket& record) { return record.frame == this; });
}

void AnswerDispatcher::SendInitDataRequest(ConnectionKind kind, InitMode mode)
{
    const KindInfo* info = FindKindInfo(kind);
    if (!info || !m_manager.FindConnectedConnection(kind))
        return;
    // Past the batcher: a page that is just loading must not replace or hold back these requests.
    const RequestList requests = BuildInitRequests(*info, NextRequestId(0), m_owner.Value(), mode);
    if (requests.empty() || m_manager.Send(BuildBatch(requests), kind, false) != ServerRoute::Outcome::Sent)
        return;
    ++m_pendingInitSteps;
    if (const CommThreadData* record = m_manager.GetRecord(kind); record && record->showProgress) {
        const CommThreadData* connected = m_manager.FindConnectedConnection(kind);
        m_progress.Show((connected ? connected->Connection().options.name : QString("未知")) +
                        ":正在传输初始化数据...");
        m_progress.SetPos(0);
    }
}

bool AnswerDispatcher::IsCodeTableReady(MarketType exchange) const
{
    if (exchange == kMarketShanghai)
        return m_shanghaiReady;
    return exchange != kMarketShenzhen || m_shenzhenReady;
}

QString AnswerDispatcher::ServerPrefix(ConnectionKind kind) const
{
    const CommThreadData* record = m_manager.GetRecord(kind);
    return record ? record->Connection().options.name + ':' : QString();
}

void AnswerDispatcher::EndInitStep()
{
    m_pendingInitSteps = std::max(m_pendingInitSteps - 1, 0);
    // Long enough to read that it is done.
    constexpr std::chrono::seconds kLastWords(1);
    if (m_pendingInitSteps == 0 && m_progress.IsShown())
        QTimer::singleShot(kLastWords, this, [this] {
            if (m_pendingInitSteps == 0)
                m_progress.Close();
        });
}

void AnswerDispatcher::OnAnswerData(QByteArrayView packet, ConnectionKind kind)
{
    // Small answers are unpacked at once. Large ones, and everything of the connection that comes behind them, go by
    // the unpacking worker, which hands them back in the order of their coming.
    int& unpacking = m_unpacking[kind];
    if (unpacking == 0) {
        UnpackedAnswers unpacked;
        InlineInflateAllowance& allowance = m_inlineAllowance[kind];
        if (UnpackAnswers(packet, [&](qint64 bytes) { return allowance.Admit(bytes); }, unpacked)) {
            for (QByteArrayView answer : unpacked.answers)
                HandOn(answer, kind);
            return;
        }
    }
    ++unpacking;
    InflateRate* rate = &m_inflateRates[kind];
    m_unpackWorker.Post(
        [this, self = QPointer<QObject>(this), packet = packet.toByteArray(), kind, rate](std::stop_token stop) {
            auto unpacked = std::make_shared<UnpackedAnswers>();
            if (!UnpackAnswers(packet, [&](qint64 bytes) { return rate->Take(bytes, stop); }, *unpacked))
                return;
            PostToMainThread(self, [this, kind, packet, unpacked] {
                --m_unpacking[kind];
                for (QByteArrayView answer : unpacked->answers)
                    HandOn(answer, kind);
            });
        });
}

void AnswerDispatcher::OnCommEvent(ConnectionKind kind, const CommEvent& event)
{
    const CommThreadData* record = m_manager.GetRecord(kind);
    if (event.code == CommEventCode::Data && event.IsPartial()) {
        const double ratio = double(event.received) / double(event.total);
        if (m_progress.IsShown())
            m_progress.SetPos(ratio);
        else if (!event.isLocal)
            emit DataIndicatorChanged(float(ratio));
    } else if (event.code == CommEventCode::Data) {
        if (!event.isLocal && !m_progress.IsShown())
            emit DataIndicatorChanged(1.0F);
        if (m_progress.IsShown()) {
            m_progress.SetText(ServerPrefix(kind) + "初始化传输完成");
            // With the initialisation done and no connection left waiting to be made, the window has told it all.
            if (RequestType(ByteReader(event.data).U16()) != ShortCodeList && m_pendingInitSteps == 0 &&
                m_manager.TakePendingKind() == ConnectionKind::Unknown)
                m_progress.Close();
        }
        OnAnswerData(event.data, kind);
    } else if (event.code == CommEventCode::Connecting) {
        if (record && record->showProgress)
            m_progress.Show(ServerPrefix(kind) + "正在尝试连接...");
    } else if (event.code == CommEventCode::Connected) {
        OnServerConnected(InflateAnswer(event.data, InlineInflateAllowance::kMostAtOnce).value_or(QByteArray()), kind);
        SendInitDataRequest(kind);
        AskForOtherServedKinds(kind);
    } else if (event.code == CommEventCode::Failed) {
        const QString server = record ? record->Connection().options.name : QString();
        m_progress.SetPos(1);
        m_progress.SetText(event.reason.isEmpty() ? QString("登陆失败,服务器%1:请查看网络").arg(server)
                                                  : QString("登陆失败,服务器%1:%2").arg(server, event.reason));
        m_progress.SetPos(0);
        emit DataIndicatorChanged(-1.0F);
        if (event.isFinal)
            emit PromptReceived(event.reason);
        // Working offline is no fault: once the first round of connections has failed, the window goes by itself
        // and the status bar tells that there is no connection. The connections go on trying in the background.
        constexpr std::chrono::seconds kReadingTime(3);
        QTimer::singleShot(kReadingTime, this, [this] {
            if (m_pendingInitSteps == 0 && !m_manager.IsTryingFirstRound())
                m_progress.Close();
        });
    } else if (event.code == CommEventCode::Closed) {
        emit DataIndicatorChanged(-1.0F);
    }
}

void AnswerDispatcher::AskForOtherServedKinds(ConnectionKind kind)
{
    for (ConnectionKind other : kQuoteKinds) {
        const CommThreadData* own = m_manager.GetRecord(other);
        if (own && !own->Connection().options.IsConfigured() && IsKindServedByMask(other, m_manager.MarketMask(kind)))
            SendInitDataRequest(other);
    }
}

void AnswerDispatcher::OnServerConnected(QByteArrayView packet, ConnectionKind kind)
{
    const std::optional<ConnectionAnswer> answer = ConnectionAnswer::Parse(packet);
    CommThreadData* record = m_manager.GetRecord(kind);
    if (!answer || !record)
        return;
    WriteProfileInt("服务器标识", record->Connection().options.name, answer->identity);
    record->serverNumber = qint16(answer->identity & 0xFFFF);
    if (answer->flags & ConnectionAnswer::kIdentityOnly)
        return;
    if (answer->type == ConnectHongKong)
        m_hongKongDelay = answer->flags & ConnectionAnswer::kHongKongDelayed ? std::max(10 * answer->delay, 1) : 0;
    // The quote server's flags also say whether it keeps ready-made bars of the longer periods.
    if (answer->initType == RequestType::ConnectQuote)
        SetDataOptionWord(answer->flags);
    record->marketMask = answer->flags;
    const std::optional<ServerSettings> settings = ApplyServerSettings(packet, ServerListReceiver());
    if (RemoveListedMarketTables() > 0)
        emit DataRenewed();
    if (settings) {
        emit DataIndicatorChanged(1.0F);
        m_progress.SetPos(1);
        m_progress.SetText(ServerPrefix(kind) + "连接成功");
        // The extra log-in bytes served this log-in only; the information grade's value stays for the next.
        CCommConnection& connection = record->Connection();
        connection.SetLoginData({}, connection.LoginValue());
        if (answer->initType == RequestType::ConnectQuote)
            emit InfoTreeChanged();
        return;
    }
    ByteReader in = ByteReader(packet).At(RequestHead::kSize);
    if (const QString prompt = in.Text(in.I32()); !prompt.isEmpty())
        emit PromptReceived(prompt);
}

void AnswerDispatcher::HandOn(QByteArrayView packet, ConnectionKind kind)
{
    if (m_tablesInFlight > 0 || !m_heldAnswers.empty()) {
        // A quote behind a new code table belongs to the table's day: it waits until the table is in.
        m_heldAnswers.push_back({packet.toByteArray(), kind});
    } else {
        Distribute(packet, kind);
    }
}

void AnswerDispatcher::Distribute(QByteArrayView packet, ConnectionKind kind)
{
    const auto type = RequestType(ByteReader(packet).U16());
    if (FindKindInfo(type)) {
        OnServerConnected(packet, kind);
    } else {
        Answer answer(packet, kind == ConnectionKind::NotSet);
        answer.isForeign = !answer.isLocal && kind != ConnectionKind::Quote;
        HandleSpecialAnswer(answer, kind);
        if (!answer.isLocal && !std::ranges::count(kNeverCached, type))
            CacheAnswer(packet);
        // The active page and the program's own windows first; the registered answer windows last.
        emit AnswerDistributed(answer);
        SendToAnswerWindows(answer);
    }
}

void AnswerDispatcher::ReleaseHeldAnswers()
{
    // An answer handed on may bring another code table, which holds back the rest again.
    while (m_tablesInFlight == 0 && !m_heldAnswers.empty()) {
        const HeldAnswer held = std::move(m_heldAnswers.front());
        m_heldAnswers.pop_front();
        Distribute(held.packet, held.kind);
    }
}

void AnswerDispatcher::HandleSpecialAnswer(const Answer& answer, ConnectionKind kind)
{
    ByteReader body = answer.Body();
    QString prompt;
    bool renewed = false;
    switch (answer.head.type) {
    case RequestType::ServerTime: m_serverTime = body.I32(); break;
    case CodeTable: QueueInitPacket(answer.bytes, kind); break;
    case FinanceRecords: renewed = MergeFinanceAnswer(answer.bytes); break;
    case ExRightsRecords: renewed = MergeExRightsAnswer(answer.bytes); break;
    case StockValues: renewed = ApplyStockValues(answer.bytes); break;
    case FinanceFile: renewed = InstallFinanceFile(answer.bytes); break;
    case ExRightsFile: renewed = InstallExRightsFile(answer.bytes); break;
    case ModuleFile:
        if (const std::optional<ServerInfoFile> file = SaveServerInfoFile(answer.bytes); file && file->isFormula)
            emit FormulaFileReceived(file->path);
        break;
    case BlockFile:
        if (const std::optional<QString> block = SaveServerBlockFile(answer.bytes))
            emit BlockReceived(*block);
        break;
    case NoData:
        // A server that has no initialisation data yet: the kind's timer takes over.
        if (m_manager.ForEachConnection(true, RequestType(body.U16())) > 0)
            EndInitStep();
        break;
    case FileUpdate: prompt = IsLastInitStep(kind) ? ReadWelcomeText(answer.bytes) : QString(); break;
    case ChangePassword: prompt = body.I16() < 0 ? body.Seek(kPasswordTextOffset).TerminatedText() : QString(); break;
    case ServerConfig: OnServerConfig(answer.bytes); break;
    case Notice:
    case Account:
    case ServerRedirect: OnAccountAnswer(answer, kind); break;
    case InfoServiceNotice: UpdateInfoTreeFromServer(answer.bytes, kind); break;
    case InfoService:
        ForwardInfoAnswer(answer.bytes);
        if (IsMyAnswer(answer, m_owner.Value())) {
            ByteReader payload = answer.Body();
            if (const StringTableAnswer table = CheckStringTableAnswer(payload.Bytes(payload.I32()));
                payload.Ok() && table.status == 0 && BuildInfoTreePages(table))
                emit InfoTreeChanged();
        }
        break;
    case SystemBlocks: InstallSystemBlocksLater(answer.bytes); break;
    default: break;
    }
    if (renewed)
        emit DataRenewed();
    if (!prompt.isEmpty())
        emit PromptReceived(prompt);
}

void AnswerDispatcher::UpdateInfoTreeFromServer(QByteArrayView answer, ConnectionKind kind)
{
    ForwardInfoAnswer(answer);
    if (CommThreadData* record = m_manager.GetRecord(kind)) {
        emit InfoTreeChanged();
        if (const QByteArray request = PrepareInfoTreeDownload(m_owner.Value()); !request.isEmpty())
            record->Connection().Send(request);
    }
}

void AnswerDispatcher::InstallSystemBlocksLater(QByteArrayView answer)
{
    // Unpacking takes a while even within the limits, and must not hold up the windows or the keep-alives.
    m_importWorker.Post([this, self = QPointer<QObject>(this), answer = answer.toByteArray(),
                         job = SystemBlockConversion()](std::stop_token stop) {
        if (!InstallSystemBlockFile(answer))
            return;
        // The date is kept once the blocks are unpacked: a conversion that failed or was stopped by the exit is asked
        // for again at the next start.
        if (ConvertSystemBlocks(job, stop)) {
            PostToMainThread(self, [this] {
                NoteUpdate(kSystemBlocksKey);
                emit SystemBlocksRenewed();
            });
        }
    });
}

RequestType AnswerDispatcher::OnAccountAnswer(const Answer& answer, ConnectionKind kind)
{
    ByteReader body = answer.Body();
    QString prompt;
    switch (answer.head.type) {
    case Notice: prompt = body.At(RequestHead::kSize).Text(body.I16()); break;
    case Account:
        // Only the account answer of the last initialisation step counts.
        if (IsLastInitStep(kind)) {
            constexpr int kAccountTextSize = 32;
            SetAccountTexts(ByteReader(body).Text(kAccountTextSize));
            prompt = ExpiryNotice(body);
            emit AccountTextsChanged();
        }
        break;
    case ServerRedirect:
        // The link that carries this answer is to be dropped, so not before the answer has gone round.
        if (const auto redirect = ServerRedirectRecord::Parse(answer.bytes); redirect && redirect->flags != 0) {
            QMetaObject::invokeMethod(
                this, [this, kind, redirect] { m_manager.Redirect(kind, redirect->address, redirect->port); },
                Qt::QueuedConnection);
        }
        break;
    default: break;
    }
    if (!prompt.isEmpty())
        emit PromptReceived(prompt);
    return answer.head.type;
}

class AnswerDispatcher::CDataInitThread {
public:
    /// False: the run ends once its answer is processed.
    static bool InitInstance()
    {
        // The lock is held while the answer is read, so that one answer is read at a time.
        const std::scoped_lock lock(InitQueueMutex());
        std::deque<QueuedInitPacket>& queue = InitPacketQueue();
        if (queue.empty())
            return false;
        const QueuedInitPacket record = std::move(queue.front());
        queue.pop_front();
        HandleInitPacket(record);
        return false;
    }
};

void AnswerDispatcher::QueueInitPacket(QByteArrayView packet, ConnectionKind kind)
{
    const QString prefix = ServerPrefix(kind);
    m_progress.SetText(prefix + "正在处理代码表...");
    m_progress.SetPos(0.05);
    // A non-zero reserved word marks a table that the server pushed of its own accord.
    const bool pushed = ByteReader(packet).At(18).U16() != 0;
    ++m_tablesInFlight;
    for (const MarketType market : ListCodeTableMarkets(packet)) {
        if (GetMarketExchange(market) == kMarketShanghai)
            m_shanghaiReady = m_shenzhenReady = false;
        else if (GetMarketExchange(market) == kMarketShenzhen)
            m_shenzhenReady = false;
    }
    {
        const std::scoped_lock lock(InitQueueMutex());
        InitPacketQueue().push_back({packet.toByteArray(), kind, this, this, prefix, pushed});
    }
    // One run of the init worker for each queued answer; each run takes the oldest, so they go in their order.
    m_importWorker.Post([](std::stop_token) { CDataInitThread::InitInstance(); });
}

std::deque<AnswerDispatcher::QueuedInitPacket>& AnswerDispatcher::InitPacketQueue()
{
    static std::deque<QueuedInitPacket> queue;
    return queue;
}

std::mutex& AnswerDispatcher::InitQueueMutex()
{
    static std::mutex mutex;
    return mutex;
}

void AnswerDispatcher::HandleInitPacket(const QueuedInitPacket& record)
{
    // An answer of 20 bytes or fewer has no market in it; it still goes on, so that the log-in that waits for the
    // tables hears of it and the answers held behind it are let through.
    if (record.frame && record.alive)
        ProcessCodeTablePacket(record);
}

void AnswerDispatcher::ProcessCodeTablePacket(const QueuedInitPacket& record)
{
    PostToMainThread(record.alive,
                     [frame = record.frame, blocks = ParseCodeTableAnswer(record.data), prefix = record.prefix,
                      pushed = record.pushed] { frame->InstallCodeTables(blocks, prefix, pushed); });
}

void AnswerDispatcher::InstallCodeTables(std::vector<MarketBlock> blocks, const QString& prefix, bool pushed)
{
    constexpr double kImportShare = 0.6;
    QString report;
    if (blocks.empty()) {
        LogError(log_module::kProgram, "QXChildFrame2", "非法初始化包");
    } else {
        report = QString("收到==%1初始化包==市场个数：%2 -包含市场:%3(%4)\r\n\t\t\t    市场信息如下:")
                     .arg(pushed ? "主推" : "请求")
                     .arg(blocks.size())
                     .arg(blocks[0].head.name)
                     .arg(blocks[0].head.type, 0, 16);
    }
    const double count = double(blocks.size());
    int installed = 0;
    for (std::size_t done = 0; done < blocks.size(); ++done) {
        const MarketHead head = blocks[done].head;
        const MarketTable* table = InstallMarketBlock(std::move(blocks[done]));
        if (GetMarketExchange(head.type) == kMarketShanghai)
            m_shanghaiReady = true;
        else if (GetMarketExchange(head.type) == kMarketShenzhen)
            m_shenzhenReady = true;
        if (table) {
            if (table->GetMarketType() == kMarketShanghai)
                AddCategorySubtypes();
            SaveMarketFile(*table);
            emit MarketImported(table->GetMarketType());
            report += QString("\r\n\t\t\t\t市场%1:%2(%3), Date:%4, Count:%5, CRC:%6")
                          .arg(++installed)
                          .arg(head.name)
                          .arg(head.type, 0, 16)
                          .arg(head.date)
                          .arg(head.subtypes.size())
                          .arg(head.checkValue, 0, 16);
        }
        m_progress.SetPos(0.05 + kImportShare * double(done + 1) / count);
    }
    if (!blocks.empty()) {
        report += installed == int(blocks.size())
                      ? QString("\r\n\t\t\t\t当前包初始化==全部==成功!")
                      : QString("\r\n\t\t\t\t当前包初始化--部分(%1/%2)--成功!").arg(blocks.size()).arg(installed);
        LogError(log_module::kProgram, "QXChildFrame2", report);
    }
    m_progress.SetPos(1);
    m_progress.SetText(prefix + "处理代码表完成");
    emit DataRenewed();
    // A table that the server pushed answers no request: the log-in may still be waiting for its own.
    if (!pushed)
        EndInitStep();
    // A table of Shanghai alone must not leave Shenzhen's flag down for good.
    if (--m_tablesInFlight == 0)
        m_shanghaiReady = m_shenzhenReady = true;
    ReleaseHeldAnswers();
}

} // namespace kav
