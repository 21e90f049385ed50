#pragma once

#include "infoservice/export.h"

#include "infoview/info/attach_download.h"

KAV_INFOSERVICE_BEGIN_EXPORTS
class QWidget;

// "文件下载": the attachment of an information item, asked of the server (0x0507) in the download window, which opens
// the file with the desktop's program for its kind once it has come, or keeps it for "打开".
namespace kav {

/// Puts away the attachment window opened before and opens one for the item.
CDlgDownloadAttachFile* OpenInfoAttachment(const QString& fileName, const InfoTitleRecord& item, const StockCode& stock,
                                           const InfoProviderEntry& provider, QWidget* parent = nullptr);

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
