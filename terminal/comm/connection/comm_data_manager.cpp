/*
 * Keeps one server connection for each kind of market, looks after it with a timer and picks the
 * connection that carries a packet. Connecting a record starts its timer, whose ticks then either
 * send a keep-alive or move on to the kind's next server. Events from the links come together in
 * one handler, which finds the record by its handle, updates its status text and market mask, and
 * only then signals the outside. The market mask ties the parts together: it lets a connected link
 * stand in for a kind whose own link is down, and it is cleared whenever a link is dropped.
 */
#include "comm/connection/comm_data_manager.h"

#include "comm/connection/server_sites.h"

#include "foundation/system/run_log.h"

#include "foundation/settings/app_profile.h"

#include <QCoreApplication>

#include <algorithm>

namespace kav {
namespace {

constexpr char kKindSwitchSection[] = "通讯设置-市场分类开关";
// Both counts are ticks that pass idly before the link is looked at. With 3, the next three ticks
// count down to 0 and the fourth one acts.
constexpr int kTicksAfterFirstAttempt = 3;
constexpr int kTicksBetweenChecks = 10;

} // namespace

// Only prepares the connection: the timer gets its interval but does not run until an attempt is
// made or SetTimerActive is called.
CommThreadData::CommThreadData(const KindInfo& kind, std::chrono::milliseconds tick, CommListener listener)
    : m_kind(kind), m_connection(std::move(listener))
{
    m_connection.Init(CServerSiteList::GetIniPath());
    CServerSiteList::FillCommOptions(m_connection.options, kind.kind);
    m_timer.setInterval(tick);
    m_timer.callOnTimeout([this] { OnTick(); });
}

void CommThreadData::SetTimerActive(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void CommThreadData::ConnectNow()
{
    Disconnect();
    const SiteConfig site = CServerSiteList::ReadSiteInfo();
    // The exchange runs first, so the record's first call uses up the one chance of a random
    // server, even when the settings do not ask for one. The index is the distance from the start
    // of kKindInfos, so m_kind must refer to an element of that table.
    const bool atRandom =
        !std::exchange(m_hasTried, true) && site.randomFirst && site.randomFirstOfKind[&m_kind - kKindInfos];
    const CommOptions noServer;
    // Wipes the previous server, so that a kind for which none is found ends up without one
    // instead of going back to the old.
    CopyServerEntry(m_connection.options, &noServer, nullptr);
    Attempt(atRandom ? CServerSiteList::PickRandomServer(m_kind.kind) : CServerSiteList::CurrentServer(m_kind.kind),
            kTicksAfterFirstAttempt);
    // With no server configured the timer stays off, and no tick will search for one.
    SetTimerActive(m_connection.options.IsConfigured());
}

void CommThreadData::Disconnect()
{
    // The timer stops first, otherwise a later tick would find the link down and open another.
    SetTimerActive(false);
    m_connection.Disconnect();
    marketMask = 0;
}

void CommThreadData::RedirectTo(const QString& address, quint16 port)
{
    Disconnect();
    m_connection.options.address = address;
    // Port 0 means that the redirection names none, and the present port stays.
    if (port != 0)
        m_connection.options.port = port;
    // The marker only asks for saving: OnCommEvent writes the entry once the new server has
    // connected or sent data.
    m_connection.options.saveMarker = CommOptions::kSaveEntry;
    m_countdown = kTicksAfterFirstAttempt;
    m_connection.Connect();
    SetTimerActive(true);
}

void CommThreadData::OnTick()
{
    // A tick that fails is logged, and the next one tries again.
    try {
        // After a keep-alive goes through, ten ticks pass and the eleventh sends the next one.
        // While an attempt is still under way the countdown stays at 0 and no branch acts, so each
        // tick looks again.
        if (m_countdown > 0) {
            --m_countdown;
        } else if (m_connection.IsConnected() && m_connection.SendKeepAlive()) {
            m_countdown = kTicksBetweenChecks;
        } else if (!m_connection.IsTrying()) {
            // Reached when the link is down, or when it is up but its keep-alive failed, and no
            // attempt is running.
            marketMask = 0;
            // Leaving the first server ends the round that IsTryingFirstRound reports.
            showProgress = false;
            // A record that has not had a server yet goes on from the kind's current one.
            const QString name = m_connection.options.name.isEmpty()
                                     ? GetCurrentServerName(CServerSiteList::ReadSiteInfo(), m_kind.kind)
                                     : m_connection.options.name;
            Attempt(CServerSiteList::NextServer(name, m_kind.kind), kTicksBetweenChecks);
        }
    } catch (const std::exception&) {
        LogError(log_module::kFoundation, ".\\CommDataManager", "CommThreadData::TimerProc->这里出错了");
    }
}

void CommThreadData::Attempt(const std::optional<CommOptions>& server, int quietTicks)
{
    // Without a server the options stay as they are and the attempt goes ahead with them. A server
    // that is found becomes the kind's current one even before it has answered.
    if (server) {
        CopyServerEntry(m_connection.options, &*server, nullptr);
        CServerSiteList::SaveServer(server->name, m_kind.kind);
    }
    m_countdown = quietTicks;
    m_connection.Connect();
}

int CCommDataManager::CreateConnections()
{
    // The information connection is made right after the quotes, then the other markets in the order of their numbers.
    for (const ConnectionKind kind : {ConnectionKind::Quote, ConnectionKind::Information, ConnectionKind::Futures,
                                      ConnectionKind::Forex, ConnectionKind::HongKong, ConnectionKind::Foreign}) {
        const KindInfo* info = FindKindInfo(kind);
        // The quote connection has no switch and is made in any case; for the others a missing
        // setting counts as on.
        if (kind == ConnectionKind::Quote || GetProfileInt(kKindSwitchSection, info->word, 1) != 0)
            AddConnectionKind(kind);
    }
    return int(m_records.size());
}

bool CCommDataManager::AddConnectionKind(ConnectionKind kind)
{
    const KindInfo* info = FindKindInfo(kind);
    if (!info)
        return false;
    // A kind that already has a record keeps it, link and all, and the call still succeeds.
    if (!GetRecord(kind)) {
        m_records[kind] =
            std::make_unique<CommThreadData>(*info, m_tick, [this](const CommEvent& event) { OnCommEvent(event); });
    }
    return true;
}

void CCommDataManager::CloseAll()
{
    // Holds the records until the loop is over, so none is destroyed while the others are still
    // being closed.
    std::vector<std::unique_ptr<CommThreadData>> closed;
    while (!m_records.empty()) {
        // The record leaves the map before its link is closed, so lookups made during the closing
        // no longer find it.
        std::unique_ptr<CommThreadData> record = std::move(m_records.extract(m_records.begin()).mapped());
        record->SetTimerActive(false);
        CCommConnection& connection = record->Connection();
        if (connection.Handle() != 0 && connection.Disconnect())
            LogError(log_module::kFoundation, ".\\CommDataManager", connection.options.name);
        closed.push_back(std::move(record));
    }
}

CommThreadData* CCommDataManager::GetRecord(ConnectionKind kind) const
{
    const auto found = m_records.find(kind);
    return found == m_records.end() ? nullptr : found->second.get();
}

CCommConnection* CCommDataManager::GetConnection(ConnectionKind kind, CommThreadData** record) const
{
    CommThreadData* found = GetRecord(kind);
    if (record)
        *record = found;
    return found ? &found->Connection() : nullptr;
}

CCommConnection* CCommDataManager::FindConnectionByHandle(CommHandle handle, ConnectionKind* kind,
                                                          CommThreadData** record) const
{
    // Every closed connection has the handle 0, so a search for 0 must find nothing rather than
    // the first closed one.
    const auto found = std::ranges::find_if(
        m_records, [handle](auto& entry) { return handle != 0 && entry.second->Connection().HasHandle(handle); });
    if (found == m_records.end())
        return nullptr;
    if (kind)
        *kind = found->first;
    if (record)
        *record = found->second.get();
    return &found->second->Connection();
}

CCommConnection* CCommDataManager::FindConnectionByType(RequestType typeWord, CommThreadData** record) const
{
    const auto found =
        std::ranges::find_if(m_records, [typeWord](auto& entry) { return entry.second->Kind().typeWord == typeWord; });
    if (found == m_records.end())
        return nullptr;
    if (record)
        *record = found->second.get();
    return &found->second->Connection();
}

ConnectionKind CCommDataManager::TakePendingKind()
{
    for (const auto& [kind, record] : m_records) {
        // One flag is cleared per call, so repeated calls hand out the waiting kinds one by one
        // until Unknown comes back. A record whose link is open keeps its flag for later.
        if (record->pending && record->Connection().Handle() == 0) {
            record->pending = false;
            return kind;
        }
    }
    return ConnectionKind::Unknown;
}

int CCommDataManager::ForEachConnection(bool on, ConnectionKind kind)
{
    if (kind != ConnectionKind::Unknown) {
        CommThreadData* record = GetRecord(kind);
        if (record)
            record->SetTimerActive(on);
        return record ? 1 : 0;
    }
    // Unknown stands for all the records, and only this way marks them as pending, also when the
    // timers are being switched off.
    for (const auto& [_, record] : m_records) {
        record->SetTimerActive(on);
        record->pending = true;
    }
    return int(m_records.size());
}

int CCommDataManager::ForEachConnection(bool on, RequestType typeWord)
{
    CommThreadData* record = nullptr;
    FindConnectionByType(typeWord, &record);
    return record ? ForEachConnection(on, record->Kind().kind) : 0;
}

CommThreadData* CCommDataManager::FindConnectedConnection(ConnectionKind kind) const
{
    // The kind's own link comes first; another one serves only if it is connected and its mask
    // covers the kind.
    if (CommThreadData* own = GetRecord(kind); own && own->Connection().IsConnected())
        return own;
    for (const auto& [_, record] : m_records) {
        if (record->Connection().IsConnected() && IsKindServedByMask(kind, record->marketMask))
            return record.get();
    }
    return nullptr;
}

int CCommDataManager::CountConnected() const
{
    return int(std::ranges::count_if(m_records, [](auto& entry) { return entry.second->Connection().IsConnected(); }));
}

bool CCommDataManager::IsTryingFirstRound() const
{
    // ReconnectAll sets the flag, and the first change of server in OnTick clears it.
    return std::ranges::any_of(
        m_records, [](auto& entry) { return entry.second->showProgress && entry.second->Connection().IsTrying(); });
}

void CCommDataManager::ReconnectAll()
{
    for (const auto& [_, record] : m_records) {
        record->showProgress = true;
        record->ConnectNow();
    }
    emit StatusChanged();
}

void CCommDataManager::DisconnectAll()
{
    for (const auto& [_, record] : m_records)
        record->Disconnect();
    emit StatusChanged();
}

void CCommDataManager::ReconnectKind(ConnectionKind kind)
{
    if (CommThreadData* record = GetRecord(kind)) {
        record->ConnectNow();
        emit StatusChanged();
    }
}

void CCommDataManager::ClearMarketMasks()
{
    for (const auto& [_, record] : m_records)
        record->marketMask = 0;
}

void CCommDataManager::Reconnect(ConnectionKind kind, const QString& serverName)
{
    CommThreadData* record = GetRecord(kind);
    if (!record)
        return;
    // A new name counts only if the list knows it for this kind. It is saved beforehand because
    // ConnectNow is not given a server but looks up the current one.
    if (serverName != record->Connection().options.name && CServerSiteList::ReadServerEntry(serverName, kind)) {
        record->Disconnect();
        CServerSiteList::SaveServer(serverName, kind);
    }
    // Works as a switch: with the server unchanged, a connected link is dropped and any other is
    // started. After a change of server the link is already down, so this connects.
    if (record->Connection().IsConnected())
        record->Disconnect();
    else
        record->ConnectNow();
    emit StatusChanged();
}

void CCommDataManager::Redirect(ConnectionKind kind, const QString& address, quint16 port)
{
    CommThreadData* record = GetRecord(kind);
    if (!record || address.isEmpty())
        return;
    record->RedirectTo(address, port);
    emit StatusChanged();
}

QString CCommDataManager::GetStatusText() const
{
    QStringList lines;
    for (const auto& [_, record] : m_records) {
        const CCommConnection& connection = record->Connection();
        // For a server named A this gives "A：连接 3" when connected with number 3, and "A：断开" when
        // down without a reason. Records without a server get no line.
        const QString failure = record->statusText.isEmpty() ? "断开" : record->statusText;
        const QString connected =
            record->serverNumber != 0 ? QString("连接 %1").arg(record->serverNumber) : QString("连接");
        if (connection.options.IsConfigured())
            lines << connection.options.name + "：" + (connection.IsConnected() ? connected : failure);
    }
    return lines.join("\r\n");
}

ServerRoute::Outcome CCommDataManager::Send(QByteArrayView packet, ConnectionKind kind, bool ownConnectionOnly)
{
    CommThreadData* record = FindConnectedConnection(kind);
    // The link found may belong to another kind that serves this one, which a caller asking for
    // the kind's own connection does not accept.
    if (!record || (ownConnectionOnly && record->Kind().kind != kind))
        return Outcome::NoConnection;
    // Signalled before the outcome is known, so also for a packet that then fails, but not when
    // there is no link.
    emit PacketSent();
    return record->Connection().Send(packet) ? Outcome::Sent : Outcome::Failed;
}

std::uint16_t CCommDataManager::MarketMask(ConnectionKind kind) const
{
    const CommThreadData* record = GetRecord(kind);
    return record ? record->marketMask : 0;
}

void CCommDataManager::OnCommEvent(const CommEvent& event)
{
    // Only the links of these connections come here: the local store's answers take their own way.
    const auto found = std::ranges::find_if(
        m_records, [&event](auto& entry) { return event.handle != 0 && entry.second->Connection().IsMyEvent(&event); });
    if (found == m_records.end())
        return;
    const ConnectionKind kind = found->first;
    CommThreadData& record = *found->second;
    // This zeroes the connection's handle, so the record had to be found first. The event is a
    // stamped copy and still carries the old handle to its receivers.
    if (event.code == CommEventCode::Closed)
        record.Connection().SendFile();
    // Connected comes through here too: its reason replaces the text of an earlier failure, and
    // the mask of the former link is dropped.
    if (event.code != CommEventCode::Data && event.code != CommEventCode::Connecting &&
        event.code != CommEventCode::Opening) {
        record.statusText = event.reason;
        record.marketMask = 0;
    }
    // Without this the next ticks would go on through the server list after a failure that another
    // attempt cannot mend.
    if (event.isFinal)
        record.SetTimerActive(false);
    // The event code is tested first, so a failure does not use up the marker and the entry is not
    // written for a server that never answered.
    if ((event.code == CommEventCode::Connected || event.code == CommEventCode::Data) && record.TakeEntryToSave())
        CServerSiteList::WriteServerEntry(record.Connection().options);
    emit EventOccurred(kind, event);
    if (event.code != CommEventCode::Data)
        emit StatusChanged();
}

CCommDataManager& GetCommDataManager()
{
    // Made on the first call and owned by the application object, which destroys it; the reference
    // is good only as long as that object lives.
    static CCommDataManager* const manager = [] {
        auto* created = new CCommDataManager;
        created->setParent(QCoreApplication::instance());
        return created;
    }();
    return *manager;
}

bool ConnectToServer(CCommConnection* connection, ConnectionKind kind, bool requireMain, const CommOptions* server,
                     quint16 optionBits)
{
    if (!connection)
        return false;
    if (!requireMain) {
        const CCommConnection* own = GetCommDataManager().GetConnection(kind);
        // Only a different connection of the same kind that exists and is down holds the attempt
        // back; a kind without one in the manager does not.
        if (own && own != connection && !own->IsConnected())
            return false;
    }
    if (connection->IsOpen())
        connection->Disconnect();
    // Just the name, address and port are taken over, and the other options stay. When neither
    // source has a server, the connection tries the one it already had.
    if (server) {
        connection->options.name = server->name;
        connection->options.address = server->address;
        connection->options.port = server->port;
    } else if (const std::optional<CommOptions> entry = CServerSiteList::CurrentServer(kind)) {
        connection->options.name = entry->name;
        connection->options.address = entry->address;
        connection->options.port = entry->port;
    }
    // The bits are added, not replaced, so they stay set for later attempts of this connection.
    connection->options.flags |= optionBits;
    return connection->Connect();
}

} // namespace kav
