#include "app/frames/doc_manager.h"

#include "app/commands.h"
#include "app/frames/child_frame.h"
#include "foundation/app_profile.h"
#include "views/page/cut_page.h"
#include "views/view_classes.h"

#include <QLayout>
#include <QStackedWidget>

#include <algorithm>

namespace kav {

CQXDocManager::CQXDocManager(CMainFrame& mainFrame, QStackedWidget& client) : m_mainFrame(mainFrame), m_client(client)
{
    SetActiveHostQuery([this] { return GetActiveChildFrame(); });
}

CQXDocManager::~CQXDocManager()
{
    SetActiveHostQuery({});
    m_history.clear();
    m_frames.clear();
    // With them go the closed frames that still wait for their deletion.
    qDeleteAll(m_client.findChildren<CQXChildFrame*>(Qt::FindDirectChildrenOnly));
}

CQXChildFrame* CQXDocManager::FindChildFrameByPageName(const QString& name) const
{
    const auto found =
        std::ranges::find_if(m_frames, [&](const CQXChildFrame* frame) { return frame->GetPageEntry().name == name; });
    return found == m_frames.end() ? nullptr : *found;
}

CQXChildFrame* CQXDocManager::FindViewById(int viewId, bool open)
{
    const QString name = ViewIdToPageTypeName(viewId);
    if (CQXChildFrame* frame = FindChildFrameByPageName(name))
        return frame;
    return open ? CreateNewFrame({.viewId = viewId, .name = name}) : nullptr;
}

CQXChildFrame* CQXDocManager::CreateNewFrame(const CPageEntry& entry)
{
    CViewCutPage* view = CreatePageView(entry.viewId, nullptr);
    if (!view)
        return nullptr;
    auto* frame = new CQXChildFrame(m_mainFrame, entry, view);
    m_client.addWidget(frame);
    // A report asks for as many rows as fit, so the page has its size before it shows anything.
    frame->setGeometry(m_client.rect());
    frame->layout()->activate();
    m_frames.push_back(frame);
    connect(frame, &CQXChildFrame::TitleChanged, this, &CQXDocManager::ActivePageChanged);
    emit FrameOpened(frame);
    return frame;
}

void CQXDocManager::OnFileNew()
{
    DeleteProfileKey("System", "LastOpenDoc");
    if (CQXChildFrame* frame = FindViewById(ViewId::Report, true)) {
        Activate(*frame);
        frame->ExecuteCommand(AppCommand::ShanghaiAReport);
    }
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
    if (wasActive)
        SwitchTo(*(m_history.empty() ? m_frames.front() : m_history.back()));
    m_client.removeWidget(&frame);
    emit FrameClosed(&frame);
    frame.deleteLater(); // the command to close it may still be on its way through it
    return true;
}

} // namespace kav
