#include "app/commands/choice_list.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "app/pages/page_file.h"
#include "app/pages/recent_files.h"
#include "bars/page_tab_groups.h"
#include "bars/page_tabs.h"
#include "foundation/commands/command_id.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/trees/folder_dialog.h"
#include "views/config/new_page_dialog.h"
#include "views/page/cut_page.h"

#include "foundation/settings/app_profile.h"
#include "platform/paths.h"

#include <QPointer>

#include <algorithm>

namespace kav {
namespace {

void Warn(CMainFrame& frame, const QString& text)
{
    ShowMessageBox(&frame, text, "提示", {.icon = MessageIcon::Warning});
}

bool Report(CMainFrame& frame, const Status& saved)
{
    if (!saved)
        Warn(frame, saved.Reason() == kNoPageToSave ? saved.Reason() : "页面保存失败：" + saved.Reason());
    return saved.Ok();
}

std::vector<CPageEntry> ListMenuPages()
{
    std::vector<CPageEntry> pages;
    for (const QString& name : GetPageConfig().GetPageNames()) {
        if (CPageEntry entry; GetPageConfig().ReadPageEntry(name, entry) == PageSource::User && entry.showInMainMenu)
            pages.push_back(entry);
    }
    return pages;
}

void AddUserPageList(CommandMap& commands, CMainFrame& frame)
{
    AddChoiceList(commands, {.placeholder = Command::UserPageList,
                             .first = Command::FirstUserPage,
                             .last = Command::LastUserPage,
                             .texts = BuildUserPageMenu,
                             .choose = [&frame](int index) { frame.OpenPage(ListMenuPages().at(index).name); }});
}

void AddWindowList(CommandMap& commands, CQXDocManager& pages)
{
    const auto texts = [&pages] { return BuildWindowListMenu(pages); };
    const auto current = [&pages] {
        return int(std::ranges::find(pages.Frames(), pages.GetActiveChildFrame()) - pages.Frames().begin());
    };
    AddChoiceList(commands, {.placeholder = Command::WindowList,
                             .first = Command::FirstWindow,
                             .last = Command::LastWindow,
                             .texts = texts,
                             .choose = [&pages](int index) { pages.SwitchTo(*pages.Frames()[index]); },
                             .current = current});
}

/// True for a name that no page has, or after the user agreed to replace the page of that name.
bool MayTakePageName(CMainFrame& frame, const QString& name)
{
    return GetPageConfig().PageExists(name) == PageSource::None ||
           AskYesNo(&frame, QString("页面\" %1 \"已经存在，是否覆盖？").arg(name), "提示", MessageIcon::Question,
                    DialogResult::No);
}

/// Whether the page `current` may be saved under that name; the user is told why not.
bool ConfirmPageName(CMainFrame& frame, const QString& name, const QString& current)
{
    if (name.compare(current, Qt::CaseInsensitive) == 0)
        Warn(frame, "不能保存和当前相同的页面!");
    else if (IsSystemPageName(name))
        Warn(frame, "不能使用系统页面的名称：\n" + GetSystemPageNameList());
    else if (!IsValidPageName(name))
        Warn(frame, "页面名称为空或含有不能使用的字符。");
    else
        return MayTakePageName(frame, name);
    return false;
}

NewPageDialogHooks DialogHooks(CMainFrame& frame)
{
    CQXDocManager& pages = frame.Pages();
    CQXChildFrame* active = pages.GetActiveChildFrame();
    return {.isOpen = [&pages](const QString& name) { return pages.FindChildFrameByPageName(name) != nullptr; },
            .canClose = [&pages](const QString&) { return pages.CanClose(); },
            .closeOpen =
                [&frame](const QString& name) {
                    CQXChildFrame* open = frame.Pages().FindChildFrameByPageName(name);
                    if (!open || !frame.Pages().CanClose())
                        return false;
                    frame.ClosePage(*open);
                    return true;
                },
            .activePage = active ? active->GetPageEntry().name : QString()};
}

void NewPage(CMainFrame& frame)
{
    const CTabManagerWnd::FreezeTabs frozen;
    CWekDlgNewPage dialog(CWekDlgNewPage::NewPage, DialogHooks(frame), &frame);
    if (dialog.DoModal() != DialogResult::Ok)
        return;
    CPageEntry entry = dialog.GetEntry();
    entry.viewId = ViewId::SplitPage;
    if (!MayTakePageName(frame, entry.name))
        return;
    // The new page joins the page-tab group in use, whose tabs list it from then on.
    if (frame.Pages().OpenNewPage(entry))
        AddPageToTabGroup(entry.name);
}

void SavePageAs(CMainFrame& frame)
{
    CQXChildFrame* active = frame.Pages().GetActiveChildFrame();
    if (!active || active->GetPageEntry().name.isEmpty())
        return;
    CQXChildFrame& page = *active;
    CWekDlgNewPage dialog(CWekDlgNewPage::SaveAs, DialogHooks(frame), &frame);
    CPageEntry entry = page.GetPageEntry();
    dialog.SetEntry(entry);
    if (dialog.DoModal() != DialogResult::Ok)
        return;
    const QString name = dialog.GetEntry().name;
    if (!ConfirmPageName(frame, name, page.GetPageEntry().name))
        return;
    entry = dialog.GetEntry();
    entry.viewId = page.GetFrameViewId();
    // The page of the new name is written whatever its entry says about overwriting.
    if (!Report(frame, SavePage(page, entry, PageSaveMode::Always)))
        return;
    // The page becomes the page of the new name: it opens again under that name, and the frame of the old name goes
    // without writing its old page, which keeps its file as it was.
    const QPointer<CQXChildFrame> old(&page);
    frame.OpenPage(name);
    if (old && old != frame.Pages().GetActiveChildFrame() && frame.Pages().CanClose())
        frame.Pages().Close(*old);
}

/// 保存: the page's entry and hot key, and its file unless the page may not be overwritten.
void SaveCurrentPage(CMainFrame& frame, CQXChildFrame& page)
{
    const CPageEntry& entry = page.GetPageEntry();
    if (entry.name.isEmpty())
        return;
    if (!entry.notOverwritable) {
        Report(frame, SavePage(page, entry));
        return;
    }
    RegisterPageHotKey(entry);
}

void ChoosePage(CMainFrame& frame)
{
    CWekDlgNewPage dialog(CWekDlgNewPage::OpenPage, DialogHooks(frame), &frame);
    if (dialog.DoModal() == DialogResult::Ok && !dialog.GetEntry().name.isEmpty())
        frame.OpenPage(dialog.GetEntry().name);
}

/// A chart page of its own beside the others, on the default stock.
void OpenChartPage(CQXDocManager& pages)
{
    CQXChildFrame* page =
        pages.OpenNewPage({.viewId = ViewId::TechAnalysis, .name = ViewIdToPageTypeName(ViewId::TechAnalysis)});
    if (!page) {
        ShowMessageBox(nullptr, "建立空文档失败。");
        return;
    }
    page->GetCurrentCutPage()->OpenDefaultPage();
}

/// The dialog starts where the last page file was.
QString PageFileFolder()
{
    const QString last = GetProfileString("System", "LastOpenDoc");
    return last.isEmpty() ? ProgramFolder() : QFileInfo(last).absolutePath();
}

/// The page-file dialog: page files first, then every file; empty when the user cancelled.
QString DoPromptFileName(CMainFrame& frame, const QString& title, bool open)
{
    CWekFileDialogBase dialog(open, "qte", {}, "页面文件 (*.qte)|*.qte|所有文件 (*.*)|*.*||", &frame);
    dialog.setWindowTitle(title);
    dialog.setDirectory(PageFileFolder());
    dialog.exec();
    return dialog.GetPathName();
}

void OnFileOpen(CMainFrame& frame)
{
    const QString path = DoPromptFileName(frame, "打开页面文件", true);
    if (path.isEmpty())
        return;
    // A file that is no page file opens nothing and says nothing; a damaged one is named by the damaged-file report.
    if (CQXChildFrame* page = frame.Pages().OpenDocumentFile(path))
        page->RefreshPageData();
}

/// Writes the page in front to `path`, which becomes its page file and the last one opened.
void WritePageFile(CMainFrame& frame, CQXChildFrame& page, const QString& path)
{
    if (Report(frame, SavePageFile(page, path))) {
        page.SetDocumentPath(QFileInfo(path).absoluteFilePath());
        WriteProfileString("System", "LastOpenDoc", QFileInfo(path).absoluteFilePath());
        AddRecentPageFile(path);
    }
}

void SavePageFileAs(CMainFrame& frame)
{
    const QString path = DoPromptFileName(frame, "页面文件另存为", false);
    if (!path.isEmpty())
        WritePageFile(frame, *frame.Pages().GetActiveChildFrame(), path);
}

/// A page of no page file asks for one, as 另存为 does.
void SavePageFileAgain(CMainFrame& frame)
{
    CQXChildFrame& page = *frame.Pages().GetActiveChildFrame();
    if (page.GetDocumentPath().isEmpty())
        SavePageFileAs(frame);
    else
        WritePageFile(frame, page, page.GetDocumentPath());
}

/// The list stands in place of its first entry, which carries the first number.
void AddRecentFileList(CommandMap& commands, CMainFrame& frame)
{
    const auto open = [&frame](int index) {
        const QStringList files = RecentPageFiles();
        if (index >= files.size())
            return;
        if (CQXChildFrame* page = frame.Pages().OpenDocumentFile(files[index])) {
            page->RefreshPageData();
            return;
        }
        RemoveRecentPageFile(files[index]);
        Warn(frame,
             QString("页面文件\"%1\"无法打开，已从最近文件列表中删除。").arg(QFileInfo(files[index]).fileName()));
    };
    commands.Add(Command::RecentPageFiles, {.run = [open] { open(0); },
                                            .update =
                                                [](CommandState& state) {
                                                    const QStringList files = RecentPageFiles();
                                                    if (files.isEmpty()) {
                                                        state.enabled = false;
                                                        return;
                                                    }
                                                    MenuItems items;
                                                    for (int i = 0; i < files.size(); ++i)
                                                        items.push_back({.text = RecentFileMenuText(i, files[i]),
                                                                         .command = Command::RecentPageFiles + i});
                                                    state.replacement = std::move(items);
                                                }});
    commands.AddRange(
        Command::RecentPageFiles + 1, Command::LastRecentFile,
        {.run = [open](CommandId id) { open(id - Command::RecentPageFiles); },
         .available = [](CommandId id) { return id - Command::RecentPageFiles < RecentPageFiles().size(); }});
}

} // namespace

QStringList BuildUserPageMenu()
{
    QStringList lines;
    for (const CPageEntry& page : ListMenuPages())
        lines += QString("%1、%2\t%3").arg(QString::number(lines.size() + 1), page.name, page.hotKey);
    return lines;
}

QStringList BuildWindowListMenu(const CQXDocManager& pages)
{
    QStringList lines;
    // A title of two parts joined by "-" shows the first in brackets; one without "-" is the page's name.
    for (const CQXChildFrame* page : pages.Frames()) {
        const QString title = page->GetTitle();
        const qsizetype dash = title.indexOf('-');
        lines += QString::number(lines.size() + 1) + "、" +
                 (dash < 0 ? page->GetPageEntry().name : '[' + title.left(dash) + ']' + title.mid(dash + 1));
    }
    return lines;
}

void AddPageCommands(CommandMap& commands, CMainFrame& frame)
{
    CQXDocManager& pages = frame.Pages();
    const auto active = [&pages] { return pages.GetActiveChildFrame(); };
    const auto severalPages = [&pages] { return pages.CanClose(); };

    commands.Add(Command::FileNew, {.run = [&pages] { pages.OnFileNew(); }});
    commands.Add(Command::NewPage, {.run = [&frame] { NewPage(frame); }});
    commands.Add(Command::NewChartPage, {.run = [&pages] { OpenChartPage(pages); }});
    commands.Add(Command::NextPage, {.run = [&pages] { pages.SwitchToNext(); }, .enabled = severalPages});
    commands.Add(Command::ClosePage,
                 {.run = [&frame, active] { frame.ClosePage(*active()); }, .enabled = severalPages});
    commands.Add(Command::SavePage,
                 {.run = [&frame, active] { SaveCurrentPage(frame, *active()); },
                  .enabled = [active] { return active() && !IsSystemPageName(active()->GetPageEntry().name); }});
    commands.Add(Command::SavePageAs,
                 {.run = [&frame] { SavePageAs(frame); }, .enabled = [active] { return active() != nullptr; }});
    commands.Add(Command::OpenOrDeletePage, {.run = [&frame] { ChoosePage(frame); }});
    commands.Add(Command::OpenPageFile, {.run = [&frame] { OnFileOpen(frame); }});
    commands.Add(Command::SavePageFileAs,
                 {.run = [&frame] { SavePageFileAs(frame); }, .enabled = [active] { return active() != nullptr; }});
    commands.Add(Command::SavePageFileAgain,
                 {.run = [&frame] { SavePageFileAgain(frame); }, .enabled = [active] { return active() != nullptr; }});
    // Closing the page's document writes nothing: a page closed this way keeps its files as they were.
    commands.Add(Command::ClosePageFile,
                 {.run = [&pages, active] { pages.Close(*active()); }, .enabled = severalPages});
    // 数据修正 asks for the page's data afresh, the page marked as correcting its data meanwhile; the information,
    // browser and download pages have none to mend.
    commands.Add(Command::CorrectData, {.run = [active] { active()->CorrectPageData(); },
                                        .enabled =
                                            [active] {
                                                constexpr int kWithoutData[] = {26040, 26041, 28491, 28691, 30121};
                                                return active() && std::ranges::count(kWithoutData,
                                                                                      active()->GetFrameViewId()) == 0;
                                            }});
    AddUserPageList(commands, frame);
    AddWindowList(commands, pages);
    AddRecentFileList(commands, frame);
}

} // namespace kav
