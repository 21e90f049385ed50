#pragma once

#include "tools/quotesim/export.h"

#include "platform/bytes.h"
#include "tools/quotesim/live_market.h"

#include <deque>
#include <functional>
#include <optional>

// The data download of 0x0403: a request for many stocks is answered one stock (or one file) at a time, then once
// more at the end of the run, so the answers are made as the client takes them.
KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// The notice that the server tells a client of the download after its list: the text of "Setting/DownloadNotice.txt"
/// of the server's folder; empty without that file.
QByteArray BuildDownloadNotice(quint32 owner);

/// An answer of a download: made already, or made by `make`, which may run on any thread.
struct PendingAnswer {
    QByteArray made;
    std::function<QByteArray()> make;

    bool IsEmpty() const { return !make && made.isEmpty(); }
    QByteArray Make() && { return make ? make() : std::move(made); }
};

class DownloadStream {
public:
    /// Nothing for a request that is not a data download.
    static std::optional<DownloadStream> Start(const LiveMarket& market, QByteArrayView request);

    /// The next answer; empty once the run has ended. Whatever it needs of the market is taken now.
    PendingAnswer Next();
    bool AtEnd() const { return m_ended; }

private:
    DownloadStream(const LiveMarket& market, QByteArrayView request);

    PendingAnswer KLineAnswer(const StockCode& code) const;
    QByteArray DeletedAnswer(const StockCode& code) const;
    std::vector<QByteArray> TodayFiles(MarketType market) const;
    ByteWriter Head(std::uint16_t operation) const;

    const LiveMarket* m_market;
    quint32 m_owner = 0;
    std::uint16_t m_operation = 0;
    std::uint32_t m_period = 0;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    std::deque<StockCode> m_stocks;
    std::deque<MarketType> m_todayMarkets;
    std::deque<PendingAnswer> m_ready;
    bool m_ended = false;
};

/// 0x0406 and 0x0C01: the server takes forwarded answers and uploaded bars, and answers nothing.
bool IsSinkRequest(QByteArrayView request);

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
