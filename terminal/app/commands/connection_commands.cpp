#include "app/commands/frame_commands.h"
#include "app/frames/frame_requests.h"
#include "app/frames/main_frame.h"
#include "bars/frame_bars.h"
#include "bars/status/connection_menu.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "comm/request_batch.h"
#include "drawbase/settings/public_data.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/comm_settings.h"

#include <QFileInfo>

#include <algorithm>

namespace kav {
namespace {

bool IsConnected()
{
    return GetCommDataManager().CountConnected() > 0;
}

bool HasServer()
{
    return std::ranges::any_of(kKindInfos, [](const KindInfo& info) {
        const std::optional<CommOptions> server = CServerSiteList::CurrentServer(info.kind);
        return server && server->IsConfigured();
    });
}

CommThreadData* InformationConnection()
{
    return GetCommDataManager().GetRecord(ConnectionKind::Information);
}

bool IsInformationConnected()
{
    const CCommConnection* connection = GetCommDataManager().GetConnection(ConnectionKind::Information);
    return connection && connection->IsConnected();
}

/// The information server alone; the quote servers stay.
void DisconnectInformation()
{
    if (CommThreadData* record = InformationConnection()) {
        record->Disconnect();
        emit GetCommDataManager().StatusChanged();
    }
}

/// Every timer stopped, then every connection let go.
void ResetConnections()
{
    CCommDataManager& manager = GetCommDataManager();
    manager.ForEachConnection(false);
    manager.DisconnectAll();
}

void DisconnectSafely(CCommConnection* connection)
{
    if (connection && connection->Handle() != 0)
        connection->Disconnect();
}

/// With the settings as the user left them: false, leaving the connections alone, when the site section cannot be
/// read.
bool ReconnectWithSettings(CMainFrame& frame)
{
    CCommDataManager& manager = GetCommDataManager();
    PageStyle& style = GetPublicData()->Style();
    style.LoadCurrentStyle();
    if (style.GetCurrentStyleName().isEmpty() || !QFileInfo::exists(CServerSiteList::GetIniPath()))
        return false;
    frame.ReopenStartPage(frame.Pages().GetActiveChildFrame());
    // A market that the user switched on gets its connection now.
    manager.CreateConnections();
    manager.ReconnectKind(ConnectionKind(CountEnabledServerKinds()));
    manager.ForEachConnection(true);
    return true;
}

/// The timers stand still while the window is open; a cancelled window leaves the links as they were.
bool EditSettingsWithTimersStopped(CMainFrame& frame, CCommConnection* connection)
{
    CCommDataManager& manager = GetCommDataManager();
    manager.ForEachConnection(false);
    if (!EditCommSettings(&frame, connection)) {
        manager.ForEachConnection(true);
        return false;
    }
    manager.ClearMarketMasks();
    return true;
}

void Connect(CMainFrame& frame)
{
    if (IsConnected()) {
        ShowMessageBox(&frame, "主站已连接", "提示", {.icon = MessageIcon::Information});
        return;
    }
    if (!TestCommLibrary())
        return;
    CCommDataManager& manager = GetCommDataManager();
    const auto kind = ConnectionKind(CountEnabledServerKinds());
    CCommConnection* connection = manager.GetConnection(kind);
    if (!HasServer()) {
        ConnectQuoteConnection(frame, true, connection);
        return;
    }
    for (const KindInfo& info : kKindInfos) {
        // The first round shows its progress, as at the start.
        if (CommThreadData* record = manager.GetRecord(info.kind))
            record->showProgress = true;
    }
    // The kind's current server, which may have come since the connection was made.
    if (const std::optional<CommOptions> server = CServerSiteList::CurrentServer(kind); server && connection)
        CopyServerEntry(connection->options, &*server, nullptr);
    ConnectQuoteConnection(frame, false, connection);
    manager.ForEachConnection(true);
    emit manager.StatusChanged();
}

/// Only the communication module turns the switch on or off, for the link of the quote connection.
void TimingSwitchCommand(CMainFrame& frame)
{
    CCommConnection* quotes = GetCommDataManager().GetConnection(ConnectionKind::Quote);
    if (!quotes) {
        ShowMessageBox(&frame, "与服务器的连接已断开", "提示", {.icon = MessageIcon::Warning});
        return;
    }
    if (const CCommunicateDll* binder = quotes->Binder())
        binder->SetCommOptions(CCommunicateDll::kOptionsTimingSwitch, &quotes->options, nullptr,
                               reinterpret_cast<quintptr>(&BatchTimingSwitch()), &quotes->options);
}

/// The stored code tables go only when a server can send new ones.
void Reinitialise(CMainFrame& frame, AnswerDispatcher& dispatcher)
{
    if (!IsConnected()) {
        ShowMessageBox(&frame, "与服务器的连接已断开", "提示", {.icon = MessageIcon::Warning});
        return;
    }
    DeleteDirectoryTree(GetDataPath(DataPathKind::InitDat));
    for (const KindInfo& info : kKindInfos) {
        // The transfer shows its progress, as at the start, so that the user sees it done.
        if (CommThreadData* record = GetCommDataManager().GetRecord(info.kind))
            record->showProgress = true;
        dispatcher.SendInitDataRequest(info.kind, InitMode::FullReload);
    }
}

} // namespace

void ConnectQuoteConnection(CMainFrame& frame, bool apply, CCommConnection* connection)
{
    if (!connection || connection->Handle() != 0)
        return;
    if (apply) {
        if (EditSettingsWithTimersStopped(frame, connection) && !ReconnectWithSettings(frame))
            GetCommDataManager().ForEachConnection(true);
        return;
    }
    connection->Connect();
    if (connection->Handle() == 0)
        SetStatusDataIndicator(-1.0F);
}

void ReconnectQuoteConnection(CMainFrame& frame)
{
    CCommDataManager& manager = GetCommDataManager();
    CCommConnection* quotes = manager.GetConnection(ConnectionKind::Quote);
    if (!quotes || !EditSettingsWithTimersStopped(frame, quotes) || ReconnectWithSettings(frame))
        return;
    DisconnectSafely(quotes);
    ConnectQuoteConnection(frame, false, quotes);
    manager.ForEachConnection(true);
    emit manager.StatusChanged();
}

void AddConnectionCommands(CommandMap& commands, CMainFrame& frame, AnswerDispatcher& dispatcher)
{
    // The menu offers it only while nothing is connected; a caption button, or a link that came up after the menu
    // opened, still gets the word that it is connected.
    commands.Add(Command::Connect, {.run = [&frame] { Connect(frame); },
                                    .update = [](CommandState& state) { state.enabled = !IsConnected(); }});
    commands.Add(Command::Disconnect, {.run = ResetConnections, .enabled = IsConnected});
    // The frame's second connection operation closes and resets its connections as well.
    commands.Add(Command::CloseConnections, {.run = ResetConnections, .enabled = IsConnected});
    commands.Add(Command::DisconnectInformation, {.run = DisconnectInformation,
                                                  .enabled = IsInformationConnected,
                                                  .available = [] { return InformationConnection() != nullptr; }});
    commands.Add(Command::CommSettings, {.run = [&frame] { RefreshCommOptions(GetCommDataManager(), &frame); }});
    commands.Add(Command::TimingSwitch, {.run = [&frame] { TimingSwitchCommand(frame); }});
    commands.Add(Command::ReinitialiseData, {.run = [&] { Reinitialise(frame, dispatcher); }});
}

} // namespace kav
