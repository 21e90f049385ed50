/*
 * Keeps at most one attachment window tracked: each call sends OnExit to the tracked window if it
 * still exists, then builds, fills and shows a new one.
 */
#include "infoservice/service/attachment_dlg.h"

#include "comm/request_head.h"

#include <QPointer>

namespace kav {
namespace {

QPointer<CDlgDownloadAttachFile>& LastWindow()
{
    // A QPointer turns null when its window is destroyed, so the test in OpenInfoAttachment never
    // meets a dangling pointer.
    static QPointer<CDlgDownloadAttachFile> window;
    return window;
}

} // namespace

CDlgDownloadAttachFile* OpenInfoAttachment(const QString& fileName, const InfoTitleRecord& item, const StockCode& stock,
                                           const InfoProviderEntry& provider, QWidget* parent)
{
    if (CDlgDownloadAttachFile* before = LastWindow())
        before->OnExit();
    auto* window =
        new CDlgDownloadAttachFile(parent ? parent->window() : nullptr, CDlgDownloadAttachFile::kAttachmentTemplate);
    window->SetAttachment(fileName, {.type = RequestType::InfoAttachment,
                                     .requestId = NextRequestId(),
                                     .stock = stock,
                                     .provider = provider,
                                     .item = item});
    // Stored only after the old window had its OnExit, since this overwrites the only reference to
    // it.
    LastWindow() = window;
    window->ShowWindow();
    return window;
}

} // namespace kav
