#include "tools/quotesim/quote_server.h"

#include "tools/quotesim/session.h"

namespace kav {
namespace {

constexpr std::chrono::milliseconds kPushInterval(50);
/// The market's clock runs this much faster than the wall's, so that a chart can be seen to grow.
constexpr int kTimeLapse = 3;
/// Of the trades, this share goes to stocks that some client shows.
constexpr double kWatchedShare = 0.6;
/// A chart's single stock would otherwise get them all.
constexpr double kBusyWatchList = 20;

} // namespace

QuoteServer::QuoteServer(LiveMarket& market, int tradesPerSecond, Fault fault)
    : m_market(market), m_tradesPerSecond(tradesPerSecond)
{
    connect(&m_listener, &QTcpServer::newConnection, this, [this, fault] {
        while (QTcpSocket* socket = m_listener.nextPendingConnection())
            new Session(socket, m_market, fault, this, m_hongKongDelay);
    });
    m_timer.callOnTimeout(this, &QuoteServer::PlayTrades);
}

bool QuoteServer::Listen(quint16 port)
{
    m_running.start();
    m_timer.start(kPushInterval);
    return m_listener.listen(QHostAddress::LocalHost, port);
}

void QuoteServer::PlayTrades()
{
    const QList<Session*> sessions = findChildren<Session*>(Qt::FindDirectChildrenOnly);
    std::vector<StockCode> watched;
    for (const Session* session : sessions)
        std::ranges::copy(session->WatchedStocks(), std::back_inserter(watched));
    const double watchedChance = kWatchedShare * std::min(1.0, double(watched.size()) / kBusyWatchList);

    const qint64 elapsed = m_running.elapsed();
    std::set<StockCode> traded;
    for (; m_tradeCount < elapsed * m_tradesPerSecond / 1000; ++m_tradeCount) {
        const std::vector<StockCode>& pool = m_dice.Chance(watchedChance) ? watched : m_market.Codes();
        const StockCode& code = pool[m_dice.Below(int(pool.size()))];
        m_market.Trade(code, int(elapsed * kTimeLapse / 1000));
        traded.insert(code);
    }
    for (Session* session : sessions)
        session->PushTrades(traded);
}

} // namespace kav
