#pragma once

#include "comm/export.h"

#include "comm/web/download_library.h"

#include <QByteArrayView>

// Information requests over the information web server: a finished request packet travels in the query of an
// address on the information site, and the download library fetches it.
KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// The entry of the server list that names the information web server, and its group.
inline constexpr char kInfoSiteName[] = "资讯站点";
inline constexpr char kInfoSiteGroup[] = "资讯";
inline constexpr char kInfoCommand[] = "WekInfoCommand";
inline constexpr char kInfoPath[] = "info/Info.dll?";
/// The item name of a formula download.
inline constexpr char kFormulaItemName[] = "下载公式";

/// The binder, which on first use registers the information site with the library.
CDownloadDll& GetInfoDownloader();

/// The address of the information site for a command; the site's own virtual path replaces `path`. Without the site
/// it points to this machine.
QString GetInfoServerUrl(const QString& command, const QString& path);

/// The packet behind the prefix 0xFEFEFEFE, as text that can stand in a query.
QString EncodeRequestText(QByteArrayView packet);

/// One item for each thing that the packet asks for, each fetching the whole packet from `url`; none for a family
/// that goes no such way.
std::vector<DownloadFileItem> BuildInfoWebItems(QByteArrayView packet, const QString& url);

/// Hands the items to the library for the information site; false when it did not take them.
bool SubmitInfoRequest(std::vector<DownloadFileItem> items, const QString& url);

/// Sends the packet over the information web server. Nothing for an empty packet.
void RequestInfoByWeb(QByteArrayView packet);

} // namespace kav
KAV_COMM_END_EXPORTS
