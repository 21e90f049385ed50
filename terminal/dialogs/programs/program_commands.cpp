#include "dialogs/programs/program_commands.h"

#include "dialogs/indicators/tech_union_page.h"
#include "dialogs/programs/extern_program_page.h"
#include "dialogs/settings/system_settings.h"
#include "foundation/commands/command_id.h"
#include "platform/gui/commands.h"
#include "uikit/dialogs/message_box.h"

#include <optional>

namespace kav {
namespace {

/// The program that a command from 28902 starts: the menu gives the listed programs the commands in order.
std::optional<ExternProgramItem> ProgramOfCommand(CommandId id)
{
    const std::vector<ExternProgramItem> programs = ListMenuPrograms();
    const int index = id - Command::FirstExternProgram;
    if (id > Command::LastExternProgram || index < 0 || index >= std::ssize(programs))
        return std::nullopt;
    return programs[index];
}

MenuItems BuildExternalProgramMenu()
{
    MenuItems items;
    CommandId command = Command::FirstExternProgram;
    for (const ExternProgramItem& program : ListMenuPrograms()) {
        if (command > Command::LastExternProgramInMenu)
            break;
        QString text = program.title;
        items.push_back({.text = text.replace('&', "&&"), .command = command++});
    }
    // Without any program the placeholder "无" goes from the menu as well.
    return items;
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
                               const std::optional<ExternProgramItem> item = ProgramOfCommand(id);
                               if (!item || !item->IsComplete())
                                   return;
                               if (!RunExternProgram(*item))
                                   ShowMessageBox(window, "无法启动程序：" + item->commandLine, "警告",
                                                  {.icon = MessageIcon::Warning});
                           },
                       .enabled = [](CommandId id) { return ProgramOfCommand(id).has_value(); },
                       .update =
                           [](CommandState& state) {
                               if (state.id == Command::FirstExternProgram)
                                   state.replacement = BuildExternalProgramMenu();
                           }});
}

} // namespace kav
