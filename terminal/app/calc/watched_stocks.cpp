#include "app/calc/watched_stocks.h"

#include "drawbase/channels/alarm_channel.h"

#include <QtEndian>

namespace kav {
namespace {

constexpr int kCountOffset = 16;

} // namespace

RequestList BuildWatchedStockRequests(const std::vector<const WatchedStockSource*>& sources)
{
    std::vector<StockCode> stocks;
    for (const WatchedStockSource* source : sources) {
        if (source)
            std::ranges::copy(source->WatchedStocks(), std::back_inserter(stocks));
    }
    RequestList requests;
    if (stocks.empty())
        return requests;
    for (int kind = int(ConnectionKind::Quote); kind <= int(ConnectionKind::Foreign); ++kind) {
        // A connection none of whose markets is watched still gets its list, empty, so that it stops watching what
        // it watched before; only a list with stocks is followed by their quotes.
        for (QByteArray& list : BuildCodeListRequest(stocks, 0, ConnectionKind(kind), RequestType::WatchCodeList)) {
            const bool hasStocks = ByteReader(list).At(kCountOffset).U16() != 0;
            QByteArray quotes = list;
            qToLittleEndian(quint16(RequestType::RealTime), quotes.data());
            requests.push_back(std::move(list));
            if (hasStocks)
                requests.push_back(std::move(quotes));
        }
    }
    return requests;
}

} // namespace kav
