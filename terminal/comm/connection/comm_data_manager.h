#pragma once

#include "comm/export.h"

#include "comm/connection/comm_connection.h"
#include "comm/sender.h"

#include <QTimer>

#include <chrono>
#include <memory>

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// One kind's connection, with the timer that keeps it alive and, when it is lost, tries the kind's next server.
class CommThreadData {
public:
    CommThreadData(const KindInfo& kind, std::chrono::milliseconds tick, CommListener listener);

    const KindInfo& Kind() const { return m_kind; }
    bool IsKind(ConnectionKind kind) const { return m_kind.kind == kind; }
    CCommConnection& Connection() { return m_connection; }
    const CCommConnection& Connection() const { return m_connection; }

    void SetTimerActive(bool on);
    /// Connects to the kind's current server at once.
    void ConnectNow();
    void Disconnect();
    /// Connects to another address of the same server entry, which is stored once the new link has worked.
    void RedirectTo(const QString& address, quint16 port);
    /// True once after a redirected link has come up.
    bool TakeEntryToSave() { return std::exchange(m_connection.options.saveMarker, 0) == CommOptions::kSaveEntry; }

    /// The markets that the server said it serves; 0 while the link is down.
    quint16 marketMask = 0;
    /// Why the last attempt failed.
    QString statusText;
    /// The low half of the server's identity, which the status text shows after "连接"; 0 for none.
    qint16 serverNumber = 0;
    /// Whether the initialisation of this connection is shown in a window; not after a change of server.
    bool showProgress = false;
    /// Set when the record is made and whenever the timers of all kinds are started or stopped together; taken by
    /// `CCommDataManager::TakePendingKind`.
    bool pending = true;

private:
    void OnTick();
    void Attempt(const std::optional<CommOptions>& server, int quietTicks);

    const KindInfo& m_kind;
    CCommConnection m_connection;
    QTimer m_timer;
    int m_countdown = 0;
    bool m_hasTried = false;
};

/// Owns the server connections, one for each kind. Main thread only.
class CCommDataManager : public QObject, public ServerRoute {
    Q_OBJECT

public:
    explicit CCommDataManager(std::chrono::milliseconds tick = std::chrono::seconds(1)) : m_tick(tick) {}

    /// Makes a record for each kind that the profile does not switch off, and gives their number.
    int CreateConnections();
    /// Makes the kind's record; a kind that has one keeps it. False for a kind that the terminal does not connect to.
    bool AddConnectionKind(ConnectionKind kind);
    /// At exit: stops and disconnects every connection, naming in the run log each server that was let go, and
    /// destroys the records.
    void CloseAll();

    CommThreadData* GetRecord(ConnectionKind kind) const;
    /// The kind's connection, null when the kind has no record; `record`, when given, gets the record.
    CCommConnection* GetConnection(ConnectionKind kind, CommThreadData** record = nullptr) const;
    /// The connection of a link's handle, null for 0 or a handle of no connection of ours.
    CCommConnection* FindConnectionByHandle(CommHandle handle, ConnectionKind* kind = nullptr,
                                            CommThreadData** record = nullptr) const;
    /// The connection of the record made for the type word.
    CCommConnection* FindConnectionByType(RequestType typeWord, CommThreadData** record = nullptr) const;
    /// The first kind whose connection has no link and whose record is still pending, which it no longer is
    /// afterwards; `ConnectionKind::Unknown` when none is left.
    ConnectionKind TakePendingKind();
    /// Starts or stops the timer of the kind's record or, for `ConnectionKind::Unknown`, of every record, which are
    /// then all pending again. Gives the number of records it reached.
    int ForEachConnection(bool on, ConnectionKind kind = ConnectionKind::Unknown);
    /// The same for the record made for the type word.
    int ForEachConnection(bool on, RequestType typeWord);
    int RecordCount() const { return int(m_records.size()); }
    /// The kind's own record if it is connected, else one whose server also serves the kind's markets.
    CommThreadData* FindConnectedConnection(ConnectionKind kind) const;
    int CountConnected() const;
    /// Whether a connection of the first round (the one that shows its progress) is still being tried.
    bool IsTryingFirstRound() const;

    /// Connects every kind anew, with the settings as they are now.
    void ReconnectAll();
    void DisconnectAll();
    /// Connects the kind anew to its current server.
    void ReconnectKind(ConnectionKind kind);
    /// Forgets the markets that each server said it serves, until its next link.
    void ClearMarketMasks();
    /// Connects the kind, to the named server if one is given; a kind that is connected to it already is disconnected.
    void Reconnect(ConnectionKind kind, const QString& serverName = {});
    /// The server has sent the kind's connection elsewhere; a port of 0 keeps the port.
    void Redirect(ConnectionKind kind, const QString& address, quint16 port);

    /// A line for each configured connection.
    QString GetStatusText() const;

    Outcome Send(QByteArrayView packet, ConnectionKind kind, bool ownConnectionOnly) override;
    std::uint16_t MarketMask(ConnectionKind kind) const override;
    int ConnectionCount() const override { return CountConnected(); }

signals:
    /// For direct connections only, since the event does not own its data.
    void EventOccurred(kav::ConnectionKind kind, const kav::CommEvent& event);
    void StatusChanged();
    void PacketSent();

private:
    void OnCommEvent(const CommEvent& event);

    std::chrono::milliseconds m_tick;
    std::map<ConnectionKind, std::unique_ptr<CommThreadData>> m_records;
};

/// The manager that serves the pages.
CCommDataManager& GetCommDataManager();

/// (Re)connects a connection of that kind to the server (the kind's configured entry of "Communication.ini" when
/// none is given), with `optionBits` added to its options; the outcome comes as events. Nothing without a connection,
/// nor, unless `requireMain`, while the program's own connection of the kind exists and is not connected. False when
/// nothing was started.
bool ConnectToServer(CCommConnection* connection, ConnectionKind kind, bool requireMain, const CommOptions* server,
                     quint16 optionBits);

} // namespace kav
KAV_COMM_END_EXPORTS
