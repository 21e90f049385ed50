#include "app/frames/doc_manager.h"

#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "app/pages/page_file.h"
#include "app/pages/recent_files.h"
#include "comm/sender.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/run_log.h"
#include "platform/files.h"
#include "reports/table_window.h"
#include "uikit/dialogs/message_box.h"
#include "views/page/cut_page.h"
#include "views/view_classes.h"
#include "views/view_id.h"

#include <QFileInfo>
#include <QLayout>
#include <QScopeGuard>
#include <QStackedWidget>

#include <algorithm>

namespace kav {
namespace {

constexpr char kDocumentSection[] = "System";
constexpr char kLastDocumentKey[] = "LastOpenDoc";

CQXChildFrame* Logged(const Result<CQXChildFrame*>& frame, const QString& name)
{
    if (!frame)
        LogError(log_module::kProgram, QString("打开页面:%1 %2").arg(name, frame.Reason()));
    return frame.ValueOr(nullptr);
}

} // namespace

CQXDocManager::CQXDocManager(CMainFrame& mainFrame, QStackedWidget& client) : m_mainFrame(mainFrame), m_client(client)
{}

CQXDocManager::~CQXDocManager()
{
    m_history.clear();
    m_frames.clear();
    m_pageNames.clear();
    // With them go the closed frames that still wait for their deletion.
    qDeleteAll(m_client.findChildren<CQXChildFrame*>(Qt::FindDirectChildrenOnly));
}

CQXChildFrame* CQXDocManager::FindChildFrameByPageName(const QString& name) const
{
    const auto found = m_pageNames.find(name);
    return found == m_pageNames.end() ? nullptr : found->second;
}

CQXChildFrame* CQXDocManager::RegisterPageFrame(const QString& name, CQXChildFrame* frame)
{
    if (!frame)
        return nullptr;
    const QString& current = frame->GetPageEntry().name;
    if (current.compare(name, Qt::CaseInsensitive) != 0) {
        if (const auto old = m_pageNames.find(current); old != m_pageNames.end() && old->second == frame) {
            m_pageNames.erase(old);
            m_pageNames.try_emplace(name, frame);
        }
    } else {
        m_pageNames.try_emplace(name, frame);
    }
    return frame;
}

int CQXDocManager::UnregisterPageName(const QString& name)
{
    return m_pageNames.erase(name) ? 1 : 0;
}

CQXChildFrame* CQXDocManager::FindViewById(int viewId, bool open)
{
    if (quint16(viewId) == 0xFFFF)
        viewId = ViewId::TechAnalysis;
    // An id of no kind of page stands for the first kind, the split page.
    if (GetTemplateById(viewId).isEmpty() && ViewIdToPageTypeName(viewId).isEmpty())
        viewId = ViewId::SplitPage;
    return FindOpenPage(viewId, open);
}

CQXChildFrame* CQXDocManager::FindOpenPage(int viewId, bool open)
{
    const QString name = ViewIdToPageTypeName(viewId);
    if (CQXChildFrame* frame = FindChildFrameByPageName(name)) {
        if (open && frame != GetActiveChildFrame())
            Activate(*frame);
        return frame;
    }
    // The user's own pages of the kind do not count, and while one is open a page of the kind is made anyway.
    const bool userPageOpen = std::ranges::any_of(
        m_frames, [viewId](const CQXChildFrame* frame) { return frame->GetFrameViewId() == viewId; });
    CQXChildFrame* frame = open || userPageOpen ? Adopt(CreateNewFrame({.viewId = viewId, .name = name})) : nullptr;
    if (frame)
        Activate(*frame);
    return frame;
}

std::unique_ptr<CQXChildFrame> CQXDocManager::CreateNewFrame(const CPageEntry& entry)
{
    CViewCutPage* view = CreatePageView(entry.viewId, nullptr);
    if (!view)
        return nullptr;
    auto frame = std::make_unique<CQXChildFrame>(m_mainFrame, entry, view);
    m_client.addWidget(frame.get());
    // A report asks for as many rows as fit, so the page has its size before it shows anything.
    frame->setGeometry(m_client.rect());
    frame->layout()->activate();
    return frame;
}

CQXChildFrame* CQXDocManager::Adopt(std::unique_ptr<CQXChildFrame> frame)
{
    if (!frame)
        return nullptr;
    CQXChildFrame* page = m_frames.emplace_back(frame.release());
    page->ApplyPageEntry(CPageEntry(page->GetPageEntry()), true);
    connect(page, &CQXChildFrame::TitleChanged, this, &CQXDocManager::ActivePageChanged);
    emit FrameOpened(page);
    return page;
}

Result<CQXChildFrame*> CQXDocManager::OnOpenDocument(const CPageEntry& entry, const QString& path)
{
    const Result<QByteArray> content = ReadFile(path);
    if (!content)
        return Failure{content.Reason()};

    const auto resumeRequests = qScopeGuard([enabled = IsRequestSendEnabled()] { SetRequestSendEnabled(enabled); });
    SetRequestSendEnabled(false);
    std::unique_ptr<CQXChildFrame> frame = CreateNewFrame(entry);
    if (!frame)
        return Failure{"没有这种页面"};
    QRect placement;
    if (const Status read = ReadPageFile(*content, *frame->GetCurrentCutPage(), frame->GetRightView(), &placement);
        !read) {
        ReportDamagedFile(path, read.Reason());
        return Failure{read.Reason()};
    }
    frame->SetNormalPlacement(placement);
    frame->SetDocumentPath(QFileInfo(path).absoluteFilePath());
    return Adopt(std::move(frame));
}

CQXChildFrame* CQXDocManager::OpenPageEntry(const CPageEntry& entry)
{
    if (CQXChildFrame* open = FindChildFrameByPageName(entry.name)) {
        // Nothing is asked for while the open page comes to the front.
        SetRequestSendEnabled(false);
        Activate(*open);
        SetRequestSendEnabled(true);
        return open;
    }
    CQXChildFrame* frame = Logged(OnOpenDocument(entry, entry.GetFilePath()), entry.name);
    if (frame)
        Activate(*frame);
    return frame;
}

CQXChildFrame* CQXDocManager::OpenUserPage(const QString& name)
{
    CQXChildFrame* previous = GetActiveChildFrame();
    if (!previous)
        return nullptr;
    // The user's own split page needs no section of the page configuration: without one it is a split page of its own
    // name. A page that the user saved under that name opens as it was saved.
    constexpr char kMyPage[] = "我的页面";
    CPageEntry entry{.name = name};
    const bool known = FindChildFrameByPageName(name) || GetPageConfig().ReadPageEntry(name, entry) == PageSource::User;
    if (!known && name.compare(kMyPage, Qt::CaseInsensitive) == 0) {
        GetPageConfig().ReadPageEntry(ViewIdToPageTypeName(ViewId::SplitPage), entry);
        entry.name = kMyPage;
    } else if (!known) {
        return nullptr;
    }
    CQXChildFrame* frame = OpenPageEntry(entry);
    if (!frame)
        return nullptr;
    // The short-term chances follow the stock of the page that was in front.
    constexpr char kShortTermChances[] = "短线机会";
    if (name.compare(kShortTermChances, Qt::CaseInsensitive) == 0 && previous && previous != frame &&
        previous->GetCurrentCutPage() && frame->GetCurrentCutPage()) {
        if (const StockRecord* stock = previous->GetCurrentStock())
            frame->GetCurrentCutPage()->ChangeLinkedStock(CViewCutPage::LinkChange::Follow, stock, false);
    }
    // The pages of a frame of several pages that show the custom block read it again: it may have changed since the
    // page file was written.
    if (frame->IsMultiPageFrame()) {
        for (CTableBaseWnd* report : PageReports(*frame)) {
            if (report->GetPageParam().keyText == kSelfBlockName)
                report->Reload();
        }
    }
    Activate(*frame);
    return frame;
}

CQXChildFrame* CQXDocManager::LoadUserPageByName(const QString& name, bool runHook)
{
    LogError(log_module::kProgram, "打开页面:" + name);
    CQXChildFrame* frame = OpenUserPage(name);
    if (frame && runHook)
        frame->RefreshPageData();
    return frame;
}

CQXChildFrame* CQXDocManager::OpenDocumentFile(const QString& path)
{
    WriteProfileString(kDocumentSection, kLastDocumentKey, path);
    // A name in double quotes, as the shell gives it, is the text between them; a link stands for its target.
    QString name = path.startsWith('"') ? path.mid(1) : path;
    if (const qsizetype quote = name.lastIndexOf('"'); quote >= 0)
        name.truncate(quote);
    QFileInfo file(name);
    if (file.isSymLink())
        file = QFileInfo(file.symLinkTarget());

    const int viewId = ReadPageFileViewId(ReadFile(file.absoluteFilePath()).ValueOr({})).value_or(ViewId::SplitPage);
    const CPageEntry entry{.viewId = viewId, .name = file.fileName(), .notOverwritable = true};
    CQXChildFrame* frame = Logged(OnOpenDocument(entry, file.absoluteFilePath()), path);
    if (frame) {
        AddRecentPageFile(file.absoluteFilePath());
        Activate(*frame);
        frame->FirstPageLayout();
    }
    return frame;
}

CQXChildFrame* CQXDocManager::OpenNewPage(const CPageEntry& entry)
{
    CQXChildFrame* frame = Adopt(CreateNewFrame(entry));
    if (frame)
        Activate(*frame);
    return frame;
}

void CQXDocManager::OnFileNew()
{
    DeleteProfileKey(kDocumentSection, kLastDocumentKey);
    CQXChildFrame* frame = FindViewById(ViewId::Report, true);
    if (!frame) {
        ShowMessageBox(nullptr, "建立空文档失败。");
        return;
    }
    Activate(*frame);
    PageParam command = CQXChildFrame::PageCommand(Command::ShanghaiAReport);
    frame->ExecutePageCommand(&command);
    frame->FirstPageLayout();
}

void CQXDocManager::Activate(CQXChildFrame& frame)
{
    std::erase(m_history, &frame);
    m_history.push_back(&frame);
    m_client.setCurrentWidget(&frame);
    frame.setFocus();
    emit ActivePageChanged();
}

void CQXDocManager::SwitchTo(CQXChildFrame& frame)
{
    Activate(frame);
    frame.RefreshPageData();
}

void CQXDocManager::SwitchToNext()
{
    if (const auto active = std::ranges::find(m_frames, GetActiveChildFrame()); active != m_frames.end())
        SwitchTo(*(active + 1 == m_frames.end() ? m_frames.front() : active[1]));
}

bool CQXDocManager::Close(CQXChildFrame& frame)
{
    const bool wasActive = frame.IsActiveFrame();
    if (!CanClose() || std::erase(m_frames, &frame) == 0)
        return false;
    std::erase(m_history, &frame);
    // Another frame that holds the same name keeps its entry.
    if (const auto entry = m_pageNames.find(frame.GetPageEntry().name);
        entry != m_pageNames.end() && entry->second == &frame)
        m_pageNames.erase(entry);
    if (wasActive && !m_frames.empty())
        SwitchTo(*(m_history.empty() ? m_frames.front() : m_history.back()));
    m_client.removeWidget(&frame);
    emit FrameClosed(&frame);
    frame.deleteLater(); // the command to close it may still be on its way through it
    return true;
}

} // namespace kav
