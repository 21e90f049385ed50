// The link lists of the information menu: the entries of the information tree and the user's outside links, each
// item running its own link.
#include "app/commands.h"
#include "app/commands/choice_list.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "foundation/settings/data_paths.h"
#include "infoview/links/link_spec.h"

namespace kav {
namespace {

constexpr CommandId kFirstInfoLink = 28514;
constexpr CommandId kLastInfoLink = 28572;
constexpr CommandId kFirstOutsideLink = 28575;
constexpr CommandId kLastOutsideLink = 28590;
constexpr char kOutsideLinkSection[] = "外部超连接设置";

/// The outside links of the settings file, then the single menu link of the profile.
std::vector<LinkEntry> OutsideLinks()
{
    return LoadLinkEntries(GetSettingFile("SollenStar.ini"), kOutsideLinkSection);
}

QStringList Keys(const std::vector<LinkEntry>& entries)
{
    QStringList keys;
    for (const LinkEntry& entry : entries)
        keys << entry.key;
    return keys;
}

void RunEntry(CMainFrame& frame, const std::vector<LinkEntry>& entries, int index)
{
    CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
    if (page && index >= 0 && index < std::ssize(entries))
        ExecuteLinkSpec(*page, entries[index].link, entries[index].key, entries[index].section);
}

std::vector<LinkEntry> TreeLinks()
{
    std::vector<LinkEntry> entries = LoadLinkEntries(InfoTreePath());
    std::erase_if(entries, [](const LinkEntry& entry) { return entry.key == kMenuSeparatorKey; });
    return entries;
}

} // namespace

void AddInfoCommands(CommandMap& commands, CMainFrame& frame)
{
    AddChoiceList(commands, {.placeholder = BarCommand::InfoLinkList,
                             .first = kFirstInfoLink,
                             .last = kLastInfoLink,
                             .texts = [] { return Keys(TreeLinks()); },
                             .choose = [&frame](int index) { RunEntry(frame, TreeLinks(), index); }});
    AddChoiceList(commands, {.placeholder = BarCommand::ExternalLinkList,
                             .first = kFirstOutsideLink,
                             .last = kLastOutsideLink,
                             .texts = [] { return Keys(OutsideLinks()); },
                             .choose = [&frame](int index) { RunEntry(frame, OutsideLinks(), index); }});
}

} // namespace kav
