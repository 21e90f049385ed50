#pragma once

#include "comm/export.h"

#include "comm/connection/server_sites.h"
#include "comm/request_batch.h"

#include <functional>

KAV_COMM_BEGIN_EXPORTS
namespace kav {

enum class InitMode { Changes, FullReload };

/// The profile keeps under these keys the trading date on which each file last came from a server.
inline constexpr char kLastUpdatedSection[] = "LastUpdated";
inline constexpr char kExRightsKey[] = "exright.dat";
inline constexpr char kFinanceKey[] = "curfinance.fin";
inline constexpr char kSystemBlocksKey[] = "sysblock";

/// The requests of the init batch whose builders live in the folders above this one; the program fills them in.
/// An empty slot adds nothing, and so does an empty packet.
struct InitRequestSource {
    /// 0x0502: where the kind's report information lies.
    std::function<QByteArray(quint8 requestId)> infoPath;
    /// 0x0505 for a file of the settings folder, with what was noted at its last download unless `skipState`.
    std::function<QByteArray(const QString& name, quint8 requestId, bool skipState)> fileUpdate;
    /// The entries of the module list: a file name, optionally followed by ":" and more.
    std::function<QStringList()> moduleList;
    /// The lists of the stocks that the ticker, the alarm lists and the stock bar show; none without a ticker.
    std::function<RequestList(quint8 requestId)> tickerLists;
    /// The component stocks of the user-defined indices.
    std::function<std::vector<StockCode>()> userIndexStocks;
};
/// Replaces every slot.
InitRequestSource SetInitRequestSource(InitRequestSource source);
/// Sets that slot alone: the status bar, which keeps the user-defined indices, comes after the rest.
std::function<std::vector<StockCode>()> SetUserIndexStockSource(std::function<std::vector<StockCode>()> source);

/// The files that the last step asks the server about, in this order, before the module versions.
inline constexpr std::array kInitUpdateFiles{"dynnews.ini",       "HACompare.ini", "KAVFund.ini",  "welcome.htm",
                                             "clientversion.ini", "sjsxxn.ini",    "condition.ini"};
inline constexpr char kHongKongStaticFile[] = "hkstatic.dat";
inline constexpr quint16 kModuleVersionValue = 13;

/// The stamp in the record behind the offset at the start of a ".dll"; 0 for any other name or a short file.
quint32 GetModuleFileStamp(const QString& path);
/// One 0x0708 request for each named module, telling the server the stamp of the copy that we have.
RequestList BuildModuleVersionRequests(const QStringList& entries, ConnectionKind kind, quint16 value, quint32 owner);
/// 0x0A02 with the component stocks of the user-defined indices, for each kind that has some.
RequestList RequestCodeListData(std::span<const StockCode> stocks);

/// Whether the kind is the last of the switched-on ones, with which the shared data files are asked for.
bool IsLastInitStep(ConnectionKind kind);

/// The kind's code tables, the information path, the account and, in the last step, the side files, the module
/// versions, the ticker's stocks, the system blocks, the ex-rights and the finance data; then the index components.
RequestList BuildInitRequests(const KindInfo& kind, quint8 requestId, quint32 owner, InitMode mode);

} // namespace kav
KAV_COMM_END_EXPORTS
