// The link lists of the information menu: the entries of the information tree and the user's outside links, each
// item running its own link.
#include "app/commands/choice_list.h"
#include "app/commands/frame_commands.h"
#include "app/commands/service_link.h"
#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "app/libraries/tool_libraries.h"
#include "app/pages/page_file.h"
#include "app/startup/update_check.h"
#include "bars/main_menu.h"
#include "datastore/info/commentary.h"
#include "datastore/info/info_index.h"
#include "dialogs/programs/extern_program_page.h"
#include "dialogs/settings/system_settings.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "infoservice/service/grade_wizard.h"
#include "infoservice/service/research_search.h"
#include "infoservice/service/reservation_dlg.h"
#include "infoview/html/page_command.h"
#include "infoview/info/info_browse.h"
#include "infoview/links/link_spec.h"
#include "infoview/web/web_links.h"
#include "platform/gui/desktop.h"
#include "platform/ini.h"
#include "platform/module.h"
#include "reports/quote_report.h"
#include "uikit/dialogs/message_box.h"
#include "views/page/cut_page.h"

#include <QUrl>

namespace kav {
namespace {

// Four outside links and four outside trading links, each group after its placeholder; the ids between and after
// them belong to the single links.
constexpr char kOutsideLinkSection[] = "外部超连接设置";
constexpr char kTradingLinkSection[] = "外部委托设置";
constexpr char kServiceFile[] = "ServiceTree.ini";

/// The day's items of every commentary source that the server settings name, as the sources keep them.
void ShowStoredCommentary(CMainFrame& frame)
{
    std::vector<InfoIndexRecord> records;
    for (const QString& source : ListCommentaryFolders()) {
        if (const QString path = GetCommentaryIndexPath(source); !path.isEmpty()) {
            std::vector<InfoIndexRecord> read = LoadInfoIndexFile(path);
            records.insert(records.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
        }
    }
    if (records.empty() || !ShowInfoDataBrowse(&frame, std::move(records), -1, kCommentaryName))
        ShowMessageBox(&frame, "没有发现任何实时解盘数据!", "提示", {.icon = MessageIcon::Warning});
}

/// The outside links of the settings file, then the single menu link of the profile.
std::vector<LinkEntry> OutsideLinks()
{
    return LoadLinkEntries(GetSettingFile("SollenStar.ini"), kOutsideLinkSection);
}

std::vector<LinkEntry> TradingLinks()
{
    return LoadLinkEntries(GetSettingFile("SollenStar.ini"), kTradingLinkSection);
}

QStringList Keys(const std::vector<LinkEntry>& entries)
{
    QStringList keys;
    for (const LinkEntry& entry : entries)
        keys << entry.key;
    return keys;
}

QStringList Titles(const std::vector<LinkEntry>& entries)
{
    QStringList titles;
    for (const LinkEntry& entry : entries)
        titles << LinkEntryTitle(entry);
    return titles;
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

/// The link of an entry of the information tree by its key, as the help and forum items name it.
LinkEntry TreeLinkNamed(const QString& key)
{
    for (const LinkEntry& entry : LoadLinkEntries(InfoTreePath())) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

/// The chat spirit is offered while its library is installed and the profile does not switch it off.
bool IsChatOffered()
{
    return GetProfileInt("system", "聊天精灵", 1) != 0 && Module::IsInstalled("qxwin.dll");
}

/// Made on first use and kept while it works; a failure lets it go with its reason.
void StartChat(QWidget* owner)
{
    static std::unique_ptr<CChatDll> chat;
    if (!chat)
        chat = std::make_unique<CChatDll>();
    if (chat->Load() && chat->Start())
        return;
    const QString reason = chat->Message();
    chat.reset();
    if (!reason.isEmpty())
        ShowMessageBox(owner, reason, "错误", {.icon = MessageIcon::Warning});
}

/// The text of the command's item in the main window's menu, as the menu holds it; empty without such an item.
QString MainMenuText(const MenuItems& items, int command)
{
    for (const MenuItem& item : items) {
        if (item.command == command)
            return item.text;
        if (QString text = MainMenuText(item.children, command); !text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

void OpenForumPage()
{
    QString address = LoadWebLinks(kInfoTreeFile, 0, "Velkar论坛").section(';', 0, 0);
    if (address.isEmpty())
        address = GetWebHost(WebHost::Forum);
    // Only a web address goes to the user's browser.
    if (IsWebAddress(QUrl(address)))
        OpenUrl(address);
}

/// The online help's link: the information tree's "网上帮助", else its entry of the name that the settings give, else
/// the help folder of the program's site. Empty when none of them is there.
QString OnlineHelpLink(QString* section = nullptr)
{
    QString link = LoadWebLinks(kInfoTreeFile, 0, "网上帮助", section);
    if (link.isEmpty()) {
        if (const QString key = GetProfileString("system", "网上帮助"); !key.isEmpty())
            link = LoadWebLinks(kInfoTreeFile, 0, key, section);
    }
    if (link.isEmpty() && !GetWebHost(WebHost::Main).isEmpty())
        link = GetWebHost(WebHost::Main) + "/help/;URL";
    return link;
}

void OpenOnlineHelp(CMainFrame& frame)
{
    QString section;
    const QString link = OnlineHelpLink(&section);
    if (CQXChildFrame* page = frame.Pages().GetActiveChildFrame(); page && !link.isEmpty())
        ExecuteLinkSpec(*page, link, "网上帮助", section);
}

void OnUpdateOnlineHelp(CommandState& state)
{
    // The settings may rename the item; a Chinese name stands two blanks in, a Latin one three.
    const QString name = GetProfileString("system", "网上帮助");
    if (!name.isEmpty())
        state.text = (name.front().unicode() >= 0x80 ? "  " : "   ") + name;
}

void AddInfoCommands(CommandMap& commands, CMainFrame& frame)
{
    commands.AddRange(
        Command::ChatSpirit, Command::LastChatSpirit,
        {.run = [&frame](CommandId) { StartChat(&frame); }, .available = [](CommandId) { return IsChatOffered(); }});
    // The quick numbers 71-76: the entries of the information tree with these keys.
    commands.AddRange(-76, -71, {.run = [&frame](CommandId id) {
        constexpr const char* kKeys[] = {"上证信息", "深证信息", "券商信息1", "券商信息2", "财经信息", "紧急公告"};
        const LinkEntry entry = TreeLinkNamed(kKeys[-id - 71]);
        CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
        if (entry.link.isEmpty())
            ShowMessageBox(&frame, "无此信息!", "提示", {.icon = MessageIcon::Warning});
        else if (page)
            ExecuteLinkSpec(*page, entry.link, entry.key, entry.section);
    }});
    // The user services: the command's distance from the placeholder counts the entries of "ServiceTree.ini" from
    // 0, so that the first entry stands behind the placeholder, which does nothing. The title is the menu's text.
    commands.AddRange(Command::ServiceList + 1, Command::LastService, {.run = [&frame](CommandId id) {
                          const std::vector<LinkEntry> entries = LoadLinkEntries(GetSettingFile(kServiceFile));
                          const auto index = static_cast<std::size_t>(id - Command::ServiceList);
                          if (index >= entries.size()) {
                              ShowMessageBox(&frame, "无此信息!", "提示", {.icon = MessageIcon::Warning});
                              return;
                          }
                          const QString title = MainMenuText(BuildMainMenu(kGroupDomestic), id);
                          if (CQXChildFrame* page = frame.Pages().GetActiveChildFrame())
                              ExecuteServiceLink(*page, entries[index].link, title, entries[index].section);
                      }});
    commands.Add(Command::ServiceList, {.run = [] {}});
    commands.Add(Command::ProgramSettings,
                 {.run = [&frame] { ShowSystemSettings(&frame, CDlgAddExpPro::TemplateId); }});
    for (const auto& [command, key] : {std::pair{Command::SingleLink, "Url"}, {Command::SingleLink2, "Url2"}}) {
        commands.Add(command, {.run =
                                   [&frame, key] {
                                       const QString link = GetProfileString("单独菜单项连接", key);
                                       if (CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
                                           page && !link.isEmpty())
                                           ExecuteLinkSpec(*page, link, {}, {});
                                   },
                               .available = [key] { return !GetProfileString("单独菜单项连接", key).isEmpty(); }});
    }
    // Always in the help menu; it can be chosen where it has a page to open.
    commands.Add(Command::OnlineHelp, {.run = [&frame] { OpenOnlineHelp(frame); },
                                       .enabled = [] { return !OnlineHelpLink().isEmpty(); },
                                       .update = OnUpdateOnlineHelp});
    // The day's commentary of every source in one browser; the commentary window's page button sends this too.
    commands.Add(Command::Commentary, {.run = [&frame] { ShowStoredCommentary(frame); }});
    commands.Add(Command::Reservation, {.run = [&frame] { CDlgKVZiXunInfo(&frame).DoModal(); }});
    commands.Add(Command::ConnectInfoService, {.run = [&frame] { ShowInfoGradePrompt(&frame, false); }});
    // The research reports on the stock in front, or on the stocks that the page lists.
    commands.Add(Command::ResearchSearch, {.run = [&frame] {
                     CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
                     CViewCutPage* cut = page ? page->GetCurrentCutPage() : nullptr;
                     if (!cut)
                         return;
                     std::vector<const StockRecord*> stocks;
                     if (const StockRecord* stock = cut->GetCurrentStock())
                         stocks.push_back(stock);
                     else
                         stocks = CollectPageStocks(cut->GetPageParam());
                     CZubStockYjbg* window = OpenResearchWindow(&frame, true);
                     window->SetSearchKind(CZubStockYjbg::kResearchSearch);
                     window->ShowWindow();
                     window->SetStocksAndStart(stocks);
                 }});
    // The update check of the service menu, as the settings file "update.ini" says.
    commands.Add(
        Command::UpdateByUpdateIni, {.run = [&frame] {
            const std::optional<QString> value = IniFile(GetSettingFile("update.ini")).Value("更新设置", "是否更新");
            if (!value)
                ShowMessageBox(&frame, "暂未取得版本信息", "Kavlo在线升级", {.icon = MessageIcon::Information});
            else if (value->left(9).toInt() < 1)
                ShowMessageBox(&frame, "您的程序已是最新版,无需升级", "Kavlo在线升级",
                               {.icon = MessageIcon::Information});
            else
                StartUpdater(&frame);
        }});
    commands.Add(Command::Forum, {.run = [] { OpenForumPage(); }});
    // Every number of the information menu that is no item of its own names an entry of the information tree,
    // counted from 28514 over all its sections; an entry that is not there does nothing.
    const auto runTreeEntry = [&frame](CommandId id) { RunEntry(frame, TreeLinks(), id - Command::FirstInfoLink); };
    const auto hasTreeEntry = [](CommandId id) { return id - Command::FirstInfoLink < std::ssize(TreeLinks()); };
    AddChoiceList(commands, {.placeholder = Command::InfoLinkList,
                             .first = Command::FirstInfoLink,
                             .last = Command::LastInfoLink,
                             .texts = [] { return Titles(TreeLinks()); },
                             .choose = [&frame](int index) { RunEntry(frame, TreeLinks(), index); },
                             .keepPlaceholder = true,
                             .placeholderRun = [runTreeEntry] { runTreeEntry(Command::InfoLinkList); },
                             .placeholderEnabled = [hasTreeEntry] { return hasTreeEntry(Command::InfoLinkList); }});
    commands.Add(Command::InfoListCommand, {.run = [runTreeEntry] { runTreeEntry(Command::InfoListCommand); }});
    commands.AddRange(Command::SingleLink + 1, Command::LastInfoEntry, {.run = runTreeEntry});
    AddChoiceList(commands, {.placeholder = Command::ExternalLinkList,
                             .first = Command::FirstOutsideLink,
                             .last = Command::LastOutsideLink,
                             .texts = [] { return Keys(OutsideLinks()); },
                             .choose = [&frame](int index) { RunEntry(frame, OutsideLinks(), index); },
                             .keepPlaceholder = true,
                             .placeholderRun = [runTreeEntry] { runTreeEntry(Command::ExternalLinkList); },
                             .placeholderEnabled = [hasTreeEntry] { return hasTreeEntry(Command::ExternalLinkList); }});
    AddChoiceList(commands,
                  {.placeholder = Command::ExternalTradingList,
                   .first = Command::FirstTradingLink,
                   .last = Command::LastTradingLink,
                   .texts = [] { return Keys(TradingLinks()); },
                   .choose = [&frame](int index) { RunEntry(frame, TradingLinks(), index); },
                   .keepPlaceholder = true,
                   .placeholderRun = [runTreeEntry] { runTreeEntry(Command::ExternalTradingList); },
                   .placeholderEnabled = [hasTreeEntry] { return hasTreeEntry(Command::ExternalTradingList); }});
}

} // namespace kav
