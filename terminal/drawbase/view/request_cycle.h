#pragma once

#include "drawbase/export.h"

#include "foundation/records/stock_record.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The requests of one cycle while they are being collected from the objects of a page.
struct RequestCycle {
    /// A cycle under a new request id, which makes the answers to all earlier ones stale.
    static RequestCycle Next();
    /// More requests under the current id, which leave the server's subscriptions as they are.
    static RequestCycle Continue();

    std::uint8_t id = 0;     ///< goes into every packet
    std::uint32_t flags = 0; ///< see SendRequestBatch
    /// The stock of the panel that started the cycle; the objects that join it show the same.
    std::optional<StockRecord> stock = {};
    std::vector<QByteArray> packets = {};
    /// The stocks whose quotes are to be pushed.
    std::vector<StockCode> stocks = {};

    /// An empty packet is no request.
    void Add(QByteArray packet);
    void AddStock(const StockCode& code);
    /// Adds what the InfoRequestBuilder makes, if one is set.
    void AddInfoRequest(const StockCode& code, const QString& pathKey);
    /// Hands the requests to the batcher.
    void Send();
};

/// Sends the requests of a page that asks on its own rather than through a cycle of its view. A batch that starts
/// afresh ends every push registration of the server, so the host of the active page adds those that outlive a page,
/// such as the short-term monitor's.
void SendPageRequests(std::uint8_t requestId, std::vector<QByteArray> packets, std::vector<StockCode> stocks,
                      std::uint32_t flags);

/// Builds the request for a stock's information items from the path that "infopath.ini" has under `pathKey`,
/// or nothing. The information services provide it.
using InfoRequestBuilder = std::function<QByteArray(const StockCode& code, const QString& pathKey, std::uint8_t id)>;
InfoRequestBuilder SetInfoRequestBuilder(InfoRequestBuilder builder);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
