#include "app/commands/frame_commands.h"
#include "app/frames/main_frame.h"
#include "bars/status/connection_menu.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "uikit/dialogs/message_box.h"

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

void Connect(CMainFrame& frame)
{
    if (IsConnected()) {
        ShowMessageBox(&frame, "主站已连接", "提示", {.icon = MessageIcon::Information});
        return;
    }
    if (!TestCommLibrary())
        return;
    if (HasServer())
        GetCommDataManager().ReconnectAll();
    else
        RefreshCommOptions(GetCommDataManager(), &frame);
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

void AddConnectionCommands(CommandMap& commands, CMainFrame& frame, AnswerDispatcher& dispatcher)
{
    // The menu offers it only while nothing is connected; a caption button, or a link that came up after the menu
    // opened, still gets the word that it is connected.
    commands.Add(Command::Connect, {.run = [&frame] { Connect(frame); },
                                    .update = [](CommandState& state) { state.enabled = !IsConnected(); }});
    commands.Add(Command::Disconnect, {.run = [] { GetCommDataManager().DisconnectAll(); }, .enabled = IsConnected});
    commands.Add(Command::DisconnectInformation, {.run = DisconnectInformation,
                                                  .enabled = IsInformationConnected,
                                                  .available = [] { return InformationConnection() != nullptr; }});
    commands.Add(Command::CommSettings, {.run = [&frame] { RefreshCommOptions(GetCommDataManager(), &frame); }});
    commands.Add(Command::ReinitialiseData, {.run = [&] { Reinitialise(frame, dispatcher); }});
}

} // namespace kav
