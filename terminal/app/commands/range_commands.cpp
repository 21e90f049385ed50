#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "dialogs/settings/system_settings.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "infoview/tree/info_tree_bar.h"
#include "platform/gui/desktop.h"
#include "views/page/cut_page.h"
#include "views/view_id.h"

namespace kav {
namespace {

constexpr int kSettingsSheetPage = 10021;

/// The page's own address in the profile, else the one that the program's settings keep (empty as shipped).
QString PasswordPageAddress()
{
    const QString own = GetProfileString("用户页面", "密码修改").trimmed();
    return own.isEmpty() ? GetProfileString("网站地址", "密码修改").trimmed() : own;
}

/// Opens the page of `viewId` (made when there is none) in front; null when it cannot be made.
CViewCutPage* OpenPage(CQXChildFrame& frame, int viewId)
{
    CQXDocManager& pages = frame.MainFrame().Pages();
    CQXChildFrame* page = pages.FindViewById(viewId, true);
    if (!page)
        return nullptr;
    pages.SwitchTo(*page);
    return page->GetCurrentCutPage();
}

} // namespace

void AddFrameRangeCommands(CommandMap& commands, CQXChildFrame& frame)
{
    commands.Add(Command::InfoTreeBar, {.run = [&frame] { ToggleInfoTreeBar(&frame.MainFrame()); }});
    commands.Add(Command::SettingsSheet, {.run = [&frame] { (void)ShowSystemSettings(&frame, kSettingsSheetPage); }});
    // The search page takes the parameter of the page that asked for it and reloads.
    commands.Add(Command::DataSearch, {.run = [&frame] {
                     const PageParam param = frame.GetCurrentCutPage()->GetPageParam();
                     if (CViewCutPage* search = OpenPage(frame, ViewId::Search)) {
                         search->ShowPage(param);
                         search->RequestData();
                     }
                 }});
    commands.Add(Command::ChangePassword, {.run = [] { OpenUrl(PasswordPageAddress()); },
                                           .available = [] { return !PasswordPageAddress().isEmpty(); }});
    commands.Add(Command::MainMenuPage, {.run = [&frame] { OpenPage(frame, ViewId::MainMenu); }});
}

} // namespace kav
