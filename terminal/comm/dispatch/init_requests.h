#pragma once

#include "comm/connection/server_sites.h"
#include "comm/request_batch.h"

namespace kav {

enum class InitMode { Changes, FullReload };

/// The profile keeps under these keys the trading date on which each file last came from a server.
inline constexpr char kLastUpdatedSection[] = "LastUpdated";
inline constexpr char kExRightsKey[] = "exright.dat";
inline constexpr char kFinanceKey[] = "curfinance.fin";
inline constexpr char kSystemBlocksKey[] = "sysblock";

/// Whether the kind is the last of the switched-on ones, with which the shared data files are asked for.
bool IsLastInitStep(ConnectionKind kind);

/// The kind's code tables, the account and, in the last step, the system blocks, the ex-rights and the finance data.
RequestList BuildInitRequests(const KindInfo& kind, quint8 requestId, quint32 owner, InitMode mode);

} // namespace kav
