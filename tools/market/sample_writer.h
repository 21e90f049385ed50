#pragma once

#include "tools/market/export.h"

#include "platform/result.h"

KAV_MARKET_BEGIN_EXPORTS
namespace kav {

inline constexpr quint16 kSamplePort = 17709;

struct SampleOptions {
    int shareCount = 300;
    int dayCount = 600;
    quint64 seed = 1;
    quint16 port = kSamplePort;
    /// Takes the domestic code table and what history there is from CSV files; see `ImportCsvFolder`.
    QString csvFolder{};
    /// Ends the last day at its close, where it is otherwise still trading.
    bool closed = false;
};

/// Makes the port on loopback the server of every kind of connection, in the program folder's "Communication.ini".
bool WriteLoopbackServers(quint16 port);

/// Fills the program folder with a market whose last trading day is under way, and leaves its code table loaded.
Status WriteSampleMarket(const SampleOptions& options);

} // namespace kav
KAV_MARKET_END_EXPORTS
