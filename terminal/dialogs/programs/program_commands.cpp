#include "dialogs/programs/program_commands.h"

#include "dialogs/indicators/tech_union_page.h"
#include "dialogs/programs/extern_program_page.h"
#include "dialogs/settings/system_settings.h"
#include "foundation/commands/command_id.h"
#include "platform/gui/commands.h"
#include "uikit/dialogs/message_box.h"

namespace kav {
namespace {

MenuItems BuildExternalProgramMenu()
{
    MenuItems items;
    for (const ExternProgramMenuItem& entry : BuildExternProgramMenu()) {
        QString text = entry.title;
        items.push_back({.text = text.replace('&', "&&"), .command = entry.command});
    }
    if (items.empty())
        items.push_back({.text = kNoneText, .command = Command::FirstExternProgram});
    return items;
}

bool HasMenuEntry(int command)
{
    for (const ExternProgramMenuItem& entry : BuildExternProgramMenu()) {
        if (entry.command == command)
            return true;
    }
    return false;
}

} // namespace

void AddExternProgramCommands(CommandMap& commands, QWidget& owner)
{
    QWidget* window = &owner;
    commands.Add(Command::PlaceOrder, {.run = [window] { RunTradingCommand(window); }});
    commands.Add(Command::DefineScreens, {.run = [window] { ShowSystemSettings(window, CTechUnionDlg::TemplateId); }});
    commands.Add(Command::ExternalPrograms,
                 {.run = [window] { ShowSystemSettings(window, CDlgAddExpPro::TemplateId); }});
    // The last number has no menu item: "{" on the menu page and F12 on a page start its program.
    commands.AddRange(Command::FirstExternProgram, Command::LastExternProgram,
                      {.run =
                           [window](CommandId id) {
                               ExternProgramItem item;
                               if (ReadExternProgramById(id, item).isEmpty())
                                   return;
                               if (!RunExternProgram(item))
                                   ShowMessageBox(window, "无法启动程序：" + item.commandLine, "警告",
                                                  {.icon = MessageIcon::Warning});
                           },
                       .enabled =
                           [](CommandId id) {
                               ExternProgramItem item;
                               return id > Command::LastExternProgramInMenu ? !ReadExternProgramById(id, item).isEmpty()
                                                                            : HasMenuEntry(id);
                           },
                       .update =
                           [](CommandState& state) {
                               if (state.id == Command::FirstExternProgram)
                                   state.replacement = BuildExternalProgramMenu();
                           }});
}

} // namespace kav
